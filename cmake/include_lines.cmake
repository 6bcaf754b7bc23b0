# What the include check reads of each file: its first include, the includes
# at its head and every "..." include. Only these lines decide which header a
# source's compile checks first, which headers get a compile of their own and
# which compiles take a precompiled header, so the build reads them anew when
# one of the files changes and configures again when they differ from what
# the configure read (velmora_include_check). Comments are "//" lines; any
# other line, a "/*" one too, is code.
#
# Run as a script (cmake -DFILES=<list> -DRECORD=<record> -P this file), it
# writes the record of the files the list names, if it differs.
cmake_policy(VERSION 3.25)

# velmora_first_include(<file> <out>): the name <file> includes with "..."
# on its first line but for comments, blank lines and "#pragma once"; empty
# if that line is anything else (code, another directive, an include <...>),
# whose contents would come before the header's in a compile of <file>.
function(velmora_first_include file out)
  # The first two lines that are neither blank nor a comment.
  file(STRINGS ${file} lines REGEX "^[ \t]*([^ \t/]|/[^/])" LIMIT_COUNT 2 ENCODING UTF-8)
  list(POP_FRONT lines line)
  if(line MATCHES "^[ \t]*#[ \t]*pragma[ \t]+once")
    list(POP_FRONT lines line)
  endif()
  set(name)
  if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    set(name ${CMAKE_MATCH_1})
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# velmora_head_includes(<file> <out project> <out system>): the names that
# <file> includes at its head, up to its first line that is not an include, a
# comment, a blank line or "#pragma once": "..." names, then <...> names.
function(velmora_head_includes file project_out system_out)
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
  set(${project_out} ${quoted} PARENT_SCOPE)
  set(${system_out} ${angled} PARENT_SCOPE)
endfunction()

# velmora_quoted_includes(<file> <out>): the names <file> includes with
# "..." anywhere in it.
function(velmora_quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"" ENCODING UTF-8)
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# velmora_include_record(<files> <out>): one line per file, with all that the
# functions above read of it (a file taken away is named so).
function(velmora_include_record files out)
  set(record)
  foreach(file ${files})
    if(EXISTS ${file})
      velmora_first_include(${file} first)
      velmora_head_includes(${file} quoted angled)
      velmora_quoted_includes(${file} all)
      string(APPEND record "${file} first:${first} head:${quoted}|${angled} all:${all}\n")
    else()
      string(APPEND record "${file} gone\n")
    endif()
  endforeach()
  set(${out} "${record}" PARENT_SCOPE)
endfunction()

# The files are the command's inputs through a dependency file, not named in
# the build: a file taken away then makes the command run (and the build
# configure again) where a named input would stop the build.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS ${FILES} files ENCODING UTF-8)
  velmora_include_record("${files}" record)
  file(READ ${RECORD} read)
  if(NOT record STREQUAL read)
    message(STATUS "The includes of the checked files changed: the build configures again")
    file(WRITE ${RECORD} "${record}")
  endif()
  string(REPLACE ";" " \\\n  " inputs "${files}")
  file(WRITE ${RECORD}.d "${RECORD}: ${inputs}\n")
endif()
