#!/usr/bin/env bash
# Checks that the C++ files git tracks (or the files named) are formatted as .clang-format says, and names
# those that are not with the command that formats them. Installs clang-format when it is missing.
# Usage: scripts/check-format.sh [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  bash scripts/install-deps.sh clang-format
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc')
fi

# clang-format names each file that it would change in a "code should be clang-formatted" line; each batch
# keeps only those names, so the batches running side by side do not mix their lines.
batch='clang-format --style=file --dry-run --Werror "$@" 2>&1 |
       sed -nE "s/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p" | sort -u'
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -r -P4 -n 25 sh -c "$batch" check-format |
                           sort -u)

if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}"
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files are not formatted; to format them, run:" >&2
  echo "  clang-format -i ${unformatted[*]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
