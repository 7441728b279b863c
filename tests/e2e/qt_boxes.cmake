# A box that names a file of a long name, on a virtual display with the real
# Qt front: the name shown whole over the box's lines, measured through the
# label's layout; screenshots go into the build folder.
tessivar_window_program(qt_boxes)
tessivar_window_run(qt_boxes PROGRAM qt_boxes SCREEN 1280x1024x24 TIMEOUT 90
  ARGS ${CMAKE_BINARY_DIR})
