# QUIBLY_FUZZ: a build of the libraries and the libFuzzer programs of fuzz/
# only, made with clang under AddressSanitizer and UBSan (the Checked type).
# tools/fuzz (`./quibly fuzz`) configures it in build/fuzz; the normal build
# leaves it off and only compiles the targets' bodies for their replay test.
option(QUIBLY_FUZZ "Build the libFuzzer programs of fuzz/ (clang) instead of the tools and tests" OFF)
if(QUIBLY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUIBLY_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Checked")
    message(FATAL_ERROR "QUIBLY_FUZZ needs the Checked build type (the sanitizers)")
  endif()
  # Coverage feedback for every library; the programs link libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_options(-fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/sanitizer-ignorelist.txt)
endif()
