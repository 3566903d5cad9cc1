#!/usr/bin/env bash
# Installs what is missing, builds the game (desktop and browser) and the leaderboard service,
# and runs them on their embedded defaults: the service serves the browser game and the board on
# http://127.0.0.1:8080/ (the address in config/leaderboard.conf), and the desktop game opens
# its window beside it. Without a display the game plays three rounds by itself first, then the
# service keeps serving the browser game until Ctrl-C.
#
#   ./play.sh               build and play
#   ./play.sh --build-only  build both builds (build/ and build-web/) and exit
set -euo pipefail
cd "$(dirname "$0")"
build_only=0
if [[ "${1:-}" == "--build-only" ]]; then
  build_only=1
  shift
fi

tools/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target chompstop chompstop-server chompstop_notices
web_dir=""
if tools/web/build.sh build-web; then
  web_dir="build-web/dist"
else
  echo "The browser build failed; the desktop game and the board still run." >&2
fi
((build_only)) && exit 0

setting() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*\(.*\)$/\1/p" config/leaderboard.conf | tail -1; }
base_url="$(setting base_url)"
read_code="${CHOMPSTOP_READ_CODE:-$(setting read_code)}"
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/chompstop"
mkdir -p "$data_dir/leaderboard"

server_args=(--config config/leaderboard.conf --data-dir "$data_dir/leaderboard")
[[ -n "$web_dir" ]] && server_args+=(--web "$web_dir")
# shellcheck source=tools/scripts/service.sh
source tools/scripts/service.sh
if ! start_service "$data_dir/leaderboard/server.log" -- ./build/chompstop-server "${server_args[@]}"; then
  echo "The leaderboard service did not start (log: $data_dir/leaderboard/server.log)" >&2
  exit 1
fi
server=$service_pid
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
page="${base_url%/lb/}/"
echo "Leaderboard service and browser game at $page (log: $data_dir/leaderboard/server.log)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  ./build/chompstop --data-dir "$data_dir" "$@"
else
  echo "No display: the game plays three rounds by itself."
  ./build/chompstop --headless --autoplay --rounds 3 --seed "$RANDOM" --data-dir "$data_dir" "$@"
  echo "The board now reads:"
  curl -fsS "${base_url}${read_code}/pipe/" | head -10 || true
  if [[ -n "$web_dir" ]]; then
    echo "Serving the browser game at $page until Ctrl-C."
    wait "$server"
  fi
fi
