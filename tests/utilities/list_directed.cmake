# The list-directed reader of reals held against an exact decimal parse in
# Python (fractions), through the list_dump driver.
add_test(NAME list_directed_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/list_directed_oracle.py $<TARGET_FILE:list_dump>)
set_tests_properties(list_directed_oracle PROPERTIES LABELS utilities TIMEOUT 120)
