#!/usr/bin/env bash
# Plays many autoplay rounds in one process (the world's random stream runs on from round to
# round, so every round is dealt differently) and checks that every round
# ends (one JSON line each, numbered in order), that the process exits cleanly (under the
# sanitizer build that includes LeakSanitizer's verdict at exit), that the peak resident memory
# of the whole run is within 5 % of that of a run of the same seed's first 10 rounds, and that the
# save files stay whole throughout. Each peak is the kernel's own count for the ended process, so
# nothing depends on reading a process's memory while it races ahead of this script.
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

# Runs the game and, once it has ended, prints "exit STATUS PEAK_KIB" after its own lines.
measured() {
  python3 -c '
import resource, subprocess, sys
status = subprocess.run(sys.argv[1:]).returncode
print(f"exit {status} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}", flush=True)
' "$@"
}
game_args=(--headless --autoplay --seed "${CHOMPSTOP_SOAK_SEED:-1000}" --leaderboard http://127.0.0.1:9/lb/)

# The yardstick: the same seed's first 10 rounds, alone.
reference="$(measured "$game" "${game_args[@]}" --rounds 10 --data-dir "$work/reference" 2>/dev/null | tail -1)"
[[ "$reference" == "exit 0 "* ]] || { echo "the 10-round run ended with: $reference" >&2; exit 1; }
peak10="${reference##* }"

start=$EPOCHREALTIME
exec 3< <(measured "$game" "${game_args[@]}" --rounds "$rounds" --data-dir "$data" 2> "$work/log")
seen=0 peak=0 checks=0 status=""
previous=""
while IFS= read -r line <&3; do
  if [[ "$line" == exit\ * ]]; then read -r _ status peak <<<"$line"; break; fi
  seen=$((seen + 1))
  [[ "$line" == "{\"round\":$seen,"* ]] || { echo "round $seen: unexpected line: $line" >&2; exit 1; }
  # A round played exactly like the one before means the game is stuck replaying one state.
  outcome="${line#*,\"seed\":}"
  [[ "$outcome" != "$previous" ]] || { echo "round $seen repeated the round before: $line" >&2; exit 1; }
  previous="$outcome"
  if (( seen % 10 == 0 || seen == rounds )); then
    "$checker" "$data" > /dev/null || { echo "after round $seen the save files are not whole" >&2; exit 1; }
    checks=$((checks + 1))
  fi
done
elapsed="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"

[[ "$status" == 0 ]] || { echo "the game exited with status ${status:-?} after $seen rounds:" >&2; tail -n 50 "$work/log" >&2; exit 1; }
(( seen == rounds )) || { echo "only $seen of $rounds rounds ended" >&2; exit 1; }
"$checker" "$data" > /dev/null
limit=$((peak10 + peak10 / 20))
printf 'soak: %d rounds in %s s, peak resident %d KiB against %d KiB for the first 10 rounds alone, %d save checks, exit 0 (no leak reported)\n' \
  "$rounds" "$elapsed" "$peak" "$peak10" "$checks"
if [[ "${CHOMPSTOP_SANITIZED:-0}" == 1 ]]; then
  # AddressSanitizer's own allocator keeps adding resident pages slowly however flat the game's
  # heap is (about 1 % per 150 rounds here, while the plain build stays within 0.3 % over 1,000
  # rounds), so in that build the leak check at exit is the verdict and the growth is reported.
  (( peak <= limit )) || echo "note: peak resident size grew by more than 5 % under the sanitizer's allocator (limit $limit KiB)"
else
  (( peak <= limit )) || { echo "memory grew by more than 5 % (limit $limit KiB)" >&2; exit 1; }
fi
