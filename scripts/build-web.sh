#!/usr/bin/env bash
# Builds the browser build into build/web/ (haulroute.html, .js, .wasm, .data): installs emscripten and
# builds its libraries first when needed (scripts/install-web.sh). Prints nothing but errors and the
# build's own lines; exits non-zero when something is missing or the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
libs="$(bash scripts/install-web.sh | tail -n 1)"
jobs="$(nproc 2>/dev/null || echo 2)"
HR_WEB_LIBS="$libs" cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
