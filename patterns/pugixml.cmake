# XRDML files are read with a real XML parser (Debian libpugixml-dev).
find_package(pugixml REQUIRED)
target_link_libraries(tv_patterns PRIVATE pugixml::pugixml)
