# Point picking in the real Qt front on a virtual display, driven by real
# mouse events; screenshots of the background, peak and profile-fitting
# overlays go into the build folder.
find_package(Qt6 COMPONENTS Test QUIET)
if(TARGET Qt6::Test)
  add_executable(qt_calc ${CMAKE_CURRENT_SOURCE_DIR}/qt_calc.cpp)
  target_link_libraries(qt_calc PRIVATE tv_app Qt6::Test)
  target_include_directories(qt_calc PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_calc
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_calc> ${CMAKE_BINARY_DIR}/screenshot_calc_background.png
              ${CMAKE_BINARY_DIR}/screenshot_calc_peaks.png
              ${CMAKE_BINARY_DIR}/screenshot_calc_fitting.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_calc PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
