#!/usr/bin/env bash
# Honest rounds against the shipped verified board, as phones play them: N games (20 by default)
# play one autoplay round each at the clock's pace, each taking its ticket from the board and
# sending its record with it. Prints each round's score and the board's answer, and how many of
# the rounds the board stored.
#
#   bench/server/real_time_rounds.sh BUILD [N]
set -euo pipefail
build="$1"
count="${2:-20}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-real-time-XXXXXX")"
games=()
cleanup() {
  local pid
  for pid in "${games[@]}" ${service_pid:-}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

config="$root/config/leaderboard.conf"
unset CHOMPSTOP_WRITE_CODE CHOMPSTOP_READ_CODE
# Every game here comes from one address, where phones would come from as many: the per-address
# verification budget is sized for one player, so it is scaled by the number of players.
start_service "$work/service.log" -- "$build/chompstop-server" --config "$config" --port 0 \
  --db "$work/board.sqlite" --assets "$build/assets" \
  --verification-cpu-burst-ms $((250 * count)) --verification-cpu-ms-per-second $((20 * count))
base="http://127.0.0.1:$service_port/lb/"

for ((round = 1; round <= count; round++)); do
  "$build/chompstop" --headless --autoplay --real-time --verbose --rounds 1 \
    --data-dir "$work/player-$round" --leaderboard "$base" \
    >"$work/round-$round.jsonl" 2>"$work/game-$round.log" &
  games+=($!)
done
failed=0
for pid in "${games[@]}"; do wait "$pid" || failed=$((failed + 1)); done
games=()

taken=0
for ((round = 1; round <= count; round++)); do
  score="$(sed -n 's/.*"score":\(-\?[0-9]*\).*/\1/p' "$work/round-$round.jsonl")"
  seconds="$(sed -n 's/.*"seconds":\([0-9.]*\).*/\1/p' "$work/round-$round.jsonl")"
  if grep -q "Upload Succesful" "$work/game-$round.log"; then
    answer="stored"; taken=$((taken + 1))
  else
    answer="$(grep -i 'refused\|upload\|ticket' "$work/game-$round.log" | tail -1)"
  fi
  printf 'round %2d: score %6s, %6s s of game time: %s\n' "$round" "${score:-?}" "${seconds:-?}" "$answer"
done
# The board keeps the best round per name (these are all unnamed), so the rounds are counted in
# its store: each kept round is a submission, on a ticket it used up.
read -r kept used < <(python3 - "$work/board.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
kept = db.execute("SELECT count(*) FROM submissions").fetchone()[0]
used = db.execute("SELECT count(*) FROM tickets WHERE used_by IS NOT NULL").fetchone()[0]
print(kept, used)
PY
)
echo "$taken of $count games heard their round stored; the board kept $kept rounds on $used used tickets; $failed games failed"
((taken == count && kept == count && used == count && failed == 0))
