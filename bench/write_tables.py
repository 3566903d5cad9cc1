#!/usr/bin/env python3
"""Turns one run of bench/run_all.sh into the performance tables of the docs.

Every figure stands beside its yardstick and the ratio of the two, both from this run (or from a
budget that does not move, such as a 60 Hz frame), so a table never mixes a figure of one day
with a yardstick of another. The tables go between the "written by bench/run_all.sh" markers of
docs/PERFORMANCE.md and server/README.md, and any fragment a benchmark wrote itself (such as
the web benchmark's) between its own "generated: NAME" markers; each table is printed as well.

usage: bench/write_tables.py WORK_DIR ROOT LOAD_AT_START
"""
import datetime
import json
import os
import re
import sys

work, root, load_at_start = sys.argv[1], sys.argv[2], sys.argv[3]
frame_budget_us = 1e6 / 60


def read(name):
    path = os.path.join(work, name)
    return open(path).read() if os.path.exists(path) else ""


def share(value):
    """A ratio to two significant figures, however small: a frame's share of its budget is tiny."""
    return f"{value:.2f}" if value >= 0.1 else f"{value:.2g}"


def ratio(figure, yardstick):
    return share(figure / yardstick) if yardstick else "–"


def table(rows):
    lines = ["| What | Figure | Yardstick | Ratio | Notes |", "|---|---|---|---|---|"]
    lines += [f"| {' | '.join(row)} |" for row in rows]
    return lines


# --- the game --------------------------------------------------------------------------------
frame = json.loads(read("frame.json"))


def median(name):
    for bench in frame["benchmarks"]:
        if bench.get("run_name") == name and bench.get("aggregate_name") == "median":
            return bench
    raise SystemExit(f"no median for {name}")


game_rows = []
for sharks in (1, 100, 1000):
    swim, bite = median(f"BM_FrameSwimming/{sharks}"), median(f"BM_FrameBiting/{sharks}")
    game_rows.append((f"Frame, {sharks} shark{'s' if sharks > 1 else ''} swimming / biting",
                      f"{swim['real_time']:.2f} / {bite['real_time']:.2f} µs",
                      "a 60 Hz frame, 16,667 µs",
                      f"{share(swim['real_time'] / frame_budget_us)} / {share(bite['real_time'] / frame_budget_us)}",
                      f"sharks alone, with the camera and the manager; allocations per frame "
                      f"{swim['allocations_per_frame']:.2f} / {bite['allocations_per_frame']:.2f}"))

real = median("BM_FrameOfRecordedRound")
real_frame_us = real["real_time"] * 1000 / real["frames_per_round"]
one = median("BM_FrameSwimming/1")["real_time"]
hundred = median("BM_FrameSwimming/100")["real_time"]
matched = "" if real.get("matched", 1) >= 1 else "; **the fixture no longer plays as recorded** (bench/fixtures/README.md)"
game_rows.append(("Frame of a real round (mean)", f"{real_frame_us:.2f} µs", "a 60 Hz frame, 16,667 µs",
                  share(real_frame_us / frame_budget_us),
                  f"the shipped scenes playing bench/fixtures/autoplay_round.replay ({real['frames_per_round']:.0f} frames, "
                  f"menu and scene loads included): {real_frame_us / one:.1f} × the frame of one shark alone, "
                  f"{share(real_frame_us / hundred)} × that of 100{matched}"))

ms, peak, rounds, game_ms = read("autoplay.txt").split()
game_rows.append(("Autoplay round, headless", f"{float(ms):.1f} ms real time per round",
                  f"the round's game time, {float(game_ms) / 1000:.1f} s", ratio(float(ms), float(game_ms)),
                  f"{rounds} rounds in one process, start-up included; peak resident memory {peak} MiB"))

median_ms, min_ms, per_four_minutes, seconds, frames, startup = read("playback.txt").split()
game_rows.append(("Round played back headless, one core (the service's check)",
                  f"{per_four_minutes} ms processor time per four-minute round",
                  "the service's limit per replay (`replay_time_limit_ms`), 5,000 ms",
                  ratio(float(per_four_minutes), 5000.0),
                  f"the longest of 30 autoplay rounds ({seconds} s, {frames} frames): {median_ms} ms median, {min_ms} ms least "
                  f"of 15 whole processes pinned to one core; a start alone takes {startup} ms of that"))

# --- the service -----------------------------------------------------------------------------
server = read("server.txt")


def server_phase(pattern):
    match = re.search(r"^" + re.escape(pattern) + r"\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", server, re.M)
    return match.groups() if match else None


server_rows = []
nginx = server_phase("nginx static file, same size")
add_target = 5000.0
for label, pattern, kind in (("Leaderboard read, SQLite", "SQLite read board", "reads"),
                             ("Leaderboard add, SQLite", "SQLite add score (committed)", "adds"),
                             ("Leaderboard read, PostgreSQL", "PostgreSQL read board", "reads"),
                             ("Leaderboard add, PostgreSQL", "PostgreSQL add score (committed)", "adds")):
    phase = server_phase(pattern)
    if not phase:
        server_rows.append((label, "not run", "–", "–", "bench/server/run.sh gave no figure"))
        continue
    rate, p50, p99, failures, cpu = phase
    if kind == "reads" and nginx:
        yardstick = f"nginx serving a file of the board's size: {float(nginx[0]):,.0f} reads/s, p99 {nginx[2]} ms"
        figure_ratio = f"{float(rate) / float(nginx[0]):.2f} (CPU per read {float(cpu) / float(nginx[4]):.2f})"
    elif kind == "reads":
        yardstick, figure_ratio = "nginx not run", "–"
    else:
        yardstick, figure_ratio = f"the target, {add_target:,.0f} adds/s", ratio(float(rate), add_target)
    server_rows.append((label, f"{float(rate):,.0f} {kind}/s, p99 {p99} ms", yardstick, figure_ratio,
                        f"p50 {p50} ms, {failures} failures, server CPU {cpu} µs/request"))
# Many connections: the medians of five turns each, the service and nginx taking turns.
many = re.search(r"^SQLite read board, (\d+) conns\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", server, re.M)
many_nginx = re.search(r"^nginx static file, \d+ conns\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", server, re.M)
many_load = re.search(r"^read rate / nginx rate at .*; load average (.*)$", server, re.M)
if many and many_nginx:
    count, rate, p50, p99, failures, cpu = many.groups()
    n_rate, n_p50, n_p99, n_failures, n_cpu = many_nginx.groups()
    server_rows.append((f"Leaderboard read, SQLite, {int(count):,} connections", f"{float(rate):,.0f} reads/s, p99 {p99} ms",
                        f"nginx serving a file of the board's size: {float(n_rate):,.0f} reads/s, p99 {n_p99} ms",
                        f"{float(rate) / float(n_rate):.2f} (p99 {ratio(float(p99), float(n_p99))}, CPU per read "
                        f"{ratio(float(cpu), float(n_cpu))})",
                        f"medians of 5 turns each, in alternation; p50 {p50} / {n_p50} ms, {failures} / {n_failures} failures, "
                        f"CPU {cpu} / {n_cpu} µs/request" + (f"; load average {many_load.group(1)}" if many_load else "")))
else:
    server_rows.append(("Leaderboard read, SQLite, 10,000 connections", "not run", "–", "–", "bench/server/run.sh gave no figure"))
server_rows.append(game_rows[-1])

attack_lines = []
hostile = read("hostile.txt")
if "Leaderboard under attack" in hostile:
    attack_lines = ["| Attack | What the others got |", "|---|---|"]
    for line in hostile.split("Leaderboard under attack", 1)[1].splitlines()[1:]:
        if not line.strip():
            continue
        # hostile.sh pads each label to 58 columns.
        attack_lines.append(f"| {line[:58].strip()} | {line[58:].strip()} |")
# many_attackers.sh: one line an attack, its label padded to 44 columns, then what the reader got,
# the service's largest resident memory and what the attackers saw.
for line in read("many.txt").splitlines():
    if "largest_rss_mb=" in line:
        if not attack_lines:
            attack_lines = ["| Attack | What the others got |", "|---|---|"]
        attack_lines.append(f"| {line[:44].strip()} | {line[44:].strip().replace('|', '/')} |")

# --- the web build ---------------------------------------------------------------------------
web_rows = []
web_figures = read("web.json").strip()
if web_figures:
    web = json.loads(web_figures)
    web_rows.append(("Web build, download as served", f"{web['download_brotli'] / 1024:.0f} KiB brotli",
                     "the limit, 260 KiB", ratio(web['download_brotli'] / 1024, 260.0),
                     f"{web['download_raw'] / 1024:.0f} KiB raw, {web['download_gzip'] / 1024:.0f} KiB gzip"))
    web_rows.append(("Web build, first frame, first visit", f"{web['first_frame_ms']:.0f} ms",
                     f"a trivial WebGL page: {web['trivial_first_frame_ms']:.0f} ms", f"{web['first_frame_ratio']:.2f}",
                     f"medians of fresh browsers; median of run-by-run ratios {web['first_frame_pair_ratio']:.2f}"))
    if "second_visit_ms" in web:
        web_rows.append(("Web build, first frame, second visit (service stopped)", f"{web['second_visit_ms']:.0f} ms",
                         f"a trivial WebGL page: {web['trivial_first_frame_ms']:.0f} ms", f"{web['second_visit_ratio']:.2f}",
                         f"from the worker's cache; median of run-by-run ratios {web['second_visit_pair_ratio']:.2f}"))
    if "longest_frame_ms" in web:
        web_rows.append(("Web build, longest game step after the first frame", f"{web['longest_frame_step_ms']:.1f} ms",
                         "a 60 Hz frame, 16.7 ms", ratio(web['longest_frame_step_ms'], 16.667),
                         f"the longest wait between drawn frames {web['longest_frame_ms']:.1f} ms (the browser's drawing included); "
                         "the menu's first 3 s"))
else:
    web_rows.append(("Web build", "not built yet", "–", "–", "no build-web/dist (tools/web/build.sh)"))

# --- writing ---------------------------------------------------------------------------------
cpu = "unknown CPU"
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
load_at_end = open("/proc/loadavg").read().split()[0]
stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
heading = (f"Measured {stamp} on {cpu}, {os.cpu_count()} hardware threads ({len(os.sched_getaffinity(0))} "
           f"available to the run), load average {load_at_start} at the start and {load_at_end} at the end.")

performance = "\n".join([heading, ""] + table(game_rows + server_rows[:-1] + web_rows)) + "\n"
service = "\n".join([heading, ""] + table(server_rows) +
                    (["", "Under attack (`bench/server/hostile.sh`, same run):", ""] + attack_lines if attack_lines else [])) + "\n"
print(performance)
print(service, end="")


def replace_between(path, begin, end, text):
    if not os.path.exists(path):
        return
    content = open(path).read()
    if begin not in content or end not in content:
        print(f"note: {os.path.relpath(path, root)} has no {begin} markers", file=sys.stderr)
        return
    head, rest = content.split(begin, 1)
    _, tail = rest.split(end, 1)
    open(path, "w").write(head + begin + "\n" + text + end + tail)
    print(f"(written into {os.path.relpath(path, root)})", file=sys.stderr)


marker = "<!-- figures: written by bench/run_all.sh -->", "<!-- end of figures -->"
replace_between(os.path.join(root, "docs", "PERFORMANCE.md"), *marker, performance)
replace_between(os.path.join(root, "server", "README.md"), *marker, service)
# Fragments that a benchmark wrote itself: fragments/NAME.md goes between its NAME markers.
fragments = os.path.join(work, "fragments")
if os.path.isdir(fragments):
    for name in sorted(os.listdir(fragments)):
        fragment = open(os.path.join(fragments, name)).read()
        key = os.path.splitext(name)[0]
        replace_between(os.path.join(root, "docs", "PERFORMANCE.md"),
                        f"<!-- generated: {key} -->", f"<!-- end generated: {key} -->", fragment)
