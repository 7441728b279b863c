# Titles and a file name in scripts the DejaVu faces lack (Japanese, Hindi),
# opened in the real Qt front on a virtual display through the chooser: the
# title and the legend draw every letter from the faces the system offers;
# screenshots of the plots and the legend go into the build folder.
tessivar_window_program(qt_scripts QTEST)
tessivar_window_run(qt_scripts PROGRAM qt_scripts TIMEOUT 120 SKIP_RETURN_CODE 77
  ARGS ${CMAKE_BINARY_DIR})
