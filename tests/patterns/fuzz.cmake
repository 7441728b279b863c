# libFuzzer targets of the pattern readers, one per reader, built only with
# -DTESSIVAR_FUZZ=ON and clang (scripts/fuzz.sh). `fuzzers` builds them all.
if(TESSIVAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSIVAR_FUZZ needs clang: configure with CXX=clang++")
  endif()
  set(_fuzz_readers
    "free:FreeFormat:p.dat" "xysigma:XYSIGMA:p.dat" "d1a:D1A:p.dat" "d1aold:D1AOLD:p.dat"
    "d1b:D1B:p.dat" "dmc:DMC:p.dat" "g41:G41:p.dat" "nls:NLS:p.dat" "gsas:GSAS:p.gsa"
    "csv:PANALYTICAL:p.csv" "jcp:PANALYTICAL:p.jcp" "udf:PANALYTICAL:p.udf" "xrdml:PANALYTICAL:p.xrdml"
    "socabim:SOCABIM:p.uxd" "timevariable:TIMEVARIABLE:p.dat" "multibank:ISIS:p.dat"
    "background:BACKGROUND:p.bgr")
  add_custom_target(fuzzers)
  foreach(entry ${_fuzz_readers})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 name)
    list(GET parts 1 keyword)
    list(GET parts 2 file)
    add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_pattern_reader.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE FUZZ_KEYWORD="${keyword}" FUZZ_NAME="${file}")
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(fuzz_${name} PRIVATE tv_patterns)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${name})
  endforeach()
endif()
