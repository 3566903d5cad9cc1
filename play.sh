#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game on its embedded defaults, with the
# leaderboard service beside it on the address in config/leaderboard.conf.
#
# With a display the game opens its window; without one it plays itself headless (the autoplay
# player) and shows the board the service kept. Arguments are passed on to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target chompstop chompstop-server

setting() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*\(.*\)$/\1/p" config/leaderboard.conf | tail -1; }
base_url="$(setting base_url)"
read_code="${CHOMPSTOP_READ_CODE:-$(setting read_code)}"
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/chompstop"
mkdir -p "$data_dir/leaderboard"

./build/chompstop-server --data-dir "$data_dir/leaderboard" 2>"$data_dir/leaderboard/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q "listening on" "$data_dir/leaderboard/server.log" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "The leaderboard service did not start:" >&2; cat "$data_dir/leaderboard/server.log" >&2; exit 1; }
  sleep 0.1
done
echo "Leaderboard service at ${base_url} (log: $data_dir/leaderboard/server.log)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && ./build/chompstop --help | grep -q -- "--frames N --screenshot"; then
  ./build/chompstop --data-dir "$data_dir" "$@"
else
  echo "No display: the game plays three rounds by itself."
  ./build/chompstop --headless --autoplay --rounds 3 --seed "$RANDOM" --data-dir "$data_dir" "$@"
  echo "The board now reads:"
  curl -fsS "${base_url}${read_code}/pipe/" | head -10 || true
fi
