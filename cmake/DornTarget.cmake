# Helpers that give every target of ours the same warnings, reproducibility flags and visibility.

# Warnings as errors and no floating-point contraction (same bytes on every machine).
function(dorn_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -ffp-contract=off)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A shared library of ours: only symbols marked DORN_EXPORT are visible.
function(dorn_shared_library target)
  add_library(${target} SHARED ${ARGN})
  dorn_target(${target})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A static, position-independent library of ours that other deliverables link in.
function(dorn_static_library target)
  add_library(${target} STATIC ${ARGN})
  dorn_target(${target})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# An executable of ours in build/<folder>, linked against `libs`.
function(dorn_program name folder sources libs)
  add_executable(${name} ${sources})
  dorn_target(${name})
  target_link_libraries(${name} PRIVATE ${libs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder})
endfunction()

# A GoogleTest executable registered with CTest, one CTest entry per test case. Tests run in
# build/tests (so the build tree is "..") with DORN_SOURCE_DIR naming the source tree.
#   dorn_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(dorn_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  dorn_program(${name} tests "${T_SOURCES}" "${T_LIBS};GTest::gtest;GTest::gtest_main")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "DORN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A Google Benchmark executable (not run by the test suite).
function(dorn_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  dorn_program(${name} bench "${B_SOURCES}"
               "${B_LIBS};benchmark::benchmark;benchmark::benchmark_main")
endfunction()

# A libFuzzer target (only in a clang build configured with -DDORN_FUZZ=ON). The script
# scripts/fuzz.sh builds the `fuzzers` target and runs each one for a bounded time.
#   dorn_fuzz(name SOURCES fuzz_x.cpp LIBS lib1)
function(dorn_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  # A build narrowed by DORN_AREAS leaves out the fuzz targets whose libraries it does not build.
  foreach(lib IN LISTS F_LIBS)
    if(NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  dorn_program(${name} fuzz "${F_SOURCES}" "${F_LIBS}")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()
