#!/usr/bin/env bash
# The browser build's budgets beside their figures (tests/web/bench.mjs): sizes, the first frame, and the
# gameplay frame's game-side time against the native release build's, measured side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh >/dev/null
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target haulroute -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node tests/web/bench.mjs build/release/app/haulroute
