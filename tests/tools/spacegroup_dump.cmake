# spacegroup_dump: a space group built by set_spacegroup, printed one fact per line.
add_executable(spacegroup_dump ${CMAKE_CURRENT_SOURCE_DIR}/spacegroup_dump.cpp)
target_link_libraries(spacegroup_dump PRIVATE tv_symmetry)
target_include_directories(spacegroup_dump PRIVATE ${CMAKE_SOURCE_DIR})
