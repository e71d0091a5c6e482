# Run at every build (cmake -P): writes OUT, the source of engine::build_id(), when the id changed. The id
# is the project's version and the commit of the source tree, "+dirty" when the tree has changes; without
# git it is the version alone. Builds of one tree (debug, release, sanitizers) share it.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
set(id "${VERSION}")
if(NOT failed AND commit)
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(id "${VERSION}-${commit}")
  if(changes)
    string(APPEND id "+dirty")
  endif()
endif()
set(text "// Written by cmake/BuildId.cmake at build time.\n#include \"platform/replay/BuildId.h\"\n\nnamespace engine {\nconst char* build_id() { return \"${id}\"; }\n}  // namespace engine\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
