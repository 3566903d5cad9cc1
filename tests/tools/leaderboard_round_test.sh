#!/usr/bin/env bash
# A round played by the game reaches the real leaderboard service: the game's client sends the
# round when the post-round scene begins, and the board read back holds it.
set -euo pipefail
game="$1"
server="$2"
config="$3"
work="$(mktemp -d)"
cleanup() {
  [[ -n "${server_pid:-}" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tools/scripts/service.sh
source "$(dirname "$0")/../../tools/scripts/service.sh"
# A round played this fast has no ticket the board could rank it on (the verified board and a
# round at a device's pace are server_behind_proxy_verified's), so the board here is an open one;
# its verification budget is off, which a sanitizer build's slow playback would spend at once.
start_service "$work/server.log" -- "$server" --config "$config" --port 0 --data-dir "$work/board" --board-mode open \
  --verification-cpu-ms-per-second 0 ||
  { echo "the service did not start"; exit 1; }
server_pid="$service_pid"; port="$service_port"

"$game" --headless --autoplay --seed 5 --rounds 1 --data-dir "$work/game" --leaderboard "http://127.0.0.1:$port/lb/" \
  > "$work/round.jsonl"
score="$(sed -n 's/.*"score":\(-\?[0-9]*\).*/\1/p' "$work/round.jsonl")"
[[ -n "$score" ]] || { echo "no round reported"; exit 1; }

read_code="$(sed -n 's/^[[:space:]]*read_code[[:space:]]*=[[:space:]]*//p' "$config" | tail -1)"
board="$(curl -fsS "http://127.0.0.1:$port/lb/$read_code/pipe/")"
echo "round score $score; board:"
echo "$board"
# No player name was set, so the round went up as "N/A".
grep -qx "N/A|$score" <<< "$board" || { echo "the round's score is not on the board"; exit 1; }
