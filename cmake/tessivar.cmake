# Helpers shared by the folder CMakeLists.

# tessivar_library(<name> [SOURCES glob...] [EXCLUDE file...] [DEPS target...]):
# one static library tv_<name> of the folder's sources that match the globs
# (every .cpp of the folder when none is given). DEPS are the libraries the
# sources include, and nothing else: the layers of the tree are these edges.
function(tessivar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES *.cpp)
  endif()
  set(_src)
  foreach(g ${ARG_SOURCES})
    file(GLOB _g CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${g})
    list(APPEND _src ${_g})
  endforeach()
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tv_${name} STATIC ${_src})
  target_include_directories(tv_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(tv_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# Folder-specific settings live in <folder>/*.cmake fragments.
macro(tessivar_include_fragments)
  file(GLOB _frag CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(f ${_frag})
    include(${f})
  endforeach()
endmacro()

# The Python interpreter of the system, which has the Debian oracle packages
# (gemmi, spglib, cctbx); a user-level Python on PATH usually does not.
find_program(TESSIVAR_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TESSIVAR_PYTHON)
  find_program(TESSIVAR_PYTHON NAMES python3)
endif()
find_program(TESSIVAR_XVFB_RUN xvfb-run)
find_program(TESSIVAR_XYCONV xyconv)
