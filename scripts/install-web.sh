#!/usr/bin/env bash
# Installs what the browser build needs and builds its two C libraries once.
#
#   scripts/install-web.sh            # emscripten, chromium, npm; Bullet and SDL2 for WebAssembly
#   scripts/install-web.sh --print    # only prints the library folder (empty when not built yet)
#
# Emscripten and Chromium come from Debian. Bullet and SDL2 are built from Debian's own source packages, at the
# versions the desktop build links (libbullet-dev, libsdl2-dev), so both builds run the same physics and the same
# window layer. The libraries go to a cache folder outside the repository, one per version set:
#   ${HR_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/haulroute-web}/<emscripten>-bullet-<v>-sdl2-<v>/
# A second run finds them there and does nothing. Prints the folder on its last line.
# Needs root or sudo for the Debian packages; adds a deb-src entry for the archive the machine already uses.
set -euo pipefail

print_only=0
[ "${1:-}" = "--print" ] && print_only=1

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); fi
fi

installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

cache_root="${HR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/haulroute-web}"
bullet_version="$(installed_version libbullet-dev)"
sdl_version="$(installed_version libsdl2-dev)"

if [ "$print_only" -eq 1 ]; then
  em_version="$(installed_version emscripten)"
  dir="$cache_root/${em_version}-bullet-${bullet_version}-sdl2-${sdl_version}"
  if [ -n "$em_version" ] && [ -f "$dir/done" ]; then echo "$dir"; fi
  exit 0
fi

log() { echo "install-web: $*" >&2; }

# The desktop packages first: their versions pin the sources built below.
bash "$(dirname "$0")/install-deps.sh"
bullet_version="$(installed_version libbullet-dev)"
sdl_version="$(installed_version libsdl2-dev)"

packages=(emscripten chromium python3 dpkg-dev)
missing=()
for p in "${packages[@]}"; do is_installed "$p" || missing+=("$p"); done
# npm installs the browser tests' puppeteer-core (tests/web/); a node that brings its own npm keeps it.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo_cmd[@]} -eq 0 ]; then
    log "missing packages (${missing[*]}) and not root; no sudo available"
    exit 1
  fi
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

em_version="$(installed_version emscripten)"
dir="$cache_root/${em_version}-bullet-${bullet_version}-sdl2-${sdl_version}"
if [ -f "$dir/done" ]; then
  echo "$dir"
  exit 0
fi

# A deb-src entry for each archive the machine already takes binary packages from.
ensure_sources() {
  if apt-get source --print-uris -qq "bullet=$bullet_version" >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/haulroute-src.sources
  local tmp
  tmp="$(mktemp)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  elif [ -f /etc/apt/sources.list ]; then
    list=/etc/apt/sources.list.d/haulroute-src.list
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$tmp"
  fi
  if [ ! -s "$tmp" ]; then
    rm -f "$tmp"
    log "no Debian archive found in the apt sources to take source packages from"
    exit 1
  fi
  log "adding source package entries ($list)"
  "${sudo_cmd[@]}" install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  "${sudo_cmd[@]}" apt-get update -qq
}
ensure_sources

work="$cache_root/work"
rm -rf "$work" "$dir"
mkdir -p "$work" "$dir"
jobs="$(nproc 2>/dev/null || echo 2)"

log "fetching the sources of bullet $bullet_version and libsdl2 $sdl_version"
(cd "$work" && apt-get source -qq --download-only "bullet=$bullet_version" "libsdl2=$sdl_version" >/dev/null)
(cd "$work" && for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done)
bullet_src="$(find "$work" -maxdepth 1 -type d -name 'bullet-*' | head -1)"
sdl_src="$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)"

log "building Bullet for WebAssembly"
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$dir" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF >"$work/bullet-configure.log"
cmake --build "$work/bullet-build" -j "$jobs" --target LinearMath BulletCollision BulletDynamics \
  >"$work/bullet-build.log"
mkdir -p "$dir/lib" "$dir/include/bullet"
find "$work/bullet-build" -name 'lib*.a' -exec cp {} "$dir/lib/" \;
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$dir/include/bullet/" \;)

log "building SDL2 for WebAssembly"
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  >"$work/sdl-configure.log"
cmake --build "$work/sdl-build" -j "$jobs" >"$work/sdl-build.log"
cmake --install "$work/sdl-build" >"$work/sdl-install.log"

rm -rf "$work"
touch "$dir/done"
log "libraries ready in $dir"
echo "$dir"
