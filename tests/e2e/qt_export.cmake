# The export of a large picture in the real Qt front on a virtual display:
# the PostScript options as the user works them (a screenshot goes into the
# build folder) and the busy pointer while the file is written, read from
# the X server through XFixes.
find_package(X11 QUIET)
if(TARGET X11::Xfixes)
  tessivar_window_program(qt_export)
  if(TARGET qt_export)
    target_sources(qt_export PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qt_export_pointer.cpp)
    target_link_libraries(qt_export PRIVATE X11::X11 X11::Xfixes)
    tessivar_window_run(qt_export PROGRAM qt_export TIMEOUT 240
      ARGS ${CMAKE_BINARY_DIR}/screenshot_postscript_options.png)
  endif()
endif()
