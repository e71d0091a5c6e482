# Shared helpers for the module libraries, test binaries and benchmarks.

set(HR_ROOT "${CMAKE_SOURCE_DIR}")

function(hr_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(HR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# hr_module(<name> SOURCES ... [DEPS ...]) -> static library hr_<name>
function(hr_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "hr_${name}: no sources yet, skipped")
    return()
  endif()
  add_library(hr_${name} STATIC ${ARG_SOURCES})
  target_include_directories(hr_${name} PUBLIC "${HR_ROOT}")
  target_link_libraries(hr_${name} PUBLIC ${ARG_DEPS})
  hr_apply_warnings(hr_${name})
endfunction()

# hr_test(<module> SOURCES ... [DEPS ...]) -> one test binary per module
function(hr_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "test_${name}: no sources yet, skipped")
    return()
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE "${HR_ROOT}")
  hr_apply_warnings(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "HR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# hr_bench(<name> SOURCES ... [DEPS ...]) -> bench_<name>
function(hr_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "bench_${name}: no sources yet, skipped")
    return()
  endif()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE "${HR_ROOT}")
  hr_apply_warnings(bench_${name})
endfunction()

# hr_game_module(<folder> SOURCES ... [DEPS ...]) -> static library game_<folder>
function(hr_game_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "game_${name}: no sources yet, skipped")
    return()
  endif()
  add_library(game_${name} STATIC ${ARG_SOURCES})
  target_include_directories(game_${name} PUBLIC "${HR_ROOT}")
  target_link_libraries(game_${name} PUBLIC ${ARG_DEPS})
  hr_apply_warnings(game_${name})
endfunction()
