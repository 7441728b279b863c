# Free-format titles whose field starts inside a character, each file opened
# in the real Qt front on a virtual display through the chooser: the plot's
# title (a screenshot goes into the build folder) and the PDF exported of it
# show the field's whole characters.
tessivar_window_program(qt_titles QTEST)
foreach(n 1 2 3)
  tessivar_window_run(qt_titles_${n} PROGRAM qt_titles TIMEOUT 120 ARGS ${n} ${CMAKE_BINARY_DIR})
endforeach()
