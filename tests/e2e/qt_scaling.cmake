# Graphical scaling and offset in the real Qt front on a virtual display,
# driven by real mouse events; screenshots of the drag, the confirmation and
# the changed profiles go into the build folder.
find_package(Qt6 COMPONENTS Test QUIET)
if(TARGET Qt6::Test)
  add_executable(qt_scaling ${CMAKE_CURRENT_SOURCE_DIR}/qt_scaling.cpp)
  target_link_libraries(qt_scaling PRIVATE tv_app Qt6::Test)
  target_include_directories(qt_scaling PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_scaling
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_scaling> ${CMAKE_BINARY_DIR}/screenshot_scaling_drag.png
              ${CMAKE_BINARY_DIR}/screenshot_scaling_confirm.png
              ${CMAKE_BINARY_DIR}/screenshot_scaling_done.png
              ${CMAKE_BINARY_DIR}/screenshot_offset_done.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_scaling PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
