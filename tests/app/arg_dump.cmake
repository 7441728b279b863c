# The tests of started programs read what the compiled argument dumper received.
add_dependencies(test_app arg_dump)
target_compile_definitions(test_app PRIVATE TESSIVAR_ARG_DUMP="$<TARGET_FILE:arg_dump>")
