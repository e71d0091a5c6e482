#!/usr/bin/env bash
# The layering check on small trees: a tree whose includes all point down passes, and each case below adds
# one file to it whose include the check must name (or, for the last cases, let pass).
# Usage: check-layering-test.sh PATH/TO/check-layering.sh
set -uo pipefail
checker="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# A tree with one file per layer, each including the layer below.
clean_tree() {
  local tree="$1"
  mkdir -p "$tree"/{platform/core,platform/vehicle,services,gameplay,content,presenter,app/autopilot,tests/gameplay}
  echo '#pragma once' >"$tree/platform/core/Handle.h"
  printf '#include "platform/core/Handle.h"\n' >"$tree/platform/vehicle/Car.h"
  printf '#include "platform/core/Handle.h"\n' >"$tree/services/Analytics.h"
  printf '#include "platform/vehicle/Car.h"\n#include "services/Analytics.h"\n#include <vector>\n' \
    >"$tree/gameplay/Timer.h"
  printf '#include "gameplay/Timer.h"\n#include "Local.h"\n' >"$tree/content/Scene.cpp"
  printf '#include "platform/vehicle/Car.h"\n#include <glm/glm.hpp>\n' >"$tree/presenter/Renderer.cpp"
  printf '#include "gameplay/Timer.h"\n' >"$tree/app/autopilot/Bot.cpp"
  printf '#include "app/autopilot/Bot.h"\n#include "content/Scene.h"\n#include "presenter/Renderer.h"\n' \
    >"$tree/app/main.cpp"
  printf '#include "app/main.h"\n#include "tests/gameplay/Fixture.h"\n' >"$tree/tests/gameplay/TimerTest.cpp"
  # A build folder is not part of the tree.
  mkdir -p "$tree/build/debug"
  printf '#include "app/main.h"\n' >"$tree/build/debug/generated.h"
}

failed=0
check() {  # name, expected exit code, expected text in the output
  local name="$1" expected="$2" text="$3" output status
  output="$(bash "$checker" "$tree" 2>&1)"
  status=$?
  if [ "$status" -ne "$expected" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL $name: exit $status (expected $expected), output:"
    echo "$output"
    failed=1
  else
    echo "ok   $name"
  fi
}

tree="$scratch/clean"
clean_tree "$tree"
check "a tree that points down passes" 0 "every include points down"

# file | its include line | exit code | text of the report
cases=(
  'platform/core/Engine.h|#include "gameplay/Timer.h"|1|platform/core/Engine.h:1: includes "gameplay/Timer.h": platform/core/ may not include gameplay/'
  'platform/core/Engine.h|#include "platform/vehicle/Car.h"|1|platform/core/ may not include platform/vehicle/'
  'services/Ads.h|  #  include "gameplay/Timer.h"|1|services/ may not include gameplay/'
  'gameplay/Saw.cpp|#include "presenter/Renderer.h"|1|gameplay/ may not include presenter/'
  'gameplay/Saw.cpp|#include "content/Scene.h"|1|gameplay/ may not include content/'
  'presenter/Ui.cpp|#include "gameplay/Timer.h"|1|presenter/ may not include gameplay/'
  'content/Menu.cpp|#include "app/main.h"|1|content/ may not include app/'
  'app/autopilot/Drive.cpp|#include "content/Scene.h"|1|app/autopilot/ may not include content/'
  'gameplay/Saw.cpp|#include "tests/gameplay/Fixture.h"|1|gameplay/ may not include tests/'
  'replay/Recorder.cpp|#include "platform/core/Handle.h"|1|the folder replay/ has no layer'
  'app/Record.cpp|#include "replay/Recorder.h"|1|the folder replay/ has no layer'
  'gameplay/Saw.cpp|#include <fmt/format.h>|0|every include points down'
  'gameplay/Saw.cpp|#include "services/Analytics.h"|0|every include points down'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected text <<<"$entry"
  tree="$scratch/case"
  rm -rf "$tree"
  clean_tree "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  echo "$line" >"$tree/$file"
  mkdir -p "$tree/replay"  # a folder of the tree without C++ files yet
  check "$file: $line" "$expected" "$text"
done

exit "$failed"
