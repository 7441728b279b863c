# The export test runs the independent readers through a script beside it
# and leaves the ghostscript rendering of its PostScript in the build folder.
target_compile_definitions(test_plot PRIVATE
  TESSIVAR_TESTS_DIR="${CMAKE_SOURCE_DIR}/tests"
  TESSIVAR_SHOTS_DIR="${CMAKE_BINARY_DIR}")
