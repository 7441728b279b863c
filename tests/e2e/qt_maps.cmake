# The contour map and the two 3-D pictures in the real Qt front on a virtual
# display, driven by real mouse events: a box zooms the map, drags turn the
# 3-D pictures. A second run draws the map and the surface of a series made
# of the real scan of the shared data folder beside the source tree (skipped
# without it). Screenshots go into the build folder.
tessivar_window_program(qt_maps QTEST)
tessivar_window_run(qt_maps PROGRAM qt_maps TIMEOUT 240
  ARGS ${CMAKE_BINARY_DIR}/screenshot_contour.png ${CMAKE_BINARY_DIR}/screenshot_contour_zoom.png
       ${CMAKE_BINARY_DIR}/screenshot_graph3d.png ${CMAKE_BINARY_DIR}/screenshot_surface.png
       ${CMAKE_BINARY_DIR}/screenshot_surface_start.png)
tessivar_window_run(qt_maps_real PROGRAM qt_maps TIMEOUT 240 SKIP_RETURN_CODE 77
  ARGS real ${CMAKE_BINARY_DIR}/screenshot_contour_real.png
       ${CMAKE_BINARY_DIR}/screenshot_surface_real.png)
