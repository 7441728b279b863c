# Translationengleiche subgroups against cctbx and closed multiplication tables.
add_test(NAME symmetry.subgroups_oracle
         COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/subgroups_oracle.py
                 $<TARGET_FILE:spacegroup_dump>)
set_tests_properties(symmetry.subgroups_oracle PROPERTIES LABELS symmetry TIMEOUT 120)
