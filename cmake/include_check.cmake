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
include(${CMAKE_CURRENT_LIST_DIR}/include_lines.cmake)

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

# velmora_head_system(<file> <search folder> <out>): the <...> headers that
# <file> includes at its head, itself or through the project headers it
# includes there, recursively: their contents come before any code of these
# files.
function(velmora_head_system file search out)
  get_property(known GLOBAL PROPERTY VELMORA_HEAD_SYSTEM:${file} SET)
  if(known)
    get_property(names GLOBAL PROPERTY VELMORA_HEAD_SYSTEM:${file})
  else()
    set_property(GLOBAL PROPERTY VELMORA_HEAD_SYSTEM:${file} "")
    velmora_note_read(${file})
    velmora_head_includes(${file} quoted names)
    foreach(name ${quoted})
      velmora_included_file(${name} ${file} "${search}" included)
      if(included)
        velmora_head_system(${included} "${search}" more)
        list(APPEND names ${more})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set_property(GLOBAL PROPERTY VELMORA_HEAD_SYSTEM:${file} "${names}")
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# velmora_project_includes(<file> <search folder> <out>): the project files
# that <file> includes anywhere in it ("..." names).
function(velmora_project_includes file search out)
  velmora_note_read(${file})
  velmora_quoted_includes(${file} names)
  set(files)
  foreach(name ${names})
    velmora_included_file(${name} ${file} "${search}" included)
    list(APPEND files ${included})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# velmora_first_header(<file> <search folder> <out>): the project header
# <file> includes first, where nothing but comments, blank lines and
# "#pragma once" stands above that include (velmora_first_include): a
# compile of <file> alone compiles that header alone too. Empty otherwise.
function(velmora_first_header file search out)
  velmora_note_read(${file})
  velmora_first_include(${file} name)
  set(header)
  if(name)
    velmora_included_file(${name} ${file} "${search}" header)
  endif()
  set(${out} ${header} PARENT_SCOPE)
endfunction()

# velmora_note_read(<file>): <file> is among the files whose includes the
# check's settings were made from (velmora_include_check).
function(velmora_note_read file)
  get_property(noted GLOBAL PROPERTY VELMORA_READ:${file} SET)
  if(NOT noted)
    set_property(GLOBAL PROPERTY VELMORA_READ:${file} ON)
    set_property(GLOBAL APPEND PROPERTY VELMORA_READ_FILES ${file})
  endif()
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
# earlier target's check compiles it with the same definitions (the test
# support sources are in every window test program, each with its own
# folders), and each project header the target's sources include, directly or
# through one another, that is no layer's (those are checked with the layers)
# and that no source includes first.
function(velmora_alone_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(search ${target} VELMORA_TEST_FOLDER)
  if(NOT search)
    set(search)
  endif()
  get_target_property(target_definitions ${target} COMPILE_DEFINITIONS)
  get_property(layers GLOBAL PROPERTY VELMORA_LAYERS)
  get_property(layer_headers GLOBAL PROPERTY VELMORA_HEADERS)
  set(compiled)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    string(FIND ${source} ${CMAKE_BINARY_DIR}/ generated)
    if(source MATCHES "\\.cpp$" AND generated EQUAL -1)
      list(APPEND compiled ${source})
    endif()
  endforeach()
  velmora_own_headers("${compiled}" "${search}" headers)
  get_property(checked GLOBAL PROPERTY VELMORA_ALONE_CHECKED)
  set(wrappers)
  set(firsts)
  foreach(file ${compiled} ${headers})
    # Definitions the folder gives this source alone.
    get_source_file_property(definitions ${file} COMPILE_DEFINITIONS)
    if(NOT definitions)
      set(definitions)
    endif()
    if(file MATCHES "\\.h$")
      set(key ${file})
    else()
      string(SHA1 key "${file} ${target_definitions} ${definitions}")
    endif()
    if(key IN_LIST checked)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY VELMORA_ALONE_CHECKED ${key})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    set(wrapper ${CMAKE_BINARY_DIR}/include_check/${target}/${name})
    set(first ${file})
    if(file MATCHES "\\.h$")
      string(APPEND wrapper .cpp)
    else()
      # The header it includes first is checked in its compile, but a
      # layer's header only in the layers' compiles, with their settings.
      velmora_first_header(${file} "${search}" header)
      if(header AND (target IN_LIST layers OR NOT header IN_LIST layer_headers))
        set(first ${header})
        set_property(GLOBAL APPEND PROPERTY VELMORA_FIRST_INCLUDES ${header})
      endif()
      if(definitions)
        set_source_files_properties(${wrapper} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
      endif()
    endif()
    # The whole path: a program need not have the checkout among its
    # include folders.
    file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${file}\"\n")
    list(APPEND wrappers ${wrapper})
    list(APPEND firsts ${first})
  endforeach()
  if(NOT wrappers)
    return()
  endif()
  set(library ${target}_alone)
  velmora_check_library(${library} "${wrappers}" "${firsts}" "${search}")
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

# velmora_own_headers(<sources> <test folder> <out>): the project headers
# that the sources include anywhere in them, directly or through one
# another, that are no layer's and that none includes first.
function(velmora_own_headers sources search out)
  get_property(layer_headers GLOBAL PROPERTY VELMORA_HEADERS)
  set(first)
  set(found)
  set(pending ${sources})
  while(pending)
    list(POP_FRONT pending file)
    velmora_first_header(${file} "${search}" header)
    list(APPEND first ${header})
    velmora_project_includes(${file} "${search}" included)
    foreach(header ${included})
      if(NOT header IN_LIST found AND NOT header IN_LIST layer_headers)
        list(APPEND found ${header})
        list(APPEND pending ${header})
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

# velmora_takes_precompiled(<first file> <search folder> <names> <out>): true
# if <first file> includes every one of <names> at its head, itself or
# through the project headers it includes there.
function(velmora_takes_precompiled first search names out)
  velmora_head_system(${first} "${search}" system)
  set(takes TRUE)
  foreach(name ${names})
    if(NOT name IN_LIST system)
      set(takes FALSE)
      break()
    endif()
  endforeach()
  set(${out} ${takes} PARENT_SCOPE)
endfunction()

# velmora_check_library(<library> <wrappers> <first files> <search folder>):
# the object library of the include check that compiles the wrappers. Each
# wrapper's first file is the file whose own includes its compile checks
# first: the header a source includes first (velmora_first_header), or else
# the source or header itself.
#
# Parsing the Qt and test framework headers is most of each compile, so a
# library of several files precompiles a Qt or test framework header that
# most of its first files include at their head (with clang, whose
# precompiled headers are read lazily). A compile takes them only if its
# first file includes every one of them at its head, itself or through the
# project headers it includes there: their contents then come before any
# code of the files the compile checks, as they would without them, and a
# missing include still fails. The other compiles parse alone.
set(VELMORA_CHECK_SHARED_FILES 5)
function(velmora_check_library library wrappers firsts search)
  add_library(${library} OBJECT EXCLUDE_FROM_ALL ${wrappers})
  velmora_check_target(${library})
  list(LENGTH wrappers count)
  if(count LESS VELMORA_CHECK_SHARED_FILES)
    return()
  endif()
  # How many first files include each Qt or test framework header at their
  # head. The headers of one Qt module share most of what they cost (the
  # module's base), so each module gives the one header most files include,
  # if at least half of them do; another would only keep files out.
  set(names)
  foreach(first ${firsts})
    velmora_head_system(${first} "${search}" system)
    list(FILTER system INCLUDE REGEX "^(Qt[A-Za-z]+|gtest)/")
    foreach(name ${system})
      string(MAKE_C_IDENTIFIER "${name}" id)
      if(NOT DEFINED files_${id})
        set(files_${id} 0)
        list(APPEND names ${name})
      endif()
      math(EXPR files_${id} "${files_${id}} + 1")
    endforeach()
  endforeach()
  math(EXPR most "(${count} + 1) / 2")
  set(modules)
  foreach(name ${names})
    string(MAKE_C_IDENTIFIER "${name}" id)
    string(REGEX REPLACE "/.*" "" module ${name})
    if(files_${id} GREATER_EQUAL most AND (NOT DEFINED best_${module} OR files_${id} GREATER files_${best_${module}}))
      string(MAKE_C_IDENTIFIER "${name}" best_${module})
      set(header_${module} ${name})
      list(APPEND modules ${module})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  set(shared)
  foreach(module ${modules})
    list(APPEND shared ${header_${module}})
  endforeach()
  if(NOT shared)
    return()
  endif()
  list(SORT shared)
  foreach(wrapper first IN ZIP_LISTS wrappers firsts)
    velmora_takes_precompiled(${first} "${search}" "${shared}" takes)
    if(NOT takes)
      set_source_files_properties(${wrapper} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  list(TRANSFORM shared REPLACE "(.+)" "<\\1>")
  target_precompile_headers(${library} PRIVATE ${shared})
endfunction()

# velmora_include_check(): the target include_check (not built by default),
# which CI runs. A layer header that a layer's source includes first is
# compiled alone with that source; the others get a source of their own.
function(velmora_include_check)
  get_property(headers GLOBAL PROPERTY VELMORA_HEADERS)
  get_property(layers GLOBAL PROPERTY VELMORA_LAYERS)
  get_property(first_includes GLOBAL PROPERTY VELMORA_FIRST_INCLUDES)
  set(wrappers)
  set(firsts)
  foreach(header ${headers})
    if(NOT header IN_LIST first_includes)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
      set(wrapper ${CMAKE_BINARY_DIR}/include_check/headers/${name}.cpp)
      file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${name}\"\n")
      list(APPEND wrappers ${wrapper})
      list(APPEND firsts ${header})
    endif()
  endforeach()
  if(wrappers)
    velmora_check_library(header_check "${wrappers}" "${firsts}" "")
    target_link_libraries(header_check PRIVATE ${layers})
  endif()
  velmora_follow_includes()
  get_property(checks GLOBAL PROPERTY VELMORA_INCLUDE_CHECKS)
  add_custom_target(include_check)
  if(checks)
    add_dependencies(include_check ${checks})
  endif()
endfunction()

# velmora_follow_includes(): CMake makes the check's settings from the
# includes it reads as it configures. So that every road to the check (the
# build tool alone too) gives the verdict of the files as they stand, the
# build tool reads those includes again before anything else whenever one of
# the files changed (a few seconds), and configures again only when they
# differ: their record is among the configure's inputs. The target that reads
# them depends on nothing, so that reading them builds nothing else.
function(velmora_follow_includes)
  get_property(files GLOBAL PROPERTY VELMORA_READ_FILES)
  set(list ${CMAKE_BINARY_DIR}/include_check/read_files.txt)
  set(record ${CMAKE_BINARY_DIR}/include_check/includes_read.txt)
  string(REPLACE ";" "\n" lines "${files}")
  file(CONFIGURE OUTPUT ${list} CONTENT "${lines}\n" @ONLY)
  velmora_include_record("${files}" content)
  file(CONFIGURE OUTPUT ${record} CONTENT "${content}" @ONLY)
  add_custom_command(OUTPUT ${record}
    COMMAND ${CMAKE_COMMAND} -DFILES=${list} -DRECORD=${record} -P ${PROJECT_SOURCE_DIR}/cmake/include_lines.cmake
    DEPENDS ${list} ${PROJECT_SOURCE_DIR}/cmake/include_lines.cmake
    DEPFILE ${record}.d
    COMMENT "Reading the includes of the files the include check was set up from")
  add_custom_target(include_check_inputs DEPENDS ${record})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${record})
endfunction()
