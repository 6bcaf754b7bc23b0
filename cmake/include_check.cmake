# The include check: clang compiles alone (only parses) every source the
# build compiles and every header that no source includes first. A file that
# does not include what it uses fails before a shifted unity batch hides or
# shows it, and a source clang rejects fails though GCC builds it: what
# either compiler rejects fails CI.

# Clang parses the compile commands the build makes for its own compiler
# (the launcher puts clang in its place); it instantiates the templates a
# file uses as it parses. No optimisation, no debug information, no
# compiler cache (there is nothing to store).
find_program(VELMORA_CLANG clang++ REQUIRED)
set(VELMORA_CHECK_OPTIONS ${VELMORA_WARNINGS} -O0 -g0)
set(VELMORA_CHECK_LAUNCHER sh ${CMAKE_CURRENT_LIST_DIR}/syntax_only.sh ${VELMORA_CLANG})

# velmora_check_target(<target>): the include check's settings on an object
# library of it.
function(velmora_check_target target)
  target_compile_options(${target} PRIVATE ${VELMORA_CHECK_OPTIONS})
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${VELMORA_CHECK_LAUNCHER}")
  set_property(GLOBAL APPEND PROPERTY VELMORA_INCLUDE_CHECKS ${target})
endfunction()

# velmora_included_file(<name> <including file> <search folder> <out>): the
# project file that `#include "<name>"` in <including file> opens, as the
# compiler looks for it (the including file's folder, the checkout, the test
# program's folder); empty for a generated file.
function(velmora_included_file name including search out)
  get_filename_component(folder ${including} DIRECTORY)
  set(file)
  foreach(candidate ${folder}/${name} ${PROJECT_SOURCE_DIR}/${name} ${search}/${name})
    if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
      get_filename_component(file ${candidate} ABSOLUTE)
      break()
    endif()
  endforeach()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# velmora_head_includes(<file> <out>): the project files ("..." names) that
# <file> includes at its head, up to its first line that is not an include,
# a line comment or "#pragma once".
function(velmora_head_includes file out)
  file(STRINGS ${file} lines LIMIT_COUNT 100 ENCODING UTF-8)
  set(quoted)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^//" OR line MATCHES "^#[ \t]*pragma[ \t]+once")
      continue()
    elseif(line MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND quoted ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^#[ \t]*include")
      break()
    endif()
  endforeach()
  set(${out} ${quoted} PARENT_SCOPE)
endfunction()

# velmora_first_header(<file> <search folder> <out>): the project header
# <file> includes on its first directive line, which a compile of <file>
# alone compiles alone too; empty if none.
function(velmora_first_header file search out)
  file(STRINGS ${file} directive REGEX "^[ \t]*#" LIMIT_COUNT 1)
  set(header)
  if(directive MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    velmora_included_file(${CMAKE_MATCH_1} ${file} "${search}" header)
  endif()
  set(${out} ${header} PARENT_SCOPE)
endfunction()

# velmora_check_folder(): at the end of the current folder, when its targets
# and what they link (imported targets of the folder too) are all set, the
# include check of every program and library of the folder
# (velmora_alone_sources). Once per folder.
function(velmora_check_folder)
  get_directory_property(scheduled VELMORA_CHECK_SCHEDULED)
  if(NOT scheduled)
    set_directory_properties(PROPERTIES VELMORA_CHECK_SCHEDULED ON)
    cmake_language(DEFER CALL velmora_check_folder_targets)
  endif()
endfunction()

function(velmora_check_folder_targets)
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY")
      velmora_alone_sources(${target})
    endif()
  endforeach()
endfunction()

# velmora_alone_sources(<target>): an object library <target>_alone that
# compiles alone each source of the target in the checkout, unless an
# earlier target's check compiles it (the test support sources are in every
# window test program), and each header of a test program that no source
# includes first.
function(velmora_alone_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(search ${target} VELMORA_TEST_FOLDER)
  if(NOT search)
    set(search)
  endif()
  set(compiled)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    string(FIND ${source} ${CMAKE_BINARY_DIR}/ generated)
    if(source MATCHES "\\.cpp$" AND generated EQUAL -1)
      list(APPEND compiled ${source})
    endif()
  endforeach()
  velmora_test_headers("${compiled}" "${search}" headers)
  get_property(checked GLOBAL PROPERTY VELMORA_ALONE_CHECKED)
  set(wrappers)
  foreach(file ${compiled} ${headers})
    if(file IN_LIST checked)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY VELMORA_ALONE_CHECKED ${file})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    set(wrapper ${CMAKE_BINARY_DIR}/include_check/${target}/${name})
    if(file MATCHES "\\.h$")
      string(APPEND wrapper .cpp)
    else()
      velmora_first_header(${file} "${search}" header)
      set_property(GLOBAL APPEND PROPERTY VELMORA_FIRST_INCLUDES ${header})
      # Definitions the folder gives this source alone.
      get_source_file_property(definitions ${file} COMPILE_DEFINITIONS)
      if(definitions)
        set_source_files_properties(${wrapper} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
      endif()
    endif()
    # The whole path: a program need not have the checkout among its
    # include folders.
    file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${file}\"\n")
    list(APPEND wrappers ${wrapper})
  endforeach()
  if(NOT wrappers)
    return()
  endif()
  set(library ${target}_alone)
  add_library(${library} OBJECT EXCLUDE_FROM_ALL ${wrappers})
  velmora_check_target(${library})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS LINK_LIBRARIES)
    get_target_property(values ${target} ${property})
    if(values)
      set_property(TARGET ${library} APPEND PROPERTY ${property} ${values})
    endif()
  endforeach()
  # A source that includes its moc output finds it where the target's own
  # moc writes it.
  get_target_property(moc ${target} AUTOMOC)
  if(moc)
    target_include_directories(${library} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
    add_dependencies(${library} ${target}_autogen)
  endif()
endfunction()

# velmora_test_headers(<sources> <test folder> <out>): the project headers
# under tests/ that the sources include at their head, directly or through
# one another, but none includes first.
function(velmora_test_headers sources search out)
  set(first)
  set(found)
  set(pending ${sources})
  while(pending)
    list(POP_FRONT pending file)
    velmora_first_header(${file} "${search}" header)
    list(APPEND first ${header})
    velmora_head_includes(${file} own)
    foreach(name ${own})
      velmora_included_file(${name} ${file} "${search}" included)
      if(included MATCHES "^${PROJECT_SOURCE_DIR}/tests/" AND NOT included IN_LIST found)
        list(APPEND found ${included})
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  set(headers)
  foreach(header ${found})
    if(header MATCHES "\\.h$" AND NOT header IN_LIST first)
      list(APPEND headers ${header})
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# velmora_include_check(): the target include_check (not built by default),
# which CI runs. A layer header that a checked source includes first is
# compiled alone with that source; the others get a source of their own.
# CMake reads the first includes as it configures: ./do includes configures
# anew each time.
function(velmora_include_check)
  get_property(headers GLOBAL PROPERTY VELMORA_HEADERS)
  get_property(layers GLOBAL PROPERTY VELMORA_LAYERS)
  get_property(first_includes GLOBAL PROPERTY VELMORA_FIRST_INCLUDES)
  set(wrappers)
  foreach(header ${headers})
    if(NOT header IN_LIST first_includes)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
      set(wrapper ${CMAKE_BINARY_DIR}/include_check/headers/${name}.cpp)
      file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${name}\"\n")
      list(APPEND wrappers ${wrapper})
    endif()
  endforeach()
  if(wrappers)
    add_library(header_check OBJECT EXCLUDE_FROM_ALL ${wrappers})
    velmora_check_target(header_check)
    target_link_libraries(header_check PRIVATE ${layers})
  endif()
  get_property(checks GLOBAL PROPERTY VELMORA_INCLUDE_CHECKS)
  add_custom_target(include_check)
  if(checks)
    add_dependencies(include_check ${checks})
  endif()
endfunction()
