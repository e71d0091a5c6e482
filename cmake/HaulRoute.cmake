# Shared helpers for the module libraries, test binaries and benchmarks.

set(HR_ROOT "${CMAKE_SOURCE_DIR}")

function(hr_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(HR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# hr_target(<target> LIBRARY|EXECUTABLE SOURCES ... [DEPS ...]): a static library (sources root and
# dependencies passed on to its users) or a program, with the project's warnings. Without sources nothing is
# made, so a folder can exist before its code.
function(hr_target target kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${target}: no sources yet, skipped")
    return()
  endif()
  if(kind STREQUAL "LIBRARY")
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC "${HR_ROOT}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_executable(${target} ${ARG_SOURCES})
    target_include_directories(${target} PRIVATE "${HR_ROOT}")
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  endif()
  hr_apply_warnings(${target})
endfunction()

# hr_module(<name> SOURCES ... [DEPS ...]) -> static library hr_<name>
function(hr_module name)
  hr_target(hr_${name} LIBRARY ${ARGN})
endfunction()

# hr_game_module(<folder> SOURCES ... [DEPS ...]) -> static library game_<folder>
function(hr_game_module name)
  hr_target(game_${name} LIBRARY ${ARGN})
endfunction()

# hr_test(<module> SOURCES ... [DEPS ...]) -> one test binary per module
function(hr_test name)
  hr_target(test_${name} EXECUTABLE ${ARGN})
  if(TARGET test_${name})
    target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "HR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  endif()
endfunction()

# hr_bench(<name> SOURCES ... [DEPS ...]) -> bench_<name>
function(hr_bench name)
  hr_target(bench_${name} EXECUTABLE ${ARGN})
  if(TARGET bench_${name})
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()
