# The mouse on the 2-D plot in the real Qt front on a virtual display, driven
# by real mouse events: a zoom box, the reflections under the pointer and a
# drag, with screenshots into the build folder.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET Qt6::Test)
  add_executable(qt_mouse ${CMAKE_CURRENT_SOURCE_DIR}/qt_mouse.cpp)
  target_link_libraries(qt_mouse PRIVATE tv_app Qt6::Test)
  target_include_directories(qt_mouse PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_mouse
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_mouse> ${CMAKE_BINARY_DIR}/screenshot_zoom_before.png
              ${CMAKE_BINARY_DIR}/screenshot_zoom_after.png
              ${CMAKE_BINARY_DIR}/screenshot_reflections.png
              ${CMAKE_BINARY_DIR}/screenshot_drag_after.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_mouse PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
