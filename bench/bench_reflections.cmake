# The reflection benchmark writes its cases for the gemmi timing into the
# build tree.
target_compile_definitions(bench_reflections PRIVATE TESSIVAR_BINARY_DIR="${CMAKE_BINARY_DIR}")
