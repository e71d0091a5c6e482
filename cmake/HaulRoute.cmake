# Shared helpers for the module libraries, test binaries and benchmarks.

set(HR_ROOT "${CMAKE_SOURCE_DIR}")
set(HR_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include-roots")

# Include folders per target. A target compiles against an include root of its own in the build tree,
# include-roots/<target>/, holding links to the source folders of its own module and of the modules it links,
# directly or through them. Include lines keep their form ("platform/core/Handle.h"), and one that names a
# module the target does not depend on fails to compile. Tests, benchmarks and fuzz targets also see the
# whole of tests/ for the harness and the helpers the test folders share.

# hr_include_root(<target> <folder>): the target compiles the module in <folder> (relative to the root).
function(hr_include_root target folder)
  set_property(TARGET ${target} PROPERTY HR_FOLDER "${folder}")
  set_property(GLOBAL APPEND PROPERTY HR_ROOTED_TARGETS ${target})
endfunction()

# The folders whose headers the users of <target> see through it: its own and those it passes on.
function(hr_folders_passed_on target out)
  get_property(cached TARGET ${target} PROPERTY HR_PASSED_ON SET)
  if(cached)
    get_property(folders TARGET ${target} PROPERTY HR_PASSED_ON)
    set(${out} "${folders}" PARENT_SCOPE)
    return()
  endif()
  get_property(folders TARGET ${target} PROPERTY HR_FOLDER)
  get_property(deps TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES)
  hr_folders_of_links("${deps}" more)
  list(APPEND folders ${more})
  list(REMOVE_DUPLICATES folders)
  set_property(TARGET ${target} PROPERTY HR_PASSED_ON "${folders}")
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# The folders that the project's own targets among LINKS pass on to whatever links them.
function(hr_folders_of_links links out)
  set(folders "")
  foreach(dep ${links})
    if(TARGET ${dep})
      get_property(rooted TARGET ${dep} PROPERTY HR_FOLDER SET)
      if(rooted)
        hr_folders_passed_on(${dep} more)
        list(APPEND folders ${more})
      endif()
    endif()
  endforeach()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# Builds every registered target's include root; called once, after all targets exist.
function(hr_make_include_roots)
  file(REMOVE_RECURSE "${HR_INCLUDE_ROOTS}")
  get_property(targets GLOBAL PROPERTY HR_ROOTED_TARGETS)
  foreach(target ${targets})
    get_property(folders TARGET ${target} PROPERTY HR_FOLDER)
    if(folders MATCHES "^(tests|bench|fuzz)(/|$)")
      list(APPEND folders tests)
    endif()
    get_property(deps TARGET ${target} PROPERTY LINK_LIBRARIES)
    hr_folders_of_links("${deps}" more)
    list(APPEND folders ${more})
    list(REMOVE_DUPLICATES folders)
    set(root "${HR_INCLUDE_ROOTS}/${target}")
    foreach(folder ${folders})
      # A folder inside one that is linked already (app/autopilot in app) comes with it.
      set(covered FALSE)
      foreach(other ${folders})
        string(FIND "${folder}" "${other}/" at)
        if(at EQUAL 0)
          set(covered TRUE)
        endif()
      endforeach()
      if(NOT covered)
        get_filename_component(parent "${root}/${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${HR_ROOT}/${folder}" "${root}/${folder}" SYMBOLIC)
      endif()
    endforeach()
    target_include_directories(${target} PRIVATE "${root}")
    # Debug information and __FILE__ name the headers by their place in the source tree.
    target_compile_options(${target} PRIVATE "-ffile-prefix-map=${root}/=${HR_ROOT}/")
  endforeach()
endfunction()

function(hr_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(HR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# hr_target(<target> LIBRARY|EXECUTABLE SOURCES ... [DEPS ...]): a static library (dependencies passed on
# to its users) or a program, with the project's warnings and the include root of its folder. A module without
# sources is a configure error: a game built without one of its parts would not say so.
function(hr_target target kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${target}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(kind STREQUAL "LIBRARY")
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH folder "${HR_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
  hr_include_root(${target} "${folder}")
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
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "HR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# hr_bench(<name> SOURCES ... [DEPS ...]) -> bench_<name>
function(hr_bench name)
  hr_target(bench_${name} EXECUTABLE ${ARGN})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark)
endfunction()
