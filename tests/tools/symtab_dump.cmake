# symtab_dump: the space-group tables as text, one fact per line.
add_executable(symtab_dump ${CMAKE_CURRENT_SOURCE_DIR}/symtab_dump.cpp)
target_link_libraries(symtab_dump PRIVATE tv_symmetry)
