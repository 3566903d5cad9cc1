#!/usr/bin/env bash
# A round played by the game reaches the real leaderboard service: the game's client sends the
# score when the post-round scene begins, and the board read back holds it.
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

"$server" --config "$config" --port 0 --data-dir "$work/board" 2>"$work/server.log" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/.*listening on [^ ]*:\([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -1)"
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "the service did not start"; cat "$work/server.log"; exit 1; }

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
