# list_dump N: the lines of standard input read list-directed, each into N
# reals of single and of double precision.
add_executable(list_dump ${CMAKE_CURRENT_SOURCE_DIR}/list_dump.cpp)
target_link_libraries(list_dump PRIVATE tv_utilities)
target_include_directories(list_dump PRIVATE ${CMAKE_SOURCE_DIR})
