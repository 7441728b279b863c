# The drag over slow pictures makes real mouse events with Qt's test library;
# without that library the benchmark is left out of the default build.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET Qt6::Test)
  target_link_libraries(bench_drag PRIVATE Qt6::Test)
else()
  set_target_properties(bench_drag PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
