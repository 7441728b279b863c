# pattern_dump runs: the header lines and the points of a fixture, and the
# library's message with exit status 1 for a bad file.
add_test(NAME pattern_dump.dmc
  COMMAND pattern_dump DMC ${CMAKE_SOURCE_DIR}/tests/fixtures/patterns/dmc.dat)
set_tests_properties(pattern_dump.dmc PROPERTIES LABELS patterns PASS_REGULAR_EXPRESSION
  "title: DMC test pattern, LaB6\nradiation_kind: neutrons_cw\nscat_var: 2theta\ninstrument_text:   8  - DMC\nnpts: 20\nxmin: 10\nxmax: 11.9\nstep: 0.1\n.*wavelengths: 0 0 0\n10 500 484\n.*\n11.9 975 961\n$")
add_test(NAME pattern_dump.gsas
  COMMAND pattern_dump GSAS ${CMAKE_SOURCE_DIR}/tests/fixtures/patterns/gsas_ralf.gsa)
set_tests_properties(pattern_dump.gsas PROPERTIES LABELS patterns PASS_REGULAR_EXPRESSION
  "scat_var: TOF\n.*npts: 3\n.*dtt: 0 0\n100 1000 10000\n101 1000 10000\n103 1000 10000\n$")
add_test(NAME pattern_dump.refused
  COMMAND pattern_dump SOCABIM ${CMAKE_SOURCE_DIR}/tests/fixtures/patterns/dmc.dat)
set_tests_properties(pattern_dump.refused PROPERTIES LABELS patterns WILL_FAIL TRUE)
add_test(NAME pattern_dump.message
  COMMAND pattern_dump SOCABIM ${CMAKE_SOURCE_DIR}/tests/fixtures/patterns/dmc.dat)
set_tests_properties(pattern_dump.message PROPERTIES LABELS patterns PASS_REGULAR_EXPRESSION
  "^error: Error on Socabim UXD Intensity file, check your mode parameter!\n$")
# The real XRDML file beside the project, when it is there: every point of
# its <counts> element is read.
set(_real_xrdml ${CMAKE_SOURCE_DIR}/../shared/data/real/examples.xrdml)
if(EXISTS ${_real_xrdml})
  add_test(NAME pattern_dump.real_xrdml COMMAND pattern_dump XRDML ${_real_xrdml})
  set_tests_properties(pattern_dump.real_xrdml PROPERTIES LABELS patterns PASS_REGULAR_EXPRESSION
    "npts: 3998\nxmin: 15.02343\nxmax: 119.9869\n.*\n15.02343 10704 10704\n.*\n119.9869 [0-9]+ [0-9]+\n$")
endif()
# A FIFO given as a data file is refused at once with the message of a file
# that cannot be opened and exit status 1 (the timeout ends a read that waits).
add_test(NAME pattern_dump.fifo
  COMMAND sh -c "rm -f fifo.dat && mkfifo fifo.dat && timeout 10 \"$1\" FreeFormat fifo.dat; echo \"status $?\"; rm -f fifo.dat"
    sh $<TARGET_FILE:pattern_dump>
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(pattern_dump.fifo PROPERTIES LABELS patterns TIMEOUT 30 PASS_REGULAR_EXPRESSION
  "^error: Error opening the file: fifo.dat\nstatus 1\n$")
# The readers held against an exact reading of small files (fields that are
# no number, deviations that are not finite beside intensities the readers
# raise, blanks and tabs between values): pattern_dump reads each file, a
# model in Python (exact decimals, numpy's single precision) judges it.
add_test(NAME reader_fields_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/reader_fields_oracle.py $<TARGET_FILE:pattern_dump>)
set_tests_properties(reader_fields_oracle PROPERTIES LABELS patterns TIMEOUT 300)
