# Three configurations: Checked (Debug with AddressSanitizer and UBSan, what the tests run
# under), Release (playing and benchmarks) and Tsan (ThreadSanitizer with the checked build's
# assertions, for the programs with threaded tests: `./quibly test --tsan`).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Checked CACHE STRING "Checked, Release or Tsan" FORCE)
endif()

set(QUIBLY_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(CMAKE_CXX_FLAGS_CHECKED "-O1 -g")
set(CMAKE_C_FLAGS_CHECKED "-O1 -g")
set(CMAKE_EXE_LINKER_FLAGS_CHECKED "")
set(CMAKE_SHARED_LINKER_FLAGS_CHECKED "")

add_compile_options(-Wall -Wextra)
if(CMAKE_BUILD_TYPE STREQUAL "Checked")
  add_compile_options(${QUIBLY_SANITIZE_FLAGS})
  add_link_options(${QUIBLY_SANITIZE_FLAGS})
  add_compile_definitions(QUIBLY_CHECKED=1)
endif()

set(QUIBLY_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
set(CMAKE_CXX_FLAGS_TSAN "-O1 -g")
set(CMAKE_C_FLAGS_TSAN "-O1 -g")
set(CMAKE_EXE_LINKER_FLAGS_TSAN "")
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "")
if(CMAKE_BUILD_TYPE STREQUAL "Tsan")
  set(QUIBLY_TSAN ON)
  add_compile_options(${QUIBLY_TSAN_FLAGS})
  add_link_options(${QUIBLY_TSAN_FLAGS})
  add_compile_definitions(QUIBLY_CHECKED=1)
endif()
