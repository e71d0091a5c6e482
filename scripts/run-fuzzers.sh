#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a while on top of its seed corpus in tests/fuzz/<name>/.
# Usage: scripts/run-fuzzers.sh [seconds per target, default 30; 0 runs each seed once and stops]
# The corpora are copied to a scratch folder first, so the inputs a run discovers never land in the tree.
# Fails when a target crashes, leaks, trips a sanitizer or a check; the input that did it is kept in
# build/fuzz/findings/<name>/ and belongs, inline, in a regression test of the module's normal test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
if ! [[ "$seconds" =~ ^(0|[1-9][0-9]*)$ ]]; then
  echo "run-fuzzers: the time per target must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi

# clang and its runtime libraries (libFuzzer, the sanitizers) come on top of the normal build's packages.
bash scripts/install-deps.sh clang libclang-rt-dev

jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

build=build/fuzz
findings="$build/findings"
work="$(mktemp -d "${TMPDIR:-/tmp}/haulroute-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT

mapfile -t targets <"$build/fuzz/targets.txt"
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzzers: no fuzz targets were built" >&2
  exit 1
fi

if [ "$seconds" -eq 0 ]; then
  length=(-runs=0)
else
  length=(-max_total_time="$seconds")
fi

# The targets run side by side, one process each; every one gets its own copy of its corpus.
pids=()
names=()
for name in "${targets[@]}"; do
  target="$build/fuzz/fuzz_$name"
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  if [ -d "tests/fuzz/$name" ]; then
    cp -R "tests/fuzz/$name/." "$work/$name/corpus/"
  else
    echo "run-fuzzers: $name has no seed corpus in tests/fuzz/$name/; starting from nothing" >&2
  fi
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$target" "${length[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$name/artifacts/" "$work/$name/corpus" >"$work/$name/log" 2>&1 &
  pids+=("$!")
  names+=("$name")
done

for corpus in tests/fuzz/*/; do
  name="$(basename "$corpus")"
  if ! printf '%s\n' "${targets[@]}" | grep -qxF "$name"; then
    echo "run-fuzzers: tests/fuzz/$name has no target in this build (yet); skipped"
  fi
done

failed=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)"
    echo "run-fuzzers: $name: no findings (${runs:-?} runs in ${seconds}s)"
  else
    failed=1
    rm -rf "$findings/$name"
    mkdir -p "$findings/$name"
    cp -R "$work/$name/artifacts/." "$findings/$name/"
    cp "$work/$name/log" "$findings/$name/log"
    echo "run-fuzzers: $name FAILED; the input and the log are in $findings/$name/" >&2
    tail -n 40 "$work/$name/log" >&2
  fi
done
exit "$failed"
