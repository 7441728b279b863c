# text_dump: texts given in hexadecimal on standard input, as the one text
# model decodes, shows and cuts them.
add_executable(text_dump ${CMAKE_CURRENT_SOURCE_DIR}/text_dump.cpp)
target_link_libraries(text_dump PRIVATE tv_utilities)
target_include_directories(text_dump PRIVATE ${CMAKE_SOURCE_DIR})
