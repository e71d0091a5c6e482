# Runs one console script against the game from a fresh data folder.
#   cmake -DHAULROUTE=<program> -DSCRIPT=<file.hrs> -DDATA_DIR=<folder> -P RunScript.cmake
#
# Passes when the program exits with 0, no command was refused, and every check line holds. A check line is a
# comment of the form `#> TEXT`: the answer to the command before it must contain TEXT. The console itself
# skips these lines like any comment; they let a script check answers `expect` cannot reach, such as stored
# preferences and analytics events. A comment `#! OPTIONS` adds program options (e.g. `#! --fps 10` for a
# script that waits out a long timer).
cmake_minimum_required(VERSION 3.25)
foreach(var HAULROUTE SCRIPT DATA_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunScript.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS "${SCRIPT}" option_lines REGEX "^#! ")
set(options "")
foreach(line IN LISTS option_lines)
  string(SUBSTRING "${line}" 3 -1 line)
  separate_arguments(words UNIX_COMMAND "${line}")
  list(APPEND options ${words})
endforeach()

file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
execute_process(COMMAND "${HAULROUTE}" --headless --data-dir "${DATA_DIR}" --script "${SCRIPT}" ${options}
                RESULT_VARIABLE result OUTPUT_VARIABLE answers ERROR_VARIABLE errors)
file(WRITE "${DATA_DIR}/answers.jsonl" "${answers}")
set(report "--- answers (also in ${DATA_DIR}/answers.jsonl)\n${answers}\n--- standard error\n${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} exited with ${result}\n${report}")
endif()
if(answers MATCHES "\"ok\":false")
  message(FATAL_ERROR "${SCRIPT}: a command was refused\n${report}")
endif()

# CMake lists split at semicolons (except inside square brackets); hide both while splitting at line breaks.
function(split_lines text out)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(restore_line text out)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

split_lines("${answers}" answer_lines)
file(READ "${SCRIPT}" script_text)
split_lines("${script_text}" script_lines)

set(command_count 0)
set(line_number 0)
foreach(line IN LISTS script_lines)
  math(EXPR line_number "${line_number} + 1")
  restore_line("${line}" line)
  if(line MATCHES "^[ \t]*#>[ \t]?(.*)$")
    set(wanted "${CMAKE_MATCH_1}")
    if(command_count EQUAL 0)
      message(FATAL_ERROR "${SCRIPT}:${line_number}: a check line before any command")
    endif()
    math(EXPR index "${command_count} - 1")
    list(GET answer_lines ${index} answer)
    restore_line("${answer}" answer)
    string(FIND "${answer}" "${wanted}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${SCRIPT}:${line_number}: the answer\n  ${answer}\ndoes not contain\n  ${wanted}")
    endif()
  elseif(line MATCHES "^[ \t]*[^# \t\r]")
    math(EXPR command_count "${command_count} + 1")
  endif()
endforeach()
