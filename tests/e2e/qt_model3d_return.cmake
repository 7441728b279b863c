# The main window after the 3-D model in the real Qt front on a virtual
# display: its place, its size and its two tool rows as before the model;
# screenshots of the screen before and after go into the build folder.
# Without an OpenGL context the run says so and is skipped (status 77).
tessivar_window_program(qt_model3d_return QTEST)
tessivar_window_run(qt_model3d_return PROGRAM qt_model3d_return TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT LIBGL_ALWAYS_SOFTWARE=1
  ARGS ${CMAKE_BINARY_DIR}/screenshot_model3d_before.png
  ${CMAKE_BINARY_DIR}/screenshot_model3d_after.png)
# The same under a window manager that places a native window made anew
# as a new window (openbox): the window keeps its place.
tessivar_window_run(qt_model3d_return_wm PROGRAM qt_model3d_return TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT LIBGL_ALWAYS_SOFTWARE=1 TESSIVAR_WINDOW_MANAGER=openbox
  ARGS ${CMAKE_BINARY_DIR}/screenshot_model3d_wm_before.png
  ${CMAKE_BINARY_DIR}/screenshot_model3d_wm_after.png)
