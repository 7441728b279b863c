# The 3-D model in the real Qt front on a virtual display with Mesa's
# OpenGL: the lit mesh of a series, turned by a real drag and the wheel,
# shown in two render methods; the screenshot goes into the build folder.
# Without an OpenGL context the run says so and is skipped (status 77).
if(TARGET tv_app)
  add_executable(qt_model3d ${CMAKE_CURRENT_SOURCE_DIR}/qt_model3d.cpp)
  target_link_libraries(qt_model3d PRIVATE tv_app)
  target_include_directories(qt_model3d PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_model3d
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_model3d> ${CMAKE_BINARY_DIR}/screenshot_model3d.png
              ${CMAKE_BINARY_DIR}/screenshot_model3d_wireframe.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_model3d PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 240
      SKIP_RETURN_CODE 77 ENVIRONMENT "QT_QPA_PLATFORM=xcb;LIBGL_ALWAYS_SOFTWARE=1")
  endif()
endif()
