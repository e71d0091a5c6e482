#!/usr/bin/env bash
# The browser build played in headless Chromium (tests/web/, node's test runner with puppeteer-core).
# Installs what it needs (scripts/install-web.sh, npm ci), builds build/web/, then runs the tests.
#
# Where emscripten, Chromium or puppeteer-core cannot be installed (no root and no sudo, no registry) the
# tests are skipped with the reason; with CI=true that is a failure instead, since CI machines can install
# them and the tests must run there.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  if [ "${CI:-}" = true ]; then
    echo "test-web: $* (CI must run the browser tests)" >&2
    exit 1
  fi
  echo "test-web: skipped: $*"
  exit 0
}

libs="$(bash scripts/install-web.sh | tail -n 1)" ||
  skip "emscripten, chromium or the browser build's libraries cannot be installed here (scripts/install-web.sh)"
command -v chromium >/dev/null 2>&1 || [ -n "${CHROMIUM:-}" ] || skip "no chromium on PATH (set CHROMIUM)"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  skip "puppeteer-core cannot be installed from npm (tests/web/package-lock.json)"

jobs="$(nproc 2>/dev/null || echo 2)"
HR_WEB_LIBS="$libs" cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "test-web: $(du -b build/web/haulroute.wasm | cut -f1) bytes of WebAssembly, $(cat build/web/haulroute.{html,js,wasm,data} | wc -c) bytes in all"

cd tests/web
node --test
