# Every dialog of the resource table in the real Qt front on a virtual
# display; screenshots of dialog 104 and of two Preferences pages go into
# the build folder.
add_executable(qt_dialogs ${CMAKE_CURRENT_SOURCE_DIR}/qt_dialogs.cpp)
target_link_libraries(qt_dialogs PRIVATE tv_app)
target_include_directories(qt_dialogs PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(TESSIVAR_XVFB_RUN)
  foreach(program tessivar tessivar035)
    add_test(NAME qt_dialogs_${program}
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_dialogs> ${program} ${CMAKE_BINARY_DIR}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_dialogs_${program} PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 180
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endforeach()
endif()
