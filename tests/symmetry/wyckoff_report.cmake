# Wyckoff letters and multiplicities of the space-group report against cctbx.
add_test(NAME symmetry.wyckoff_report_oracle
         COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/wyckoff_report_oracle.py
                 $<TARGET_FILE:spacegroup_dump>)
set_tests_properties(symmetry.wyckoff_report_oracle PROPERTIES LABELS symmetry TIMEOUT 120)
