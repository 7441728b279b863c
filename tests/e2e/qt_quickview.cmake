# The quick-view window in the real Qt front on a virtual display, driven by
# real mouse events; its screenshots go into the build folder.
tessivar_window_program(qt_quickview QTEST
  DEFINES TESSIVAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
tessivar_window_run(qt_quickview PROGRAM qt_quickview
  ARGS ${CMAKE_BINARY_DIR}/screenshot_quickview.png ${CMAKE_BINARY_DIR}/screenshot_quickview_band.png)
