# Symmetry elements of every operator of every setting against cctbx.
add_test(NAME symmetry.symmetry_elements_oracle
         COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/symmetry_elements_oracle.py
                 $<TARGET_FILE:spacegroup_dump>)
set_tests_properties(symmetry.symmetry_elements_oracle PROPERTIES LABELS symmetry TIMEOUT 120)
