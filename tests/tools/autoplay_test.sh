#!/usr/bin/env bash
# The autoplay tool plays whole rounds through all three scenes and reports each as one JSON
# line; the same seed on fresh data gives byte-identical output, and the kept rounds play back.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for run in first second; do
  "$game" --headless --autoplay --seed 11 --rounds 2 --data-dir "$work/$run" --leaderboard http://127.0.0.1:9/lb/ \
    > "$work/$run.jsonl"
done
cat "$work/first.jsonl"
[[ "$(wc -l < "$work/first.jsonl")" -eq 2 ]] || { echo "expected two rounds"; exit 1; }
cmp "$work/first.jsonl" "$work/second.jsonl" || { echo "the same seed gave different rounds"; exit 1; }
for key in round seed score kills seconds card revived guns flashes; do
  grep -q "\"$key\":" "$work/first.jsonl" || { echo "missing $key"; exit 1; }
done
grep -q '"round":2' "$work/first.jsonl"
# The rounds were filed on the device: the highscore and level files exist and were set aside nowhere.
[[ -f "$work/first/SaveData.Highscores" && -f "$work/first/SaveData.LevelInfo" ]] || { echo "no save files"; exit 1; }
! ls "$work/first" | grep -q damaged
"$game" --headless --autoplay --rounds 0 >/dev/null 2>&1 && { echo "accepted --rounds 0"; exit 1; }

# The last and the best round are kept, and each plays back to the line it was reported with.
[[ "$("$game" --headless --replay "$work/first/LastRound.replay")" == "$(sed -n 2p "$work/first.jsonl")" ]] ||
  { echo "the last round played back differently"; exit 1; }
"$game" --headless --replay "$work/first/BestRound.replay" | grep -qxF -f - "$work/first.jsonl" ||
  { echo "the best round played back differently"; exit 1; }
head -c 100 "$work/first/LastRound.replay" > "$work/cut.replay"
if "$game" --headless --replay "$work/cut.replay" 2> "$work/cut.log"; then echo "played a cut-off replay"; exit 1; fi
grep -q "cut off" "$work/cut.log" || { echo "no reason given for a cut-off replay"; exit 1; }

# The attract mode's moments, in the order a round shows them; the run ends only after the drain has written the last of the level file, and the
# player's own skin comes back after the parade.
printf 'chompstop-preferences 1\ns\tActiveShark\tWhiteShark\n' > "$work/preferences.start"
mkdir "$work/parade" && cp "$work/preferences.start" "$work/parade/preferences"
"$game" --headless --autoplay --seed 3 --rounds 1 --data-dir "$work/parade" --leaderboard http://127.0.0.1:9/lb/ \
  --skins GoldShark,AntiShark --verbose > /dev/null 2> "$work/parade.log"
moments=$(sed -n 's/^.*Autoplay moment: //p' "$work/parade.log" | tr '\n' ' ')
[[ "$moments" =~ ^card-hand\ round\ (gun\ )?(revive-offer\ )?post-round\ finished\ $ ]] || { echo "moments: $moments"; exit 1; }
last_save=$(grep -n "Level Saved" "$work/parade.log" | tail -1 | cut -d: -f1)
finished=$(grep -n "Autoplay moment: finished" "$work/parade.log" | cut -d: -f1)
((last_save < finished)) || { echo "the run finished before the level was saved"; exit 1; }
grep -q "$(printf 's\tActiveShark\tWhiteShark')" "$work/parade/preferences" || { echo "the player's skin was not put back"; exit 1; }
"$game" --headless --autoplay --skins GoldShark,Nope >/dev/null 2>&1 && { echo "accepted an unknown skin"; exit 1; }
echo "autoplay ok"
