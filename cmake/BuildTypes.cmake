# Two configurations: Checked (Debug with AddressSanitizer and UBSan, what the tests run under)
# and Release (playing and benchmarks).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Checked CACHE STRING "Checked or Release" FORCE)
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
