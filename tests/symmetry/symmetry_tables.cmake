# The space-group tables held against gemmi and spglib (Debian's python3-gemmi
# and python3-spglib), read through the symtab_dump driver.
add_test(NAME symmetry_tables_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/symmetry_tables_oracle.py $<TARGET_FILE:symtab_dump>)
set_tests_properties(symmetry_tables_oracle PROPERTIES LABELS symmetry TIMEOUT 300)
