# The reflection generator in the real Qt front on a virtual display:
# screenshots of the ticks over a loaded pattern and of the generator's
# window go into the build folder.
tessivar_window_program(qt_hklgen)
tessivar_window_run(qt_hklgen PROGRAM qt_hklgen
  ARGS ${CMAKE_BINARY_DIR}/screenshot_hklgen_plot.png ${CMAKE_BINARY_DIR}/screenshot_hklgen_dialog.png)
