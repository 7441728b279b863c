# A compiled program that records its arguments, for tests of the programs we start.
add_executable(arg_dump ${CMAKE_CURRENT_SOURCE_DIR}/arg_dump.cpp)
