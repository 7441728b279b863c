# The 3-D model in the real Qt front on a virtual display with Mesa's
# OpenGL: the lit mesh of a series, turned by a real drag and the wheel,
# shown in two render methods; the screenshot goes into the build folder.
# Without an OpenGL context the run says so and is skipped (status 77).
tessivar_window_program(qt_model3d QTEST)
tessivar_window_run(qt_model3d PROGRAM qt_model3d TIMEOUT 240 SKIP_RETURN_CODE 77
  ENVIRONMENT LIBGL_ALWAYS_SOFTWARE=1
  ARGS ${CMAKE_BINARY_DIR}/screenshot_model3d.png ${CMAKE_BINARY_DIR}/screenshot_model3d_wireframe.png
  ${CMAKE_BINARY_DIR}/screenshot_model3d_drag.png)
