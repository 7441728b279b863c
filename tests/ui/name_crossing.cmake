# File names crossing into Qt and back (ui/ui_qt_text.h) held against
# Python's own file-name codec (UTF-8 with "surrogateescape"), through the
# name_dump driver.
add_test(NAME name_crossing_oracle
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/name_crossing_oracle.py $<TARGET_FILE:name_dump>)
set_tests_properties(name_crossing_oracle PROPERTIES LABELS ui TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
