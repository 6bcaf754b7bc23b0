# The include check's reading of files (cmake/include_check.cmake), run as
# cmake -DWORK=<empty folder> -P include_check_test.cmake.
#
# A compile checks a source's first header alone, and takes a precompiled
# header, only where nothing but comments, blank lines and "#pragma once"
# stands above the first include: code or a directive there would come before
# the header's (or the precompiled header's) contents only with it. And the
# record the build reads again after an edit changes exactly when what the
# check reads of a file changes.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/include_check.cmake)
set(PROJECT_SOURCE_DIR ${WORK})
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/store.h "#pragma once\n#include <QtCore/QString>\n")

set(failures)
# expect(<what> <actual> <expected>)
function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    set(failures "${failures}\n  ${what}: \"${actual}\", expected \"${expected}\"" PARENT_SCOPE)
  endif()
endfunction()

# Each case: a file's text, the header its compile checks first (empty: the
# file itself comes first), whether that compile takes <QtCore/QString>
# precompiled, and whether it takes <QtCore/QStringList> with it. (List
# items hold no ";": code is a namespace.)
set(cases
  "comments above the first include|// Why.\n\n// More.\n#include \"store.h\"\nnamespace store {}\n|store.h|TRUE|FALSE"
  "a header's #pragma once|#pragma once\n\n#include \"store.h\"\n|store.h|TRUE|FALSE"
  "code above the first include|namespace store {}\n#include \"store.h\"\n||FALSE|FALSE"
  "a definition above the first include|#define STORE_NAMES 1\n#include \"store.h\"\n||FALSE|FALSE"
  "a condition around the first include|#ifdef STORE\n#include \"store.h\"\n#endif\n||FALSE|FALSE"
  "a block comment above the first include|/* Why. */\n#include \"store.h\"\n||FALSE|FALSE"
  "a system header first|#include <QtCore/QString>\n#include \"store.h\"\n||TRUE|FALSE"
  "a header at the head, another below code|#include \"store.h\"\n#include <QtCore/QStringList>\nnamespace store {}\n|store.h|TRUE|FALSE"
  "both at the head of the file|#include <QtCore/QStringList>\n#include <QtCore/QString>\n||TRUE|TRUE")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 text)
  list(GET fields 2 expected_first)
  list(GET fields 3 expected_string)
  list(GET fields 4 expected_both)
  math(EXPR n "${n} + 1")
  set(file ${WORK}/case${n}.cpp)
  file(WRITE ${file} "${text}")
  velmora_first_header(${file} "" header)
  set(first ${file})
  set(name)
  if(header)
    set(first ${header})
    file(RELATIVE_PATH name ${WORK} ${header})
  endif()
  expect("${what}: the header checked first" "${name}" "${expected_first}")
  velmora_takes_precompiled(${first} "" "QtCore/QString" takes)
  expect("${what}: takes <QtCore/QString>" "${takes}" "${expected_string}")
  velmora_takes_precompiled(${first} "" "QtCore/QString;QtCore/QStringList" takes)
  expect("${what}: takes <QtCore/QString> and <QtCore/QStringList>" "${takes}" "${expected_both}")
endforeach()

# The record of what the check reads: each edit, and whether it changes it.
set(file ${WORK}/record.cpp)
set(original "// Why.\n#include \"store.h\"\n\n#include <QtCore/QString>\n\nnamespace store {}\n#include \"late.h\"\n")
# Each edit: what, the text replaced, its replacement, whether the record
# changes.
set(edits
  "a line of code edited|namespace store {}|namespace names {}|FALSE"
  "a comment edited|// Why.|// Why not.|FALSE"
  "code put above the first include|// Why.|namespace names {}|TRUE"
  "a system include taken out of the head|#include <QtCore/QString>||TRUE"
  "an include below code taken out|#include \"late.h\"||TRUE")
file(WRITE ${file} "${original}")
velmora_include_record(${file} before)
foreach(edit IN LISTS edits)
  string(REPLACE "|" ";" fields "${edit}")
  list(GET fields 0 what)
  list(GET fields 1 old)
  list(GET fields 2 new)
  list(GET fields 3 expected)
  string(REPLACE "${old}" "${new}" text "${original}")
  file(WRITE ${file} "${text}")
  velmora_include_record(${file} after)
  set(changed FALSE)
  if(NOT after STREQUAL before)
    set(changed TRUE)
  endif()
  expect("${what}: the record changes" "${changed}" "${expected}")
endforeach()
file(REMOVE ${file})
velmora_include_record(${file} after)
if(after STREQUAL before)
  set(failures "${failures}\n  the file taken away: the record stays")
endif()

if(failures)
  message(FATAL_ERROR "the include check reads files wrongly:${failures}")
endif()
