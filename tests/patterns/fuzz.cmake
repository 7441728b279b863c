# libFuzzer targets of the pattern readers, one per reader, built only with
# -DTESSIVAR_FUZZ=ON and clang (scripts/fuzz.sh). `fuzzers` builds them all.
# Beside them, for each reader with a fast path (a block path, or plain
# numbers of a line or of fixed columns), a target that reads every input by
# the usual paths and record by record and fails on any difference
# (fuzz_exact_<reader>); the test suite runs each of those briefly, on the
# fixtures and on inputs made from them (exact_reading.<reader>).
# reader:keyword:file name:the fixtures its suite run starts from.
set(_exact_readers
  "socabim:SOCABIM:p.uxd:socabim*.uxd exact/uxd_*.uxd" "multibank:ISIS:p.dat:multibank.dat exact/banks*.dat"
  "xrdml:PANALYTICAL:p.xrdml:scan.xrdml exact/scan.xrdml"
  "free:FreeFormat:p.dat:free*.dat exact/free*.dat" "g41:G41:p.dat:g41.dat exact/g41*.dat"
  "csv:PANALYTICAL:p.csv:scan.csv exact/scan*.csv" "jcp:PANALYTICAL:p.jcp:scan.jcp exact/scan*.jcp" "udf:PANALYTICAL:p.udf:scan.udf exact/scan*.udf"
  "xysigma:XYSIGMA:p.dat:xysigma*.dat exact/xysigma_*.dat" "d1a:D1A:p.dat:d1a.dat exact/d1a_*.dat" "d1aold:D1AOLD:p.dat:d1aold.dat"
  "d1b:D1B:p.dat:d1b.dat exact/d1b_*.dat" "dmc:DMC:p.dat:dmc.dat exact/dmc_*.dat"
  "nls:NLS:p.dat:nls.dat exact/nls_*.dat"
  "gsas:GSAS:p.gsa:gsas_*.gsa exact/gsas_*.gsa" "timevariable:TIMEVARIABLE:p.dat:timevar.dat exact/timevar_*.dat")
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
foreach(entry ${_exact_readers})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 keyword)
  list(GET parts 2 file)
  if(TESSIVAR_FUZZ)
    set(_target fuzz_exact_${name})
    add_executable(${_target} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_exact_reading.cpp)
    target_link_options(${_target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${_target})
  else()
    set(_target exact_reading_${name})
    add_executable(${_target} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_exact_reading.cpp
      ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_replay.cpp)
    list(GET parts 3 seeds)
    string(REPLACE " " ";" seeds "${seeds}")
    set(_seed_files)
    foreach(g ${seeds})
      if(g MATCHES "^exact/")
        file(GLOB _f ${CMAKE_SOURCE_DIR}/tests/fixtures/${g})
      else()
        file(GLOB _f ${CMAKE_SOURCE_DIR}/tests/fixtures/patterns/${g})
      endif()
      list(APPEND _seed_files ${_f})
    endforeach()
    add_test(NAME exact_reading.${name} COMMAND ${_target} 4000 ${_seed_files})
    set_tests_properties(exact_reading.${name} PROPERTIES LABELS patterns TIMEOUT 300)
  endif()
  target_compile_definitions(${_target} PRIVATE FUZZ_KEYWORD="${keyword}" FUZZ_NAME="${file}")
  target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${_target} PRIVATE tv_patterns)
endforeach()
