# The symmetry-element benchmark writes the operators for the cctbx timing into
# the build tree.
target_compile_definitions(bench_spacegroups_elements PRIVATE TESSIVAR_BINARY_DIR="${CMAKE_BINARY_DIR}")
