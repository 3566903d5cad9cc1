#!/usr/bin/env bash
# Reruns every benchmark and writes the figures into the table of docs/PERFORMANCE.md (between
# its "figures" markers), printing the table as well:
#   - frame cost with 1, 100 and 1000 sharks, swimming and biting, and heap allocations per
#     steady-state frame (bench/frame_benchmark, median of 5 repetitions);
#   - real time per autoplay round and peak resident memory of the headless game;
#   - processor time, on one core, to play the longest of 30 autoplay rounds back headless (the
#     service's check of a round), scaled to a four-minute round (bench/round_playback.py);
#   - the leaderboard service's read and add rates and p99 with SQLite and PostgreSQL
#     (bench/server/run.sh, a few minutes);
#   - the web build's download as served, time to first frame against a trivial page, and heap
#     (bench/web/run.sh, headless Chromium), or "not built yet" without build-web/dist.
#
#   bench/run_all.sh [BUILD_DIR]     (default: build-bench, a Release build made here)
# Environment: AUTOPLAY_ROUNDS (50); SKIP_SERVER=1 skips the load test (its rows then read
# "not run").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
rounds="${AUTOPLAY_ROUNDS:-50}"
work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-bench-all-XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOMPSTOP_TESTS=OFF -DCHOMPSTOP_BENCH=ON \
  -DCHOMPSTOP_SANITIZE=OFF -DCHOMPSTOP_DESKTOP=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target frame_benchmark chompstop chompstop-server chompstop-loadtest >/dev/null

echo "frame benchmark..." >&2
"$build/bench/frame_benchmark" --benchmark_format=json --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true > "$work/frame.json"

echo "autoplay rounds..." >&2
python3 - "$build/chompstop" "$rounds" "$work/data" > "$work/autoplay.txt" <<'PY'
import resource, subprocess, sys, time
game, rounds, data = sys.argv[1], int(sys.argv[2]), sys.argv[3]
start = time.monotonic()
out = subprocess.run([game, "--headless", "--autoplay", "--seed", "1", "--rounds", str(rounds), "--data-dir", data,
                      "--leaderboard", "http://127.0.0.1:9/lb/"], check=True, capture_output=True, text=True).stdout
elapsed = time.monotonic() - start
played = len(out.splitlines())
assert played == rounds, f"{played} of {rounds} rounds reported"
peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{elapsed / rounds * 1000:.0f} {peak_kib / 1024:.1f} {rounds}")
PY

echo "round playback..." >&2
"$root/bench/round_playback.py" "$build/chompstop" > "$work/playback.txt"

: > "$work/server.txt"
if [[ "${SKIP_SERVER:-0}" != 1 ]]; then
  echo "leaderboard load test (a few minutes)..." >&2
  # run.sh fails when a target is missed; the figures are what this table is for either way.
  "$root/bench/server/run.sh" "$build" > "$work/server.txt" 2>&1 || echo "note: bench/server/run.sh reported a missed target" >&2
fi

# The browser figures are the last line of bench/web/run.sh, in JSON.
: > "$work/web.json"
if [[ -f "$root/build-web/dist/sw.js" ]]; then
  echo "web build in headless Chromium..." >&2
  "$root/bench/web/run.sh" "$build" "$root/build-web" 7 2>/dev/null | tail -1 > "$work/web.json" ||
    echo "note: bench/web/run.sh failed" >&2
fi

python3 - "$work" "$root" "$(nproc)" <<'PY'
import json, os, platform, re, subprocess, sys, datetime
work, root, cores = sys.argv[1], sys.argv[2], sys.argv[3]

frame = json.load(open(os.path.join(work, "frame.json")))
def median(name):
    for bench in frame["benchmarks"]:
        if bench.get("run_name") == name and bench.get("aggregate_name") == "median":
            return bench
    raise SystemExit(f"no median for {name}")

rows = []
for sharks in (1, 100, 1000):
    swim, bite = median(f"BM_FrameSwimming/{sharks}"), median(f"BM_FrameBiting/{sharks}")
    rows.append((f"Frame, {sharks} shark{'s' if sharks > 1 else ''} swimming / biting",
                 f"{swim['real_time']:.1f} / {bite['real_time']:.1f} µs",
                 f"allocations per frame: {swim['allocations_per_frame']:.2f} / {bite['allocations_per_frame']:.2f}"))

ms, peak, rounds = open(os.path.join(work, "autoplay.txt")).read().split()
rows.append(("Autoplay round, headless", f"{ms} ms real time per round",
             f"{rounds} rounds in one process, start-up included; peak resident memory {peak} MiB"))

median_ms, min_ms, per_four_minutes, seconds, frames, startup = open(os.path.join(work, "playback.txt")).read().split()
rows.append(("Round played back headless, one core", f"{per_four_minutes} ms processor time per four-minute round",
             f"the longest of 30 autoplay rounds ({seconds} s, {frames} frames): {median_ms} ms median, {min_ms} ms least of 15 "
             f"whole processes, each pinned to one core; a start alone takes {startup} ms of that"))

server = open(os.path.join(work, "server.txt")).read()
def server_row(label, pattern, kind):
    match = re.search(r"^" + re.escape(pattern) + r"\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", server, re.M)
    if not match:
        rows.append((label, "not run", "bench/server/run.sh gave no figure"))
        return
    rate, p50, p99, failures, cpu = match.groups()
    rows.append((label, f"{int(float(rate)):,} {kind}/s, p99 {p99} ms",
                 f"p50 {p50} ms, {failures} failures, server CPU {cpu} µs/request"))
server_row("Leaderboard read, SQLite", "SQLite read board", "reads")
server_row("Leaderboard add, SQLite", "SQLite add score (committed)", "adds")
server_row("Leaderboard read, PostgreSQL", "PostgreSQL read board", "reads")
server_row("Leaderboard add, PostgreSQL", "PostgreSQL add score (committed)", "adds")
server_row("nginx, static file of the board's size", "nginx static file, same size", "reads")

web_figures = open(os.path.join(work, "web.json")).read().strip()
if web_figures:
    web = json.loads(web_figures)
    rows.append(("Web build, download as served", f"{web['download_gzip'] / 1024:.0f} KiB gzip",
                 f"{web['download_raw'] / 1024:.0f} KiB raw, {web['download_brotli'] / 1024:.0f} KiB brotli; HTML, CSS, JS, WASM and data"))
    rows.append(("Web build, time to first frame", f"{web['first_frame_ms']:.0f} ms, {web['first_frame_ratio']:.2f} × a trivial page",
                 f"trivial WebGL page {web['trivial_first_frame_ms']:.0f} ms; median of 7 fresh browsers each; median of pair ratios {web['first_frame_pair_ratio']:.2f}"))
    rows.append(("Web build, heap", f"{(web['wasm_heap'] + web['js_heap']) / 1048576:.1f} MiB",
                 f"WebAssembly memory {web['wasm_heap'] / 1048576:.1f} MiB, JavaScript heap in use {web['js_heap'] / 1048576:.1f} MiB"))
    if "longest_frame_ms" in web:
        rows.append(("Web build, longest frame after the first", f"{web['longest_frame_step_ms']:.1f} ms game step",
                     f"{web['longest_frame_ms']:.1f} ms wait between drawn frames (the browser's drawing included); the menu's first 3 s, sounds made and pictures drawn; medians of 7"))
else:
    rows.append(("Web build, download as served", "not built yet", "no build-web/dist (tools/web/build.sh)"))
    rows.append(("Web build, time to first frame", "not built yet", "no build-web/dist (tools/web/build.sh)"))

cpu = "unknown CPU"
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
try:
    load = open("/proc/loadavg").read().split()[0]
except OSError:
    load = "?"
stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
table = [f"Measured {stamp} on {cpu}, {cores} hardware threads, load average {load} at the end.", "",
         "| What | Figure | Notes |", "|---|---|---|"]
table += [f"| {what} | {figure} | {notes} |" for what, figure, notes in rows]
text = "\n".join(table) + "\n"
print(text, end="")

document = os.path.join(root, "docs", "PERFORMANCE.md")
begin, end = "<!-- figures: written by bench/run_all.sh -->", "<!-- end of figures -->"
if os.path.exists(document):
    content = open(document).read()
    if begin in content and end in content:
        head, rest = content.split(begin, 1)
        _, tail = rest.split(end, 1)
        open(document, "w").write(head + begin + "\n" + text + end + tail)
        print(f"(written into {os.path.relpath(document, root)})", file=sys.stderr)
PY
