#!/usr/bin/env bash
# Reruns every benchmark and writes the figures into the tables of docs/PERFORMANCE.md and
# server/README.md (between their "written by bench/run_all.sh" markers), printing them as well.
# Every figure stands beside its yardstick and their ratio, both measured in this run (or a
# budget that does not move, such as a 60 Hz frame), under a line giving the date, the machine's
# cores and its load:
#   - frame cost with 1, 100 and 1000 sharks, swimming and biting, and heap allocations per
#     steady-state frame (bench/frame_benchmark, median of 5 repetitions); the mean frame of a
#     real recorded round on the shipped scenes (bench/fixtures/autoplay_round.replay);
#   - real time per autoplay round and peak resident memory of the headless game;
#   - processor time, on one core, to play the longest of 30 autoplay rounds back headless (the
#     service's check of a round), scaled to a four-minute round (bench/round_playback.py);
#   - the leaderboard service's read and add rates and p99 with SQLite and PostgreSQL
#     (bench/server/run.sh, a few minutes), and the service under attack (bench/server/hostile.sh
#     and bench/server/many_attackers.sh, a few minutes more);
#   - the web build's download as served, time to first frame against a trivial page, and heap
#     (bench/web/run.sh, headless Chromium), or "not built yet" without build-web/dist.
#
#   bench/run_all.sh [BUILD_DIR]     (default: build-bench, a Release build made here)
# Environment: AUTOPLAY_ROUNDS (50); SKIP_SERVER=1 skips the load test and SKIP_HOSTILE=1 the
# attacks (their rows then read "not run").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
rounds="${AUTOPLAY_ROUNDS:-50}"
work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-bench-all-XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOMPSTOP_TESTS=OFF -DCHOMPSTOP_BENCH=ON \
  -DCHOMPSTOP_SANITIZE=OFF -DCHOMPSTOP_DESKTOP=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target frame_benchmark chompstop chompstop-server chompstop-loadtest chompstop-hostile >/dev/null

echo "frame benchmark..." >&2
"$build/bench/frame_benchmark" --benchmark_format=json --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true > "$work/frame.json"

echo "autoplay rounds..." >&2
python3 - "$build/chompstop" "$rounds" "$work/data" > "$work/autoplay.txt" <<'PY'
import json, resource, subprocess, sys, time
game, rounds, data = sys.argv[1], int(sys.argv[2]), sys.argv[3]
start = time.monotonic()
out = subprocess.run([game, "--headless", "--autoplay", "--seed", "1", "--rounds", str(rounds), "--data-dir", data,
                      "--leaderboard", "http://127.0.0.1:9/lb/"], check=True, capture_output=True, text=True).stdout
elapsed = time.monotonic() - start
played = len(out.splitlines())
assert played == rounds, f"{played} of {rounds} rounds reported"
peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
game_seconds = sum(json.loads(line)["seconds"] for line in out.splitlines())
print(f"{elapsed / rounds * 1000:.1f} {peak_kib / 1024:.1f} {rounds} {game_seconds / rounds * 1000:.1f}")
PY

echo "round playback..." >&2
"$root/bench/round_playback.py" "$build/chompstop" > "$work/playback.txt"
load_at_start="$(cut -d' ' -f1 /proc/loadavg)"

: > "$work/server.txt"
if [[ "${SKIP_SERVER:-0}" != 1 ]]; then
  echo "leaderboard load test (a few minutes)..." >&2
  # run.sh fails when a target is missed; the figures are what this table is for either way.
  "$root/bench/server/run.sh" "$build" > "$work/server.txt" 2>&1 || echo "note: bench/server/run.sh reported a missed target" >&2
fi
: > "$work/hostile.txt"
if [[ "${SKIP_HOSTILE:-0}" != 1 ]]; then
  echo "leaderboard under attack (a few minutes)..." >&2
  "$root/bench/server/hostile.sh" "$build" > "$work/hostile.txt" 2>&1 || echo "note: bench/server/hostile.sh failed" >&2
  "$root/bench/server/many_attackers.sh" "$build" > "$work/many.txt" 2>&1 || echo "note: bench/server/many_attackers.sh failed" >&2
fi

# The browser figures are the last line of bench/web/run.sh, in JSON.
: > "$work/web.json"
if [[ -f "$root/build-web/dist/sw.js" ]]; then
  echo "web build in headless Chromium..." >&2
  web_report=()
  mkdir -p "$work/fragments"
  # A web benchmark that writes its own tables hands them over as a fragment.
  grep -q -- '--report' "$root/bench/web/run.sh" && web_report=(--report "$work/fragments/web.md")
  "$root/bench/web/run.sh" "${web_report[@]}" "$build" "$root/build-web" 7 2>/dev/null | tail -1 > "$work/web.json" ||
    echo "note: bench/web/run.sh failed" >&2
fi

python3 "$root/bench/write_tables.py" "$work" "$root" "$load_at_start"
