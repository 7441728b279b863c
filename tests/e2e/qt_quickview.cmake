# The quick-view window in the real Qt front on a virtual display, driven by
# real mouse events; its screenshots go into the build folder.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET Qt6::Test)
  add_executable(qt_quickview ${CMAKE_CURRENT_SOURCE_DIR}/qt_quickview.cpp)
  target_link_libraries(qt_quickview PRIVATE tv_app Qt6::Test)
  target_include_directories(qt_quickview PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(qt_quickview PRIVATE TESSIVAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_quickview
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_quickview> ${CMAKE_BINARY_DIR}/screenshot_quickview.png
              ${CMAKE_BINARY_DIR}/screenshot_quickview_band.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_quickview PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
