# The dialogs, file choosers and the text editor of the real Qt front on a
# virtual display wide enough for windows beside the main one; the editor is
# driven by real key events. Screenshots go into the build folder.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET Qt6::Test)
  add_executable(qt_windows ${CMAKE_CURRENT_SOURCE_DIR}/qt_windows.cpp)
  target_link_libraries(qt_windows PRIVATE tv_app Qt6::Test)
  target_include_directories(qt_windows PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_windows
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1920x1080x24"
              $<TARGET_FILE:qt_windows> ${CMAKE_BINARY_DIR}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_windows PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 180
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
