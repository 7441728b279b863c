# Graphical scaling and offset in the real Qt front on a virtual display,
# driven by real mouse events; screenshots of the drag, the confirmation and
# the changed profiles go into the build folder.
tessivar_window_program(qt_scaling QTEST)
tessivar_window_run(qt_scaling PROGRAM qt_scaling
  ARGS ${CMAKE_BINARY_DIR}/screenshot_scaling_drag.png ${CMAKE_BINARY_DIR}/screenshot_scaling_confirm.png
       ${CMAKE_BINARY_DIR}/screenshot_scaling_done.png ${CMAKE_BINARY_DIR}/screenshot_offset_done.png)
