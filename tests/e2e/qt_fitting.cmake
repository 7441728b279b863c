# Profile fitting in the real Qt front on a virtual display, by real mouse
# events from one loaded profile: its Enable on the toolbar, the picks on the
# plot, OK through the menus and the result dialog, with screenshots of each
# stage into the build folder.
tessivar_window_program(qt_fitting QTEST)
tessivar_window_run(qt_fitting PROGRAM qt_fitting
  ARGS ${CMAKE_BINARY_DIR}/screenshot_fitting_loaded.png ${CMAKE_BINARY_DIR}/screenshot_fitting_enabled.png
       ${CMAKE_BINARY_DIR}/screenshot_fitting_picks.png ${CMAKE_BINARY_DIR}/screenshot_fitting_menu.png
       ${CMAKE_BINARY_DIR}/screenshot_fitting_result.png ${CMAKE_BINARY_DIR}/screenshot_fitting_done.png)
