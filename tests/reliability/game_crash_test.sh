#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it plays rounds and files their results,
# then checks that every save file is whole: the record from before or a new one, never damaged,
# and that the next start reads them without setting anything aside.
# usage: game_crash_test.sh GAME CHECKER [KILLS]   (CHOMPSTOP_LONG=1: 1000 kills by default)
set -euo pipefail
game="$1" checker="$2"
default_kills=30
[[ "${CHOMPSTOP_LONG:-0}" == 1 ]] && default_kills=1000
kills="${3:-$default_kills}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
# A closed port: the scores go nowhere, quickly.
board=http://127.0.0.1:9/lb/

# A first round makes every file exist, so later kills can only replace records.
"$game" --headless --autoplay --seed 1 --rounds 1 --data-dir "$data" --leaderboard "$board" > /dev/null
"$checker" "$data" > "$work/state"

# The kill lands somewhere in start-up, a round or the writes after it; rounds take a few tenths
# of a second (more under the sanitizers), so the delays spread over the first few rounds.
max_delay_ms="${CHOMPSTOP_CRASH_MAX_DELAY_MS:-600}"
hit_after_write=0
for ((kill_number = 1; kill_number <= kills; ++kill_number)); do
  before="$(cat "$work/state")"
  "$game" --headless --autoplay --seed "$((kill_number + 1))" --rounds 50 --data-dir "$data" --leaderboard "$board" \
    > "$work/rounds" 2> "$work/log" &
  pid=$!
  delay_ms=$((RANDOM % max_delay_ms + 10))
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$checker" "$data" > "$work/state" 2> "$work/problem"; then
    echo "kill $kill_number after ${delay_ms} ms left a damaged save file:" >&2
    cat "$work/problem" "$work/log" >&2
    ls -la "$data" >&2
    exit 1
  fi
  [[ "$(cat "$work/state")" != "$before" ]] && hit_after_write=$((hit_after_write + 1))
done
# The game starts on what the kills left and reads it all.
"$game" --headless --autoplay --seed 99 --rounds 1 --data-dir "$data" --leaderboard "$board" --verbose \
  > /dev/null 2> "$work/log"
if grep -Eq "could not be read|damaged" "$work/log"; then
  echo "the start after the kills did not read the save files:" >&2
  cat "$work/log" >&2
  exit 1
fi
"$checker" "$data" > /dev/null
echo "game crash safety: $kills kills, $hit_after_write of them after a new record was filed, no damaged file"
