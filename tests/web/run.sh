#!/usr/bin/env bash
# The browser build's end-to-end test: serves build-web/dist with the leaderboard service on a
# free port (a fresh database) and drives headless Chromium through it (tests/web/e2e.js), then
# what phones do to the page (tests/web/phone.js: fingers, a lost context, seeds, frame pace).
# Screenshots go to build-web/screenshots/.
#
# usage: tests/web/run.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]   (defaults: build, build-web)
# Needs: the native build's chompstop-server, the web build (tools/web/build.sh), chromium and npm
# (tools/packages/web.txt); playwright-core is installed into WEB_BUILD_DIR/node-deps.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
server="$native/chompstop-server"
[[ -x "$server" ]] || { echo "no $server: build the native tree first" >&2; exit 1; }
[[ -f "$web/dist/chompstop.wasm" ]] || { echo "no $web/dist: run tools/web/build.sh" >&2; exit 1; }
# shellcheck source=tests/web/page_tools.sh
source "$root/tests/web/page_tools.sh"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
read_code=$(sed -n 's/^read_code *= *//p' "$root/config/leaderboard.conf")
"$server" --config "$root/config/leaderboard.conf" --web "$web/dist" --port "$port" --data-dir "$work" \
  >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
if ! node "$root/tests/web/e2e.js" "http://127.0.0.1:$port" "$read_code" "$web/screenshots" ||
   ! node "$root/tests/web/phone.js" "http://127.0.0.1:$port" "$web/screenshots"; then
  echo "--- service log" >&2
  tail -20 "$work/server.log" >&2
  exit 1
fi
