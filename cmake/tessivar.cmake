# Helpers shared by the folder CMakeLists.

# tessivar_library(<folder> [DEPS ...]): one static library of every .cpp of the folder.
function(tessivar_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tv_${folder} STATIC ${_src})
  target_include_directories(tv_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(tv_${folder} PUBLIC ${ARG_DEPS})
  endif()
  # Folder-specific settings live in <folder>/*.cmake fragments.
  file(GLOB _frag CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(f ${_frag})
    include(${f})
  endforeach()
endfunction()

# The Python interpreter of the system, which has the Debian oracle packages
# (gemmi, spglib); a user-level Python on PATH usually does not.
find_program(TESSIVAR_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TESSIVAR_PYTHON)
  find_program(TESSIVAR_PYTHON NAMES python3)
endif()
find_program(TESSIVAR_XVFB_RUN xvfb-run)
find_program(TESSIVAR_XYCONV xyconv)

# The application: every library of the program. The application modules of
# app/, plot/, operations/, patterns/ and reflections/ call one another and the
# global state, so they are linked as one group in which the linker rescans.
function(tessivar_application_target)
  add_library(tv_application INTERFACE)
  target_link_libraries(tv_application INTERFACE
    "$<LINK_GROUP:RESCAN,tv_app,tv_plot,tv_operations,tv_patterns,tv_reflections,tv_resources,tv_symmetry,tv_ui,tv_utilities>")
  target_link_libraries(tv_application INTERFACE tv_ui_deps)
  target_include_directories(tv_application INTERFACE ${CMAKE_SOURCE_DIR})
endfunction()
