# The mouse on the 2-D plot in the real Qt front on a virtual display, driven
# by real mouse events: a zoom box, the reflections under the pointer and a
# drag, with screenshots into the build folder.
tessivar_window_program(qt_mouse QTEST)
tessivar_window_run(qt_mouse PROGRAM qt_mouse
  ARGS ${CMAKE_BINARY_DIR}/screenshot_zoom_before.png ${CMAKE_BINARY_DIR}/screenshot_zoom_after.png
       ${CMAKE_BINARY_DIR}/screenshot_reflections.png ${CMAKE_BINARY_DIR}/screenshot_drag_after.png)
