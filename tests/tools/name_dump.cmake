# name_dump: file names given in hexadecimal on standard input, as they cross
# into Qt and back (ui/ui_qt_text.h).
add_executable(name_dump ${CMAKE_CURRENT_SOURCE_DIR}/name_dump.cpp)
target_link_libraries(name_dump PRIVATE tv_ui)
target_include_directories(name_dump PRIVATE ${CMAKE_SOURCE_DIR})
