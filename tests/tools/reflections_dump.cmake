# reflections_dump: the generated reflections of a group and a cell, one per line.
add_executable(reflections_dump ${CMAKE_CURRENT_SOURCE_DIR}/reflections_dump.cpp)
target_link_libraries(reflections_dump PRIVATE tv_crystal)
target_include_directories(reflections_dump PRIVATE ${CMAKE_SOURCE_DIR})
