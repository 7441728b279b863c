# Every setting of the settings table against gemmi and spglib (one python
# process driving one spacegroup_dump batch).
add_test(NAME symmetry.crystallographic_symmetry_oracle
         COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/crystallographic_symmetry_oracle.py
                 $<TARGET_FILE:spacegroup_dump>)
set_tests_properties(symmetry.crystallographic_symmetry_oracle PROPERTIES LABELS symmetry TIMEOUT 300)
