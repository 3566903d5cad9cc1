#!/usr/bin/env bash
# Measures the web build: download size as served (raw, gzip, brotli), time to the first frame
# against a trivial canvas page, and heap. Serves a copy of build-web/dist plus the trivial page
# with the leaderboard service on a free port.
#
# usage: bench/web/run.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR [RUNS]]]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
runs="${3:-7}"
# shellcheck source=tests/web/page_tools.sh
source "$root/tests/web/page_tools.sh"
mkdir "$work/site" "$work/data"
cp "$web"/dist/* "$work/site/"
cp "$root/bench/web/trivial.html" "$work/site/bench-trivial.html"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$native/chompstop-server" --config "$root/config/leaderboard.conf" --web "$work/site" --port "$port" \
  --data-dir "$work/data" --access-log off >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
node "$root/bench/web/measure.js" "http://127.0.0.1:$port" "$work/site" "$runs"
