# Every dialog of the resource table in the real Qt front on a virtual
# display; screenshots of dialog 104 and of two Preferences pages go into
# the build folder.
tessivar_window_program(qt_dialogs)
foreach(program tessivar tessivar035)
  tessivar_window_run(qt_dialogs_${program} PROGRAM qt_dialogs TIMEOUT 180
    ARGS ${program} ${CMAKE_BINARY_DIR})
endforeach()
