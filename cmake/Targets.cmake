# quibly_library(NAME DIR [DEPS ...]): a static library of every .cpp under DIR.
# New files are picked up without editing any CMakeLists.
function(quibly_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Classes)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# quibly_test(NAME DIR [DEPS ...]): one GoogleTest executable of every .cpp under DIR.
# The ThreadSanitizer build makes only the programs of QUIBLY_TSAN_TESTS.
function(quibly_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs OR (QUIBLY_TSAN AND NOT name IN_LIST QUIBLY_TSAN_TESTS))
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} quibly_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUIBLY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUIBLY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(QUIBLY_TSAN)
    set(environment "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
    add_dependencies(tsan_tests ${name})
  else()
    set(environment "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${environment}")
endfunction()
include(GoogleTest)
