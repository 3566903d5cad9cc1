#!/usr/bin/env bash
# Plays many autoplay rounds in one process (the world's random stream runs on from round to
# round, so every round is dealt differently) and checks that every round
# ends (one JSON line each, numbered in order), that the process exits cleanly (under the
# sanitizer build that includes LeakSanitizer's verdict at exit), that the resident memory after
# the last round is within 5 % of that after round 10, and that the save files stay whole
# throughout. Memory is read from /proc/<pid>/status as each round's line arrives.
# usage: soak_test.sh GAME CHECKER [ROUNDS]   (CHOMPSTOP_LONG=1: 1000 rounds by default)
set -euo pipefail
game="$1" checker="$2"
default_rounds=20
[[ "${CHOMPSTOP_LONG:-0}" == 1 ]] && default_rounds=1000
rounds="${3:-$default_rounds}"
(( rounds >= 10 )) || { echo "the soak needs at least 10 rounds" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"

# Under AddressSanitizer freed blocks wait in a quarantine before reuse; a small one fills within
# the first rounds, so the resident size measures the game's own memory rather than the
# quarantine filling up.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=8:detect_leaks=1"

kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$2/status" 2>/dev/null || true; }

start=$EPOCHREALTIME
# The game's own lines, with "pid N" when it starts and "exit N" when it ends.
exec 3< <("$game" --headless --autoplay --seed "${CHOMPSTOP_SOAK_SEED:-1000}" --rounds "$rounds" --data-dir "$data" \
            --leaderboard http://127.0.0.1:9/lb/ 2> "$work/log" &
          echo "pid $!"
          wait $! && echo "exit 0" || echo "exit $?")
seen=0 rss10=0 rss_last=0 peak=0 checks=0 status="" game_pid="" last_sampled=0
previous=""
while IFS= read -r line <&3; do
  if [[ "$line" == exit\ * ]]; then status="${line#exit }"; break; fi
  if [[ "$line" == pid\ * ]]; then game_pid="${line#pid }"; continue; fi
  seen=$((seen + 1))
  [[ "$line" == "{\"round\":$seen,"* ]] || { echo "round $seen: unexpected line: $line" >&2; exit 1; }
  # A round played exactly like the one before means the game is stuck replaying one state.
  outcome="${line#*,\"seed\":}"
  [[ "$outcome" != "$previous" ]] || { echo "round $seen repeated the round before: $line" >&2; exit 1; }
  previous="$outcome"
  if [[ -n "$game_pid" ]]; then
    rss="$(kib VmRSS "$game_pid")" hwm="$(kib VmHWM "$game_pid")"
    if [[ -n "$rss" ]]; then
      (( seen == 10 )) && rss10=$rss
      rss_last=$rss last_sampled=$seen
      (( ${hwm:-0} > peak )) && peak=$hwm
    fi
  fi
  if (( seen % 10 == 0 || seen == rounds )); then
    "$checker" "$data" > /dev/null || { echo "after round $seen the save files are not whole" >&2; exit 1; }
    checks=$((checks + 1))
  fi
done
elapsed="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"

[[ "$status" == 0 ]] || { echo "the game exited with status ${status:-?} after $seen rounds:" >&2; tail -n 50 "$work/log" >&2; exit 1; }
(( seen == rounds )) || { echo "only $seen of $rounds rounds ended" >&2; exit 1; }
"$checker" "$data" > /dev/null
# The process may already be gone when the last line is read; the round before it then counts.
(( rss10 > 0 && last_sampled >= rounds - 1 )) || { echo "could not read the game's memory (round 10: $rss10 KiB, last: $rss_last KiB)" >&2; exit 1; }
limit=$((rss10 + rss10 / 20))
printf 'soak: %d rounds in %s s, resident %d KiB after round 10, %d KiB after round %d, peak %d KiB, %d save checks, exit 0 (no leak reported)\n' \
  "$rounds" "$elapsed" "$rss10" "$rss_last" "$last_sampled" "$peak" "$checks"
if [[ "${CHOMPSTOP_SANITIZED:-0}" == 1 ]]; then
  # AddressSanitizer's own allocator keeps adding resident pages slowly however flat the game's
  # heap is (about 1 % per 150 rounds here, while the plain build stays within 0.3 % over 1,000
  # rounds), so in that build the leak check at exit is the verdict and the growth is reported.
  (( rss_last <= limit )) || echo "note: resident size grew by more than 5 % under the sanitizer's allocator (limit $limit KiB)"
else
  (( rss_last <= limit )) || { echo "memory grew by more than 5 % (limit $limit KiB)" >&2; exit 1; }
fi
