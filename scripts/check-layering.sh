#!/usr/bin/env bash
# Checks that the include lines of the C++ files point down the layers, and names each one that does not.
# Usage: scripts/check-layering.sh [ROOT]     (ROOT: the tree to check; the repository by default)
#
# The layers, bottom up. A file may include its own folder's headers and those of the folders its own may see:
#   platform/<module>   the platform modules listed before it in `platform` below
#   game folders        the platform, and the game folders listed before it in `game` below
#   content             the platform and the game folders
#   presenter           the platform
#   app/autopilot       the platform and the game folders
#   app                 all of the above
#   tests, bench, fuzz  everything
# An include whose first folder is not in the tree (a library's "fmt/format.h") is not looked at. A folder
# with C++ files that has no layer here, or an include of one, is reported too: give it a place in the lists.
set -euo pipefail

platform=(platform/math platform/core platform/storage platform/prefs platform/physics platform/vehicle
          platform/render platform/ui platform/input platform/audio platform/sdk platform/replay)
game=(services ads effects shop dialogs gameplay frontend behaviours)

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# The folder (module) a path in the tree belongs to, in REPLY.
module_of() {
  local path="$1"
  case "$path" in
    platform/*/*) path="${path#platform/}"; REPLY="platform/${path%%/*}" ;;
    app/autopilot/*) REPLY=app/autopilot ;;
    */*) REPLY="${path%%/*}" ;;
    *) REPLY="" ;;
  esac
}

# Position of $1 in the list that follows, in REPLY (-1 when it is not there).
position() {
  local name="$1" i=0 item
  shift
  for item in "$@"; do
    if [ "$item" = "$name" ]; then REPLY=$i; return; fi
    i=$((i + 1))
  done
  REPLY=-1
}

known() {
  position "$1" "${platform[@]}"; [ "$REPLY" -ge 0 ] && return 0
  position "$1" "${game[@]}"; [ "$REPLY" -ge 0 ] && return 0
  case "$1" in content | presenter | app | app/autopilot | tests | bench | fuzz) return 0 ;; esac
  return 1
}

# Whether a file of folder $1 may include a header of folder $2.
may_include() {
  local from="$1" to="$2" from_at to_at
  [ "$from" = "$to" ] && return 0
  position "$to" "${platform[@]}"; local to_platform=$REPLY
  position "$to" "${game[@]}"; local to_game=$REPLY
  position "$from" "${platform[@]}"; from_at=$REPLY
  if [ "$from_at" -ge 0 ]; then [ "$to_platform" -ge 0 ] && [ "$to_platform" -lt "$from_at" ]; return; fi
  position "$from" "${game[@]}"; from_at=$REPLY
  if [ "$from_at" -ge 0 ]; then
    [ "$to_platform" -ge 0 ] || { [ "$to_game" -ge 0 ] && [ "$to_game" -lt "$from_at" ]; }
    return
  fi
  case "$from" in
    content | app/autopilot) [ "$to_platform" -ge 0 ] || [ "$to_game" -ge 0 ] ;;
    presenter) [ "$to_platform" -ge 0 ] ;;
    app) [ "$to_platform" -ge 0 ] || [ "$to_game" -ge 0 ] ||
           [ "$to" = content ] || [ "$to" = presenter ] || [ "$to" = app/autopilot ] ;;
    tests | bench | fuzz) known "$to" ;;
    *) return 1 ;;
  esac
}

mapfile -t files < <(find . \( -path './build*' -o -path './.*' \) -prune -o -type f \
                       \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print |
                     sed 's|^\./||' | sort)

failures=0
declare -A unplaced=()
for file in "${files[@]}"; do
  module_of "$file"; folder="$REPLY"
  if [ -n "$folder" ] && [ -z "${unplaced[$folder]:-}" ] && ! known "$folder"; then
    echo "$file: the folder $folder/ has no layer in scripts/check-layering.sh"
    unplaced[$folder]=1
    failures=$((failures + 1))
  fi
done

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'
while IFS=: read -r file line text; do
  module_of "$file"; from="$REPLY"
  [ -z "$from" ] || [ -n "${unplaced[$from]:-}" ] && continue
  [[ "$text" =~ $include ]] || continue
  header="${BASH_REMATCH[1]}"
  module_of "$header"; to="$REPLY"
  [ -z "$to" ] && continue
  [ -d "${header%%/*}" ] || continue
  if ! known "$to"; then
    echo "$file:$line: includes \"$header\": the folder $to/ has no layer in scripts/check-layering.sh"
    failures=$((failures + 1))
  elif ! may_include "$from" "$to"; then
    echo "$file:$line: includes \"$header\": $from/ may not include $to/"
    failures=$((failures + 1))
  fi
done < <([ ${#files[@]} -eq 0 ] || grep -H -n -E "$include" "${files[@]}" || true)

if [ "$failures" -gt 0 ]; then
  echo "check-layering: $failures include(s) against the layers (listed at the top of scripts/check-layering.sh)" >&2
  exit 1
fi
echo "check-layering: ${#files[@]} files, every include points down the layers"
