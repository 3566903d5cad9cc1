#!/usr/bin/env python3
"""Processor time to play a recorded round back headless, as the leaderboard service does to check one.

The autoplay plays a session and keeps every round's record; the longest round is then played
back with `chompstop --headless --replay` again and again, pinned to one processor core, and the
processor time (user + system) of each whole process is taken, its start included. The figure
asked of it is a four-minute round: the median is also given scaled to four minutes of play.
The time of a start alone (`--headless --frames 0`) is given beside it.

usage: bench/round_playback.py GAME [ASSET_DIR]
Environment: PLAYBACK_SEED (10), PLAYBACK_ROUNDS (30 autoplay rounds to choose from),
PLAYBACK_RUNS (15 playbacks).
Prints one line: median_ms min_ms median_ms_per_four_minutes round_seconds frames startup_ms
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

game = sys.argv[1]
assets = sys.argv[2] if len(sys.argv) > 2 else None
seed = os.environ.get("PLAYBACK_SEED", "10")
rounds = os.environ.get("PLAYBACK_ROUNDS", "30")
runs = int(os.environ.get("PLAYBACK_RUNS", "15"))
# One core for every run: the last one this process may use (the first is the busiest).
core = max(os.sched_getaffinity(0))
asset_options = ["--assets", assets] if assets else []


def processor_ms(command):
    """Runs `command` on the chosen core; its processor time in ms and its standard output."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                               preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.stdout.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed")
    return (usage.ru_utime + usage.ru_stime) * 1000, output


with tempfile.TemporaryDirectory(prefix="chompstop-playback-") as work:
    work = pathlib.Path(work)
    kept = work / "rounds"
    kept.mkdir()
    session = subprocess.run([game, "--headless", "--autoplay", "--seed", seed, "--rounds", rounds, "--data-dir", str(work / "data"),
                              "--leaderboard", "http://127.0.0.1:9/lb/", "--keep-rounds", str(kept)] + asset_options,
                             check=True, capture_output=True, text=True).stdout.splitlines()
    longest = max(session, key=lambda line: json.loads(line)["seconds"])
    record = kept / f"round-{json.loads(longest)['round']}.replay"
    seconds = json.loads(longest)["seconds"]

    _, hashes = processor_ms([game, "--headless", "--replay", str(record), "--hashes"] + asset_options)
    frames = len(hashes.splitlines()) - 1
    times = []
    for _ in range(runs):
        ms, output = processor_ms([game, "--headless", "--replay", str(record)] + asset_options)
        if output.strip() != longest.strip():
            sys.exit(f"the played-back round's line differs from the recorded one:\n{output}\n{longest}")
        times.append(ms)
    startups = [processor_ms([game, "--headless", "--frames", "0", "--data-dir", str(work / "start"),
                              "--leaderboard", "http://127.0.0.1:9/lb/"] + asset_options)[0] for _ in range(runs)]

median = statistics.median(times)
print(f"{median:.1f} {min(times):.1f} {median * 240 / seconds:.1f} {seconds:.1f} {frames} {statistics.median(startups):.1f}")
