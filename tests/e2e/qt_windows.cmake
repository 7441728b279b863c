# The dialogs, file choosers and the text editor of the real Qt front on a
# virtual display wide enough for windows beside the main one; the editor is
# driven by real key events. Screenshots go into the build folder.
tessivar_window_program(qt_windows QTEST)
tessivar_window_run(qt_windows PROGRAM qt_windows SCREEN 1920x1080x24 TIMEOUT 180
  ARGS ${CMAKE_BINARY_DIR})
