# Names and texts in several scripts typed into the real Qt front on a
# virtual display (the choosers, the dialogs' fields, the editor), the files
# read and written checked byte for byte; screenshots go into the build
# folder.
tessivar_window_program(qt_names QTEST
  DEFINES TESSIVAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
tessivar_window_run(qt_names PROGRAM qt_names SCREEN 1920x1080x24 TIMEOUT 180
  ARGS ${CMAKE_BINARY_DIR})
