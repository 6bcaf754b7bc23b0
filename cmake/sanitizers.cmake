# The address and undefined-behaviour sanitizers for every target, and the
# coverage libFuzzer needs. Each such build lives in a folder of its own
# (./do sanitize: build-asan/, ./do fuzz: build-fuzz/), never in build/.
option(VELMORA_SANITIZE "Build everything with the address and undefined-behaviour sanitizers" OFF)
option(VELMORA_FUZZ "Build the fuzz targets in fuzz/ (clang; implies VELMORA_SANITIZE)" OFF)

if(VELMORA_SANITIZE OR VELMORA_FUZZ)
  # Any report ends the program, so that a test or fuzz run cannot pass over it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELMORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)  # libFuzzer's coverage in every library
endif()
