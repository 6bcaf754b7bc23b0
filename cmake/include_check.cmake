# The include check: every header and source that the build does not compile
# alone is compiled alone here (only parsed), so a file that does not include
# what it uses fails before a shifted unity batch hides or shows it.

# The check only parses: no object code (the launcher adds -fsyntax-only;
# GCC still instantiates the templates a file uses), no optimisation, no
# debug information, no compiler cache (nothing to store), and macro
# expansions untracked (only the place of an error's message changes). A
# source it compiles is included by another, which GCC warns of for a test
# fixture in an anonymous namespace.
set(VELMORA_CHECK_OPTIONS ${VELMORA_WARNINGS} -O0 -g0
    $<$<CXX_COMPILER_ID:GNU>:-ftrack-macro-expansion=0> $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
set(VELMORA_CHECK_LAUNCHER sh ${CMAKE_CURRENT_LIST_DIR}/syntax_only.sh)

# Parsing the Qt and test headers is most of a file's cost, so the check
# parses these sets of them once each, into precompiled headers. A file is
# given the first set whose every header it includes itself: at the head of
# the file, or at the head of a project header it includes there, and so on
# (velmora_named_includes). Such a set holds nothing the file would not have
# read before its own code, so a missing include still fails: a header that
# leans on what a set holds fails where it is compiled first, and that
# compile is given only a set the header itself includes (a header the
# build or an earlier check compiles first with nothing precompiled counts
# as checked). The sets are heaviest first; a header standing alone in a set
# brings what it includes, and lets every file that includes it take the set.
set(VELMORA_CHECK_SETS
    "QtWidgets/QWidget gtest/gtest.h"
    "QtCore/QTemporaryDir gtest/gtest.h"
    QtCore/QFileInfo
    QtWidgets/QWidget
    QtWidgets/QApplication
    "QtCore/QString gtest/gtest.h"
    QtGui/QPainter
    QtCore/QPointer
    QtCore/QStringList
    QtCore/QString)
set(VELMORA_CHECK_SET_HEADERS)
foreach(set ${VELMORA_CHECK_SETS})
  string(REPLACE " " ";" headers "${set}")
  list(APPEND VELMORA_CHECK_SET_HEADERS ${headers})
endforeach()
list(REMOVE_DUPLICATES VELMORA_CHECK_SET_HEADERS)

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

# velmora_head_includes(<file> <own> <system>): the includes at the head of
# <file>, up to its first line that is not an include, a line comment or
# "#pragma once" (an include further down or under a condition is not
# counted): the project's ("..." names) and the others (<...> names).
# Each file is read once; the lists are remembered.
function(velmora_head_includes file own system)
  get_property(read GLOBAL PROPERTY "VELMORA_HEAD_OWN:${file}" SET)
  if(NOT read)
    set_property(GLOBAL APPEND PROPERTY VELMORA_HEADS_READ ${file})
    file(STRINGS ${file} lines LIMIT_COUNT 100 ENCODING UTF-8)
    set(quoted)
    set(angled)
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line STREQUAL "" OR line MATCHES "^//" OR line MATCHES "^#[ \t]*pragma[ \t]+once")
        continue()
      elseif(line MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
        list(APPEND quoted ${CMAKE_MATCH_1})
      elseif(line MATCHES "^#[ \t]*include[ \t]*<([^>]+)>")
        list(APPEND angled ${CMAKE_MATCH_1})
      else()
        break()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "VELMORA_HEAD_OWN:${file}" "${quoted}")
    set_property(GLOBAL PROPERTY "VELMORA_HEAD_SYSTEM:${file}" "${angled}")
  endif()
  get_property(quoted GLOBAL PROPERTY "VELMORA_HEAD_OWN:${file}")
  get_property(angled GLOBAL PROPERTY "VELMORA_HEAD_SYSTEM:${file}")
  set(${own} ${quoted} PARENT_SCOPE)
  set(${system} ${angled} PARENT_SCOPE)
endfunction()

# velmora_named_includes(<file> <search folder> <out>): the set headers that
# <file> includes at its head, itself or through the project headers it
# includes there. Remembered per file; a file met again while it is being
# read (an include cycle) counts as naming none, which can only give a
# smaller set.
function(velmora_named_includes file search out)
  set(key "VELMORA_NAMED:${search}:${file}")
  get_property(known GLOBAL PROPERTY "${key}" SET)
  if(NOT known)
    set_property(GLOBAL PROPERTY "${key}" "")
    velmora_head_includes(${file} own system)
    set(named)
    foreach(header ${system})
      if(header IN_LIST VELMORA_CHECK_SET_HEADERS)
        list(APPEND named ${header})
      endif()
    endforeach()
    foreach(name ${own})
      velmora_included_file(${name} ${file} "${search}" included)
      if(included)
        velmora_named_includes(${included} "${search}" more)
        list(APPEND named ${more})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES named)
    set_property(GLOBAL PROPERTY "${key}" "${named}")
  endif()
  get_property(named GLOBAL PROPERTY "${key}")
  set(${out} ${named} PARENT_SCOPE)
endfunction()

# velmora_check_set(<file> <search folder> <out>): the index of the first
# set whose every header <file> names (velmora_named_includes), or "none".
function(velmora_check_set file search out)
  velmora_named_includes(${file} "${search}" named)
  set(index 0)
  foreach(set ${VELMORA_CHECK_SETS})
    string(REPLACE " " ";" headers "${set}")
    set(taken ON)
    foreach(header ${headers})
      if(NOT header IN_LIST named)
        set(taken OFF)
        break()
      endif()
    endforeach()
    if(taken)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} none PARENT_SCOPE)
endfunction()

# velmora_first_header(<file> <search folder> <out>): the project header
# <file> includes on its first directive line, which a compile of <file>
# alone compiles alone too; empty if none.
function(velmora_first_header file search out)
  set_property(GLOBAL APPEND PROPERTY VELMORA_HEADS_READ ${file})
  file(STRINGS ${file} directive REGEX "^[ \t]*#" LIMIT_COUNT 1)
  set(header)
  if(directive MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    velmora_included_file(${CMAKE_MATCH_1} ${file} "${search}" header)
  endif()
  set(${out} ${header} PARENT_SCOPE)
endfunction()

# velmora_checked_alone(<files...>): what a compile of each file alone with
# nothing precompiled checks (the file and the header it includes first).
function(velmora_checked_alone)
  foreach(file ${ARGN})
    velmora_first_header(${file} "" header)
    set_property(GLOBAL APPEND PROPERTY VELMORA_CHECKED_ALONE ${file} ${header})
  endforeach()
endfunction()

# velmora_check_set_for(<file> <search folder> <out>): the set a compile of
# <file> alone may take. If it includes a header first that no compile has
# checked yet, the set must be one that header names itself, and that
# compile then checks it.
function(velmora_check_set_for file search out)
  velmora_check_set(${file} "${search}" index)
  velmora_first_header(${file} "${search}" header)
  get_property(checked GLOBAL PROPERTY VELMORA_CHECKED_ALONE)
  if(header AND NOT header IN_LIST checked)
    velmora_check_set(${header} "${search}" index)
    set_property(GLOBAL APPEND PROPERTY VELMORA_CHECKED_ALONE ${header})
  endif()
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# velmora_check_precompiled(<index>): the object library that precompiles
# set <index>. It has only the definitions every checked file has: GCC takes
# a precompiled header only where each macro defined for it is defined alike
# (the test framework's definition comes with the framework).
function(velmora_check_precompiled index)
  set(library include_check_set_${index})
  if(TARGET ${library})
    return()
  endif()
  list(GET VELMORA_CHECK_SETS ${index} set)
  string(REPLACE " " ";" headers "${set}")
  set(source ${CMAKE_BINARY_DIR}/include_check/sets/set_${index}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled set of the include check\n")
  add_library(${library} OBJECT EXCLUDE_FROM_ALL ${source})
  set(angled)
  foreach(header ${headers})
    list(APPEND angled <${header}>)
  endforeach()
  target_precompile_headers(${library} PRIVATE ${angled})
  target_link_libraries(${library} PRIVATE Qt6::Core)
  target_include_directories(${library} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  if(set MATCHES "gtest/")
    target_link_libraries(${library} PRIVATE GTest::gtest)
  endif()
  target_compile_options(${library} PRIVATE ${VELMORA_CHECK_OPTIONS})
  # Built once per build folder: the compiler cache would only store it.
  set_target_properties(${library} PROPERTIES CXX_COMPILER_LAUNCHER "")
endfunction()

# velmora_check_objects(<name> <search folder> <out> <wrappers...>): object
# libraries that compile each wrapper (a source that includes the checked
# file) for the include check: <name> for the files that take no set,
# <name>_set<index> for those that take set <index>. Their names go in <out>
# for the caller to give them the settings of the files' own target.
function(velmora_check_objects name search out)
  set(indices)
  foreach(wrapper ${ARGN})
    file(STRINGS ${wrapper} line LIMIT_COUNT 1)
    string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" checked "${line}")
    velmora_check_set_for(${PROJECT_SOURCE_DIR}/${checked} "${search}" index)
    list(APPEND indices ${index})
    list(APPEND wrappers_${index} ${wrapper})
  endforeach()
  list(REMOVE_DUPLICATES indices)
  set(libraries)
  foreach(index ${indices})
    if(index STREQUAL "none")
      set(library ${name})
    else()
      set(library ${name}_set${index})
    endif()
    add_library(${library} OBJECT EXCLUDE_FROM_ALL ${wrappers_${index}})
    if(NOT index STREQUAL "none")
      velmora_check_precompiled(${index})
      target_precompile_headers(${library} REUSE_FROM include_check_set_${index})
    endif()
    velmora_check_target(${library})
    add_dependencies(${library} include_check_heads)
    list(APPEND libraries ${library})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# velmora_alone_sources(<target>): object libraries <target>_alone[_set<n>]
# that compile alone each batched source of the target but the first of its
# batch, unless an earlier target's check compiles it (the test support
# sources are in every window test program), and each header of a test
# program that no source includes first. Called at the end of the target's
# folder, when its dependencies (imported targets of that folder too) are all
# set.
function(velmora_alone_sources target)
  get_target_property(compiled ${target} VELMORA_COMPILED)
  get_target_property(hidden ${target} VELMORA_HIDDEN_SOURCES)
  get_target_property(search ${target} VELMORA_TEST_FOLDER)
  if(NOT search)
    set(search)
  endif()
  if(NOT hidden)
    set(hidden)
  endif()
  set(alone ${compiled})
  if(hidden)
    list(REMOVE_ITEM alone ${hidden})
  endif()
  velmora_checked_alone(${alone})
  velmora_test_headers(${target} "${search}" headers)
  get_property(checked GLOBAL PROPERTY VELMORA_ALONE_CHECKED)
  set(wrappers)
  foreach(source ${hidden} ${headers})
    if(source IN_LIST checked)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY VELMORA_ALONE_CHECKED ${source})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
    set(wrapper ${CMAKE_BINARY_DIR}/include_check/${target}/${name})
    if(source MATCHES "\\.h$")
      string(APPEND wrapper .cpp)
    endif()
    file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${name}\"\n")
    list(APPEND wrappers ${wrapper})
  endforeach()
  if(NOT wrappers)
    return()
  endif()
  velmora_check_objects(${target}_alone "${search}" libraries ${wrappers})
  foreach(library ${libraries})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS LINK_LIBRARIES)
      get_target_property(values ${target} ${property})
      if(values)
        set_property(TARGET ${library} APPEND PROPERTY ${property} ${values})
      endif()
    endforeach()
    # A source that includes its moc output finds it where the target's own
    # moc writes it.
    target_include_directories(${library} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
    add_dependencies(${library} ${target}_autogen)
  endforeach()
endfunction()

# velmora_test_headers(<target> <test folder> <out>): the project headers
# under tests/ that the target's sources include at their head, directly or
# through one another, but none includes first: compiled alone, none of them
# can lean on a precompiled set.
function(velmora_test_headers target search out)
  get_target_property(compiled ${target} VELMORA_COMPILED)
  set(first)
  set(found)
  set(pending ${compiled})
  while(pending)
    list(POP_FRONT pending file)
    velmora_first_header(${file} "${search}" header)
    list(APPEND first ${header})
    velmora_head_includes(${file} own system)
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

# velmora_heads_unchanged(): the target include_check_heads, which every
# compile of the check waits for. The sets were given by the heads of the
# files as CMake read them; one changed since would be checked with a set it
# may no longer include (./do includes reads them again first).
function(velmora_heads_unchanged)
  get_property(files GLOBAL PROPERTY VELMORA_HEADS_READ)
  list(REMOVE_DUPLICATES files)
  list(JOIN files "\n" listed)
  set(read ${CMAKE_BINARY_DIR}/include_check/heads_read)
  file(WRITE ${read} "${listed}\n")
  add_custom_target(include_check_heads
    COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/heads_unchanged.sh ${read}
    VERBATIM)
endfunction()

# velmora_include_check(): the target include_check (not built by default)
# compiles alone every header and source that the build does not: a file
# that does not include what it uses fails there, before a shifted batch
# hides or shows it. CI runs it.
function(velmora_include_check)
  velmora_heads_unchanged()
  # A header that a source includes first is compiled alone with that
  # source; the others get a source of their own.
  get_property(headers GLOBAL PROPERTY VELMORA_HEADERS)
  get_property(layers GLOBAL PROPERTY VELMORA_LAYERS)
  get_property(sources GLOBAL PROPERTY VELMORA_COMPILED_SOURCES)
  set(first_includes)
  foreach(source ${sources})
    velmora_first_header(${source} "" header)
    list(APPEND first_includes ${header})
  endforeach()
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
    velmora_check_objects(header_check "" libraries ${wrappers})
    foreach(library ${libraries})
      target_link_libraries(${library} PRIVATE ${layers})
    endforeach()
  endif()
  get_property(checks GLOBAL PROPERTY VELMORA_INCLUDE_CHECKS)
  add_custom_target(include_check)
  if(checks)
    add_dependencies(include_check ${checks})
  endif()
endfunction()
