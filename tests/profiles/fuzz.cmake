# libFuzzer targets of the readers of the file commands, built only with
# -DTESSIVAR_FUZZ=ON and clang beside the pattern readers' (scripts/fuzz.sh):
# profile files, raw multidetector files, the settings file, the recent-files
# list and buffer files (the last through its command on the kit's script
# front). `fuzzers` builds them with the others; the test suite runs each
# briefly through the replay driver.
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
else()
  # The same targets through the replay driver, each run on its fixtures and
  # a few hundred inputs made from them (file_command_replay.<reader>): each
  # input read as the fuzzer reads it, and nothing of the run left behind
  # (its folder under TMPDIR, else in /dev/shm, which it takes away at exit).
  foreach(reader prf raw settings recent buffer)
    add_executable(file_command_replay_${reader} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_profile_files.cpp
      ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_replay.cpp)
    target_compile_definitions(file_command_replay_${reader} PRIVATE FUZZ_READER="${reader}"
      FUZZ_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    target_include_directories(file_command_replay_${reader} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(file_command_replay_${reader} PRIVATE tv_profiles)
    add_test(NAME file_command_replay.${reader}
      COMMAND ${TESSIVAR_PYTHON} ${CMAKE_SOURCE_DIR}/tests/fuzz/leaves_nothing.py
        $<TARGET_FILE:file_command_replay_${reader}> 1000 ${CMAKE_SOURCE_DIR}/tests/fixtures/${reader})
    set_tests_properties(file_command_replay.${reader} PROPERTIES LABELS profiles TIMEOUT 300)
  endforeach()
endif()
