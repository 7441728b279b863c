# The contour map and the two 3-D pictures in the real Qt front on a virtual
# display, driven by real mouse events: a box zooms the map, drags turn the
# 3-D pictures. Screenshots go into the build folder.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET tv_app AND TARGET Qt6::Test)
  add_executable(qt_maps ${CMAKE_CURRENT_SOURCE_DIR}/qt_maps.cpp)
  target_link_libraries(qt_maps PRIVATE tv_app Qt6::Test)
  target_include_directories(qt_maps PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(TESSIVAR_XVFB_RUN)
    add_test(NAME qt_maps
      COMMAND ${TESSIVAR_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:qt_maps> ${CMAKE_BINARY_DIR}/screenshot_contour.png
              ${CMAKE_BINARY_DIR}/screenshot_contour_zoom.png
              ${CMAKE_BINARY_DIR}/screenshot_graph3d.png ${CMAKE_BINARY_DIR}/screenshot_surface.png
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(qt_maps PROPERTIES RUN_SERIAL TRUE LABELS "e2e;window" TIMEOUT 240
      ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
