# The browser build (Emscripten): the libraries the desktop build finds as Debian packages, as targets of the
# same names.
#
# Bullet and SDL2 come built for WebAssembly from scripts/install-web.sh (HR_WEB_LIBS, or the folder that
# script reports). GLM, nlohmann-json, fmt (header-only), CLI11 and stb are header libraries: their Debian
# headers are linked into a folder of their own under the build tree, so the compiler sees them without the
# rest of the system's include folder (whose C library headers are not the browser's).

if(NOT HR_WEB_LIBS)
  execute_process(COMMAND bash "${HR_ROOT}/scripts/install-web.sh" --print
                  OUTPUT_VARIABLE HR_WEB_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT HR_WEB_LIBS OR NOT EXISTS "${HR_WEB_LIBS}/lib/libSDL2.a" OR NOT EXISTS "${HR_WEB_LIBS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "the browser build needs Bullet and SDL2 built for WebAssembly: run scripts/install-web.sh "
                      "(or set HR_WEB_LIBS to the folder it printed)")
endif()
set(HR_WEB_LIBS "${HR_WEB_LIBS}" CACHE PATH "Bullet and SDL2 built for WebAssembly" FORCE)
message(STATUS "browser libraries: ${HR_WEB_LIBS}")

set(hr_web_headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${hr_web_headers}")
foreach(folder glm nlohmann fmt CLI stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps.sh")
  endif()
  if(NOT EXISTS "${hr_web_headers}/${folder}")
    file(CREATE_LINK "/usr/include/${folder}" "${hr_web_headers}/${folder}" SYMBOLIC)
  endif()
endforeach()

# The project's C++20 coroutines through the toolchain's experimental header (web/include/coroutine, on
# purpose, so its deprecation notice is off), and C++ exceptions (the game reports storage and level errors
# with them) as WebAssembly's own: they cost nothing until one is thrown, where the JavaScript kind goes
# out to JavaScript and back around every call that may throw. Warnings are errors here as in the desktop
# builds when CI is set.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(SYSTEM "${HR_ROOT}/web/include")

function(hr_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  endif()
endfunction()

hr_web_interface(glm::glm INCLUDES "${hr_web_headers}" DEFINES GLM_FORCE_SILENT_WARNINGS)
hr_web_interface(nlohmann_json::nlohmann_json INCLUDES "${hr_web_headers}")
hr_web_interface(fmt::fmt INCLUDES "${hr_web_headers}" DEFINES FMT_HEADER_ONLY)
hr_web_interface(CLI11::CLI11 INCLUDES "${hr_web_headers}")
hr_web_interface(PkgConfig::BULLET INCLUDES "${HR_WEB_LIBS}/include/bullet"
                 LIBS "${HR_WEB_LIBS}/lib/libBulletDynamics.a;${HR_WEB_LIBS}/lib/libBulletCollision.a;${HR_WEB_LIBS}/lib/libLinearMath.a")
hr_web_interface(SDL2::SDL2 INCLUDES "${HR_WEB_LIBS}/include;${HR_WEB_LIBS}/include/SDL2"
                 LIBS "${HR_WEB_LIBS}/lib/libSDL2.a")
# WebGL 2 is the browser's OpenGL ES 3.0; Emscripten's own GL and EGL libraries stand behind these.
hr_web_interface(PkgConfig::GLES INCLUDES "${hr_web_headers}" LIBS "-lGL")
hr_web_interface(PkgConfig::EGL LIBS "-lEGL")
include_directories(SYSTEM "${hr_web_headers}")
set(HR_WEB_LEVELS_DIR "/game/levels")

# Debian's emscripten runs its JavaScript tools on the machine's node, which may be another node than
# Debian's; its parser (node-acorn) is where Debian keeps node modules.
if(EXISTS /usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()

# The budget page beside the game (bench.html, scripts/bench-web.sh) and the frames it times.
configure_file("${HR_ROOT}/web/bench.html" "${CMAKE_BINARY_DIR}/bench.html" COPYONLY)
configure_file("${HR_ROOT}/web/bench-steps.json" "${CMAKE_BINARY_DIR}/bench-steps.json" COPYONLY)
