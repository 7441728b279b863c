# The faces a code point the chosen face lacks is drawn from, with one face
# added to the system's through a fontconfig configuration of its own: a
# face of colour bitmaps only, never taken, and a face of outlines, taken.
# fallback_faces.py makes both faces and their configurations (skipped
# without fontTools); the program runs once per face, as fontconfig reads
# its configuration once per process. U+E5F1 is a private-use code point
# that no installed face has (the program is skipped where one does).
set(_faces ${CMAKE_CURRENT_BINARY_DIR}/fallback_faces_fonts)
set(_code E5F1)
add_executable(fallback_faces ${CMAKE_CURRENT_SOURCE_DIR}/fallback_faces.cpp)
target_link_libraries(fallback_faces PRIVATE tv_ui GTest::gtest)
target_compile_options(fallback_faces PRIVATE -Wno-dangling-else)
target_include_directories(fallback_faces PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
add_test(NAME fallback_faces_made
  COMMAND ${TESSIVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/fallback_faces.py ${_faces} ${_code})
set_tests_properties(fallback_faces_made PROPERTIES LABELS ui TIMEOUT 120
  SKIP_RETURN_CODE 77 FIXTURES_SETUP fallback_faces)
foreach(_kind bitmap outline)
  add_test(NAME fallback_faces_${_kind}
    COMMAND fallback_faces ${_kind} ${_faces}/${_kind}/tessivar-probe-${_kind}.ttf ${_code})
  set_tests_properties(fallback_faces_${_kind} PROPERTIES LABELS ui TIMEOUT 120
    FIXTURES_REQUIRED fallback_faces
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${_faces}/${_kind}.conf"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()
