# The quick-view window's status bar in the real Qt front on a virtual
# display wide enough to widen the window: a long path beside the counter.
# Its screenshot goes into the build folder.
tessivar_window_program(qt_quickview_status
  DEFINES TESSIVAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
tessivar_window_run(qt_quickview_status PROGRAM qt_quickview_status SCREEN 1920x1080x24
  ARGS ${CMAKE_BINARY_DIR}/screenshot_quickview_status.png)
