# Every setting name gemmi knows: refused or built as gemmi's group, never another.
add_test(NAME symmetry.hm_symbols_oracle
         COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/hm_symbols_oracle.py
                 $<TARGET_FILE:spacegroup_dump>)
set_tests_properties(symmetry.hm_symbols_oracle PROPERTIES LABELS symmetry TIMEOUT 120)
