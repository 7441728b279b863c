# The reflection generator in the real Qt front on a virtual display:
# screenshots of the ticks over a loaded pattern and of the generator's
# window go into the build folder.
add_executable(qt_hklgen ${CMAKE_CURRENT_SOURCE_DIR}/qt_hklgen.cpp)
target_link_libraries(qt_hklgen PRIVATE tv_app)
target_include_directories(qt_hklgen PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(TESSIVAR_XVFB_RUN)
  add_test(NAME qt_hklgen
    COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:qt_hklgen> ${CMAKE_BINARY_DIR}/screenshot_hklgen_plot.png
            ${CMAKE_BINARY_DIR}/screenshot_hklgen_dialog.png
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(qt_hklgen PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
