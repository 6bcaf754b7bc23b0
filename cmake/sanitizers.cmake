# The address and undefined-behaviour sanitizers for every target, and the
# coverage libFuzzer needs. Each such build lives in a folder of its own
# (./do sanitize: build-asan/, ./do fuzz: build-fuzz/), never in build/.
option(VELMORA_SANITIZE "Build everything with the address and undefined-behaviour sanitizers" OFF)
option(VELMORA_FUZZ "Build the fuzz targets in fuzz/ (clang; implies VELMORA_SANITIZE)" OFF)

if(VELMORA_SANITIZE OR VELMORA_FUZZ)
  # Any report ends the program, so that a test or fuzz run cannot pass over it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # With clang both builds also carry libFuzzer's coverage: their compile
  # lines are then the same, and the compiler cache serves one from the other.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
