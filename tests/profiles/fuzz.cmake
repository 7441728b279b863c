# libFuzzer targets of the readers of the file commands, built only with
# -DTESSIVAR_FUZZ=ON and clang beside the pattern readers' (scripts/fuzz.sh):
# profile files, raw multidetector files, the settings file, the recent-files
# list and buffer files (the last through its command on the kit's script
# front). `fuzzers` builds them with the others.
if(TESSIVAR_FUZZ)
  foreach(reader prf raw settings recent buffer)
    add_executable(fuzz_${reader} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_profile_files.cpp)
    target_compile_definitions(fuzz_${reader} PRIVATE FUZZ_READER="${reader}"
      FUZZ_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    target_include_directories(fuzz_${reader} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(fuzz_${reader} PRIVATE tv_profiles)
    target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${reader})
  endforeach()
endif()
