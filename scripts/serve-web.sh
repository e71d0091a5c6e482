#!/usr/bin/env bash
# Serves build/web/ over HTTP with python3's http.server until Ctrl-C.
#   scripts/serve-web.sh [--port N] [--host ADDRESS]
# Only this machine can open it by default (127.0.0.1); --host 0.0.0.0 lets a phone on the same network in.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --host=*) host="${1#--host=}"; shift ;;
    *) echo "serve-web: unknown option $1 (--port N, --host ADDRESS)" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "serve-web: --port takes 1 to 65535, not $port" >&2
  exit 2
fi
if [ ! -f build/web/haulroute.html ]; then
  echo "serve-web: build/web/haulroute.html is missing: run ./play --web (or scripts/build-web.sh)" >&2
  exit 2
fi
echo "play: Haul Route is at http://127.0.0.1:$port/haulroute.html (Ctrl-C stops the server)"
if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ]; then
  for address in $(hostname -I 2>/dev/null || true); do
    case "$address" in *:*) continue ;; esac
    echo "play: from a phone on the same network: http://$address:$port/haulroute.html"
  done
fi
exec python3 -m http.server "$port" --bind "$host" --directory build/web
