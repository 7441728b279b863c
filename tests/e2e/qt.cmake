# Runs of the real Qt front on a virtual display; each saves a screenshot
# into the build folder.
tessivar_window_program(qt_root_window)
foreach(program tessivar tessivar035)
  tessivar_window_run(qt_root_window_${program} PROGRAM qt_root_window
    ARGS ${program} ${CMAKE_BINARY_DIR}/screenshot_${program}.png)
endforeach()
