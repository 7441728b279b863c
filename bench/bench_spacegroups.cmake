# The spacegroup benchmark writes the Hall symbols for the gemmi timing into
# the build tree.
target_compile_definitions(bench_spacegroups PRIVATE TESSIVAR_BINARY_DIR="${CMAKE_BINARY_DIR}")
