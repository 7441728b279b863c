# The generated unique reflections held against gemmi, orbit by orbit.
add_test(NAME reflections.gemmi_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/reflections_oracle.py $<TARGET_FILE:reflections_dump>)
set_tests_properties(reflections.gemmi_oracle PROPERTIES LABELS reflections TIMEOUT 300)
# The dump exits non-zero with the library's message for cells and ranges
# the library refuses.
add_test(NAME reflections.dump_refusals
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/reflections_dump_refusals.py $<TARGET_FILE:reflections_dump>)
set_tests_properties(reflections.dump_refusals PROPERTIES LABELS reflections TIMEOUT 120)
# Reflection conditions of every setting against gemmi's absences, and the
# published conditions of a few groups.
add_test(NAME reflections.conditions_gemmi_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/reflection_conditions_oracle.py $<TARGET_FILE:reflections_dump>)
set_tests_properties(reflections.conditions_gemmi_oracle PROPERTIES LABELS reflections TIMEOUT 300)
# Cell conversions, B-factor relations and similarity transformations
# against cctbx and numpy.
add_test(NAME reflections.cell_symmetry_cctbx_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/cell_symmetry_oracle.py $<TARGET_FILE:reflections_dump>)
set_tests_properties(reflections.cell_symmetry_cctbx_oracle PROPERTIES LABELS reflections TIMEOUT 300)
# Multiplicities and equivalents with Friedel's law on and off against gemmi.
add_test(NAME reflections.multiplicity_gemmi_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/reflection_conditions_oracle.py $<TARGET_FILE:reflections_dump> multiplicities)
set_tests_properties(reflections.multiplicity_gemmi_oracle PROPERTIES LABELS reflections TIMEOUT 300)
