# Runs of the real Qt front on a virtual display; each saves a screenshot
# into the build folder.
add_executable(qt_root_window ${CMAKE_CURRENT_SOURCE_DIR}/qt_root_window.cpp)
target_link_libraries(qt_root_window PRIVATE tv_app)
target_include_directories(qt_root_window PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(TESSIVAR_XVFB_RUN)
  foreach(program tessivar tessivar035)
    add_test(NAME qt_root_window_${program}
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_root_window> ${program} ${CMAKE_BINARY_DIR}/screenshot_${program}.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_root_window_${program} PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endforeach()
endif()
