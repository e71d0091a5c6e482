# The page: haulroute.html with its .js, .wasm and .data (the font and the level files) at the top of the
# build folder, so build/web/ can be served as it is.
target_sources(haulroute PRIVATE "${HR_ROOT}/app/BrowserLoop.cpp")
# EM_ASM's JavaScript names its arguments $0, $1...
set_source_files_properties("${HR_ROOT}/app/BrowserLoop.cpp" PROPERTIES
                            COMPILE_OPTIONS "-Wno-dollar-in-identifier-extension;-Wno-gnu-zero-variadic-macro-arguments")
# The toolchain's compiler (clang 14) crashes splitting one of the ads manager's coroutines at -O2 and above
# when exceptions are WebAssembly's; that file is no hot path.
set_source_files_properties("${HR_ROOT}/ads/AdmobManager.cpp" DIRECTORY "${HR_ROOT}/ads" PROPERTIES
                            COMPILE_OPTIONS "-Os")
set_target_properties(haulroute PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The font at the path the desktop build reads it from; the levels where content/ looks in the browser.
set(hr_web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS "${hr_web_font}")
  message(FATAL_ERROR "${hr_web_font} is missing: run scripts/install-deps.sh")
endif()

target_link_options(haulroute PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web -sMINIFY_HTML=0
  "-sEXPORTED_FUNCTIONS=_main,_hr_console,_hr_tilt,_hr_page_hidden"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  # The runtime's functions SDL's JavaScript calls (read from a file: their names start with '$').
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${HR_ROOT}/web/library-functions.json"
  "SHELL:--shell-file ${HR_ROOT}/web/shell.html"
  "SHELL:--pre-js ${HR_ROOT}/web/page.js"
  "SHELL:--preload-file ${hr_web_font}@${hr_web_font}"
  "SHELL:--preload-file ${HR_ROOT}/content/levels@${HR_WEB_LEVELS_DIR}")
set_property(TARGET haulroute APPEND PROPERTY LINK_DEPENDS
             "${HR_ROOT}/web/shell.html" "${HR_ROOT}/web/page.js"
             "${HR_ROOT}/web/library-functions.json")
