# Shared build settings: compiler cache, warnings, precompiled Qt headers,
# and the two helpers every layer uses to declare its library and tests.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these relaxations to be cacheable.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CCACHE_PROGRAM})
endif()

set(VELMORA_WARNINGS -Wall -Wextra)

# Qt headers that almost every source of a layer includes.
set(VELMORA_PCH_CORE <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
    <vector> <memory> <functional> <string>)
set(VELMORA_PCH_GUI ${VELMORA_PCH_CORE} <QtGui/QPainter> <QtWidgets/QWidget>)

# velmora_layer(<target> PCH <CORE|GUI> [DEPS <libs...>])
# Builds every .cpp of the current folder and its subfolders into one static
# library; a main.cpp is left to the folder's own executable.
function(velmora_layer target)
  cmake_parse_arguments(ARG "" "PCH" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()  # a layer whose first files are not written yet
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  if(ARG_PCH STREQUAL "GUI")
    target_precompile_headers(${target} PRIVATE ${VELMORA_PCH_GUI})
  else()
    target_precompile_headers(${target} PRIVATE ${VELMORA_PCH_CORE})
  endif()
endfunction()

# velmora_tests(<target> DIR <folder> [GUI] DEPS <libs...>)
# One test program per layer: every .cpp of the folder, run by ctest.
# GUI gives the program one QApplication for all its tests.
function(velmora_tests target)
  cmake_parse_arguments(ARG "GUI" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  if(ARG_GUI)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/gui_environment.cpp
                        ${PROJECT_SOURCE_DIR}/tests/support/key_input.cpp)
  endif()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep} AND dep MATCHES "^velmora_")
      return()  # the layer under test is not there yet
    endif()
  endforeach()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${VELMORA_PCH_CORE})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_CONFIG_DIR=${CMAKE_CURRENT_BINARY_DIR}/${target}-config")
endfunction()
