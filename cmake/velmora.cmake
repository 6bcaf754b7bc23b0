# Shared build settings: compiler cache, debug information, warnings, and the
# two helpers every layer uses to declare its library and tests. The build has
# no precompiled headers: every source includes what it uses, and the headers
# (over 100 MB each with debug information, loaded and hashed for every
# source) cost more than they saved.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The base directory makes the checkout's paths relative, and the build
  # folder mapped to "." keeps it out of the hash of objects with debug
  # information: two checkouts share hits. Depend mode reads the includes
  # from the compiler's dependency file rather than running the preprocessor,
  # so a miss costs no more than compiling without the cache. A file changed
  # while a compile reads it keeps the result out of the cache (the cache's
  # default): stored, it would stand for the new contents.
  set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_DEPEND=1 ${CCACHE_PROGRAM})
  add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()

# Less debug information by default: line tables, enough for backtraces, at
# about two thirds of the compile cost of full debug information. Full debug
# information without optimisation is one flag away: ./do --debug.
# A build folder with other flags sets VELMORA_FLAGS (CMake's own flags
# variable is filled before this file runs, so setting it has no effect).
set(VELMORA_FLAGS "-O2 -g1 -DNDEBUG" CACHE STRING "Compile flags of the default configuration")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${VELMORA_FLAGS}")

# lld links a test program in a third of the default linker's time, which
# every edit-and-test round pays.
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

set(VELMORA_WARNINGS -Wall -Wextra)
include(${CMAKE_CURRENT_LIST_DIR}/include_check.cmake)

option(VELMORA_UNITY "Compile the sources of each folder in small unity batches" ON)
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

# velmora_unity(<target> <sources...>)
# Parsing the Qt and standard headers is most of a source's cost, so the
# sources of one folder are compiled a few at a time, each batch one source
# that includes them. Batches never span folders. The batch sources name the
# files relative to the checkout, so that two checkouts share cache hits.
# A source marked SKIP_UNITY_BUILD_INCLUSION is compiled alone. A batched
# source is taken from every target of its folder (source properties belong
# to the folder), so one that another target compiles too must be marked.
function(velmora_unity target)
  # The include check compiles alone every source batched here.
  velmora_check_folder()
  if(NOT VELMORA_UNITY)
    return()
  endif()
  # A test fixture in an anonymous namespace is fine in its own file, but
  # GCC warns of it in any included file, which is what a batch makes of it.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set(folders)
  foreach(source ${ARGN})
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT alone)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
      get_filename_component(folder ${name} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" folder)
      list(APPEND folders ${folder})
      list(APPEND in_${folder} ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    set(count 0)
    set(content)
    set(batch)
    foreach(name ${in_${folder}} "")
      if(name)
        string(APPEND content "#include \"${name}\"\n")
        list(APPEND batch ${PROJECT_SOURCE_DIR}/${name})
        math(EXPR count "${count} + 1")
      endif()
      list(LENGTH batch size)
      if(size EQUAL VELMORA_UNITY_BATCH OR (NOT name AND size GREATER 1))
        math(EXPR index "(${count} - 1) / ${VELMORA_UNITY_BATCH}")
        set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${folder}_${index}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
        set_source_files_properties(${batch} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${unit})
        set(content)
        set(batch)
      endif()
    endforeach()
  endforeach()
endfunction()

# velmora_layer(<target> [DEPS <libs...>])
# Builds every .cpp of the current folder and its subfolders into one static
# library; a main.cpp, and a program/ subfolder, are left to the folder's own
# executables.
function(velmora_layer target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$|/program/")
  if(NOT sources)
    return()  # a layer whose first files are not written yet
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  velmora_unity(${target} ${sources})
  list(FILTER sources INCLUDE REGEX "\\.h$")
  set_property(GLOBAL APPEND PROPERTY VELMORA_HEADERS ${sources})
  set_property(GLOBAL APPEND PROPERTY VELMORA_LAYERS ${target})
endfunction()

# The PATH Debian gives a user who is not root.
set(VELMORA_USER_PATH "/usr/local/bin:/usr/bin:/bin")

# velmora_test_timeout(<test> <measured seconds>)
# A test that hangs fails by its name rather than waiting for CI's own
# limit: ctest ends it past four times the seconds it took in the default
# configuration on two loaded cores (taskset -c 0,1 with six busy loops on
# them, as tests/desktop/under_strain.sh --cores 0-1 --load 6 runs it), a
# minute at least. Unoptimised libraries (./do --debug) and the sanitizers slow every test:
# twice and three times that.
# The test's own waits stop earlier: VELMORA_TEST_TIME_LIMIT, in its
# environment, gives the seconds it may spend before it must give up (the
# waits of tests/support/progress_wait.h, the machine tests' through
# test_guard.sh), leaving a fifth of the limit, 25 s at least, for its
# ending (the machine tests' guard takes up to 20 s): a test that hangs
# fails naming what it waited for, not as ctest's "Timeout". Set the
# test's ENVIRONMENT before calling this.
function(velmora_test_timeout test measured)
  set(factor 4)
  if(VELMORA_SANITIZE OR VELMORA_FUZZ)
    set(factor 12)
  elseif(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(factor 8)
  endif()
  math(EXPR seconds "${measured} * ${factor}")
  # A test of seconds varies by more than that with the machine's load.
  if(seconds LESS 60)
    set(seconds 60)
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
  math(EXPR ending "${seconds} / 5")
  if(ending LESS 25)
    set(ending 25)
  endif()
  math(EXPR own "${seconds} - ${ending}")
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT VELMORA_TEST_TIME_LIMIT=${own})
endfunction()

# velmora_tests(<target> DIR <folder> MEASURED <seconds> [GUI] [DESKTOP] DEPS <libs...>)
# One test program per layer: every .cpp of the folder, run by ctest.
# GUI gives the program one QApplication for all its tests. DESKTOP runs it
# on an X server of its own with a window manager (label "desktop") instead
# of Qt's offscreen platform. MEASURED: its run on two loaded cores
# (velmora_test_timeout).
function(velmora_tests target)
  cmake_parse_arguments(ARG "GUI;DESKTOP" "DIR;MEASURED" "DEPS" ${ARGN})
  if(NOT ARG_MEASURED)
    message(FATAL_ERROR "velmora_tests(${target}): MEASURED <seconds> gives its time limit")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  if(ARG_GUI)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/gui_environment.cpp
                        ${PROJECT_SOURCE_DIR}/tests/support/key_input.cpp
                        ${PROJECT_SOURCE_DIR}/tests/support/paste_input.cpp
                        ${PROJECT_SOURCE_DIR}/tests/support/pdf_tools.cpp)
  endif()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep} AND dep MATCHES "^velmora_")
      return()  # the layer under test is not there yet
    endif()
  endforeach()
  list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/progress_wait.cpp
                      ${PROJECT_SOURCE_DIR}/tests/support/test_folders.cpp)
  add_executable(${target} ${sources})
  # Test code does little work and compiles at half the cost unoptimised;
  # the libraries under test keep their optimisation.
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS} $<$<CONFIG:RelWithDebInfo>:-O0>)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  set_property(TARGET ${target} PROPERTY VELMORA_TEST_FOLDER ${ARG_DIR})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  velmora_unity(${target} ${sources})
  # A settings folder and a temporary folder per test program and checkout:
  # pictures and files the tests leave there do not meet another checkout's
  # run. A program run by hand takes them too (test_folders.cpp).
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${target}-config)
  set(temporary ${CMAKE_CURRENT_BINARY_DIR}/${target}-tmp)
  file(MAKE_DIRECTORY ${temporary})
  target_compile_definitions(${target} PRIVATE VELMORA_TEST_CONFIG_DIR="${config}"
                                               VELMORA_TEST_TEMP_DIR="${temporary}")
  # A normal user's PATH, whoever runs the tests: a program the tests find
  # only on root's PATH (Debian's /usr/sbin) fails for the user, and here.
  set(environment "VELMORA_CONFIG_DIR=${config};TMPDIR=${temporary};PATH=${VELMORA_USER_PATH}")
  if(ARG_DESKTOP)
    add_test(NAME ${target} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/desktop/run_on_x_server.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES LABELS desktop ENVIRONMENT "${environment}")
  else()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${environment}")
  endif()
  velmora_test_timeout(${target} ${ARG_MEASURED})
endfunction()

# velmora_report_templates(<target> <folder>)
# The delivered report templates written into folder by the application's
# tool, anew whenever the tool changes (they are delivered files, not user
# data). Qt keeps runtime files in the session's runtime folder; a build
# without one (a console, CI) would leave /tmp/runtime-<user> behind, so the
# tool gets a folder of the build's own.
function(velmora_report_templates target folder)
  add_custom_command(
    OUTPUT ${folder}/.written
    COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/tools/runtime
            $<TARGET_FILE:make_report_templates> ${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${folder}/.written
    DEPENDS make_report_templates
    COMMENT "Writing the report templates into ${folder}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${folder}/.written)
endfunction()

# velmora_program_folder_of_its_own(<test target>)
# A test program of the application's windows runs from a folder of its own
# (<target>-program), with its own copy of the delivered templates: what
# its tests write beside the program (a damaged template, an export, a
# backup) never reaches the program's folder, where a user's data lives.
function(velmora_program_folder_of_its_own target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-program)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  velmora_report_templates(${target}_templates ${folder}/rep)
  add_dependencies(${target} ${target}_templates)
endfunction()
