#!/usr/bin/env bash
# Renders the README's gallery into docs/ with the offscreen renderer: the main menu, then the autopilot's
# pictures of a day in town, the excavator yard, the excavator's woods, a night level and the snow level. Needs the offscreen renderer (EGL with Mesa's software GLES); builds the game (release) first.
set -euo pipefail
cd "$(dirname "$0")/.."

# HR_PRESET picks another build preset (e.g. debug, when that build is already there).
preset=${HR_PRESET:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target haulroute
game=build/$preset/app/haulroute
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=960x540

# The levels, from a fresh data folder.
"$game" --offscreen --autoplay --quality high --window "$size" --levels 0-4,10 --screenshots "$work/shots" \
  --data-dir "$work/play" >/dev/null

# The main menu on the same progress, reached as a player reaches it: the profile screens, then START (the
# full-screen ads close at once).
"$game" --offscreen --quality high --window "$size" --data-dir "$work/play" --script - >/dev/null <<'SCRIPT'
sdk close-after 0
wait 8.4
click /ProfileCanvas/AgePanel/Save
click /ProfileCanvas/AvatarPanel/Save
wait 3.2
click /ProfileCanvas/CountryPanel/Save
wait 3.2
click /Canvas/Intro/Start
wait 2
screenshot menu.png
SCRIPT

mkdir -p docs
cp "$work/play/menu.png" docs/gallery-menu.png
cp "$work/shots/level-10-start.png" docs/gallery-day.png
cp "$work/shots/level-00-start.png" docs/gallery-yard.png
cp "$work/shots/level-02-start.png" docs/gallery-excavator.png
cp "$work/shots/level-03-start.png" docs/gallery-night.png
cp "$work/shots/level-04-start.png" docs/gallery-snow.png
echo "gallery: $(ls docs/gallery-*.png | wc -l) pictures in docs/"
