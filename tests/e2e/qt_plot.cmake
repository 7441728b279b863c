# The 2-D plot in the real Qt front on a virtual display; screenshots of a
# data pattern and of a profile file go into the build folder.
tessivar_window_program(qt_plot)
tessivar_window_run(qt_plot PROGRAM qt_plot
  ARGS ${CMAKE_BINARY_DIR}/screenshot_plot_single.png ${CMAKE_BINARY_DIR}/screenshot_plot_prf.png)
