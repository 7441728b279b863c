# The 2-D plot in the real Qt front on a virtual display; screenshots of a
# data pattern and of a profile file go into the build folder.
add_executable(qt_plot ${CMAKE_CURRENT_SOURCE_DIR}/qt_plot.cpp)
target_link_libraries(qt_plot PRIVATE tv_app)
target_include_directories(qt_plot PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(TESSIVAR_XVFB_RUN)
  add_test(NAME qt_plot
    COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:qt_plot> ${CMAKE_BINARY_DIR}/screenshot_plot_single.png
            ${CMAKE_BINARY_DIR}/screenshot_plot_prf.png
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(qt_plot PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
