# Point picking in the real Qt front on a virtual display, driven by real
# mouse events; screenshots of the background, peak and profile-fitting
# overlays go into the build folder.
tessivar_window_program(qt_calc QTEST)
tessivar_window_run(qt_calc PROGRAM qt_calc
  ARGS ${CMAKE_BINARY_DIR}/screenshot_calc_background.png ${CMAKE_BINARY_DIR}/screenshot_calc_peaks.png
       ${CMAKE_BINARY_DIR}/screenshot_calc_fitting.png)
