# Hall symbols written from generators, read back by gemmi, for every setting.
add_test(NAME symmetry.hall_writer_oracle
         COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/hall_writer_oracle.py
                 $<TARGET_FILE:spacegroup_dump>)
set_tests_properties(symmetry.hall_writer_oracle PROPERTIES LABELS symmetry TIMEOUT 120)
