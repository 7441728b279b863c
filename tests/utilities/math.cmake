# The numeric tests hold the linear algebra, eigen- and singular-value
# results against Eigen, a test-only dependency (header-only).
if(TARGET test_utilities)
  find_package(Eigen3 REQUIRED NO_MODULE)
  target_link_libraries(test_utilities PRIVATE Eigen3::Eigen)
endif()
