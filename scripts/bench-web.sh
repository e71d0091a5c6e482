#!/usr/bin/env bash
# The browser build's budgets beside their figures: times the native release build's gameplay frames, then
# opens the budget page (build/web/bench.html) in headless Chromium and prints what it reports: the sizes,
# the first frame, the first menu frame, and the gameplay frame's game-side time against the native one's
# (tests/web/bench.mjs). Opened in any browser from ./play --web, the page shows the browser's own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh >/dev/null
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target haulroute -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node tests/web/bench.mjs build/release/app/haulroute
