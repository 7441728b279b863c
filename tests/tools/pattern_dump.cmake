# pattern_dump [--bits] KEYWORD FILE: a data file read through the reader dispatch
# (ISIS: every bank of a multi-bank file).
add_executable(pattern_dump ${CMAKE_CURRENT_SOURCE_DIR}/pattern_dump.cpp)
target_link_libraries(pattern_dump PRIVATE tv_patterns)
target_include_directories(pattern_dump PRIVATE ${CMAKE_SOURCE_DIR})
