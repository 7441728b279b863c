# The series of bench_export is made of the real scan of the shared data
# folder beside the source tree, when it is there.
set(TESSIVAR_REAL_DATA "${CMAKE_SOURCE_DIR}/../shared/data/real" CACHE PATH
    "Folder of the real instrument files")
target_compile_definitions(bench_export PRIVATE TESSIVAR_REAL_DATA="${TESSIVAR_REAL_DATA}")
