# The conditions benchmark writes the Hall symbols for its peers into the
# build tree.
target_compile_definitions(bench_reflection_conditions PRIVATE TESSIVAR_BINARY_DIR="${CMAKE_BINARY_DIR}")
