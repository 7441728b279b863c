# The one text model held against Python's strict UTF-8 decoder, through the
# text_dump driver: every class of byte sequence, decoded, shown and cut.
add_test(NAME text_model_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/text_model_oracle.py $<TARGET_FILE:text_dump>)
set_tests_properties(text_model_oracle PROPERTIES LABELS utilities TIMEOUT 120)
