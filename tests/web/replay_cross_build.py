#!/usr/bin/env python3
"""Rounds recorded by the native game replay in the WebAssembly build, frame by frame.

The native autoplay plays sessions of rounds and keeps every round's record; each record is
then played back by the native build and by the same simulation compiled to WebAssembly and run
in Node.js, both printing the state hash of every frame and the round's line. A round whose
hashes differ anywhere is a divergence, reported with the first frame where the two builds
parted. Also measured: the record's size per minute of play and the native playback's processor
time per round (one process per round, its start included).

usage: tests/web/replay_cross_build.py [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]   (defaults: build, build-web)
Environment: CHOMPSTOP_LONG=1 plays 1,000 rounds instead of 50; REPLAY_ROUNDS=N sets the number.
"""
import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

root = pathlib.Path(__file__).resolve().parents[2]
native_dir = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else root / "build").resolve()
web_dir = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else root / "build-web").resolve()
game = native_dir / "chompstop"
node_game = web_dir / "node" / "chompstop-node.js"
for needed in (game, node_game):
    if not needed.exists():
        sys.exit(f"no {needed}: build the native tree and the web build (tools/web/build.sh) first")

rounds = int(os.environ.get("REPLAY_ROUNDS") or (1000 if os.environ.get("CHOMPSTOP_LONG") == "1" else 50))
rounds_per_session = 10
workers = os.cpu_count() or 2
frames_per_second = 60  # the autoplay's fixed step



def play_session(session, work):
    keep = work / f"session-{session}"
    keep.mkdir()
    command = [str(game), "--headless", "--autoplay", "--seed", str(1000 + session), "--data-dir", str(work / f"data-{session}"),
               "--leaderboard", "http://127.0.0.1:9/lb/", "--keep-rounds", str(keep),
               "--rounds", str(min(rounds_per_session, rounds - session * rounds_per_session))]
    result = subprocess.run(command, capture_output=True, text=True, check=True)
    lines = result.stdout.splitlines()
    return [(keep / f"round-{json.loads(line)['round']}.replay", line) for line in lines]


def replay(command):
    start = time.monotonic()
    result = subprocess.run(command, capture_output=True, text=True)
    return result, time.monotonic() - start


def compare(record, line):
    native, _ = replay([str(game), "--headless", "--replay", str(record), "--hashes"])
    web, _ = replay(["node", "--no-experimental-fetch", str(node_game), "--headless", "--replay", str(record),
                     "--hashes", "--assets", str(root / "assets")])
    problems = []
    for name, result in (("native", native), ("WebAssembly", web)):
        if result.returncode != 0:
            problems.append(f"{name} playback failed ({result.returncode}): {result.stderr.strip()}")
    native_lines, web_lines = native.stdout.splitlines(), web.stdout.splitlines()
    if native_lines[-1:] != [line]:
        problems.append(f"native playback printed {native_lines[-1:]} for {line}")
    if native_lines != web_lines:
        parted = next((index for index, (a, b) in enumerate(zip(native_lines, web_lines)) if a != b),
                      min(len(native_lines), len(web_lines)))
        problems.append(f"the builds part at frame {parted}")
    return record, len(native_lines) - 1, problems


def main():
    with tempfile.TemporaryDirectory(prefix="chompstop-replays-") as temporary:
        work = pathlib.Path(temporary)
        sessions = (rounds + rounds_per_session - 1) // rounds_per_session
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            played = [item for session in pool.map(lambda s: play_session(s, work), range(sessions)) for item in session]
        if len(played) != rounds:
            sys.exit(f"{len(played)} of {rounds} rounds were played")
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            compared = list(pool.map(lambda item: compare(*item), played))
        divergences = [(record, problems) for record, _, problems in compared if problems]
        for record, problems in divergences:
            print(f"{record.parent.name}/{record.name}: " + "; ".join(problems), file=sys.stderr)

        # Size and cost, from the records and from native playbacks one after another.
        total_bytes = sum(record.stat().st_size for record, _ in played)
        total_frames = sum(frames for _, frames, _ in compared)
        minutes = total_frames / frames_per_second / 60
        largest = max(played, key=lambda item: item[0].stat().st_size)[0]
        measured = played[: min(len(played), 50)]
        before = os.times()
        for record, _ in measured:
            subprocess.run([str(game), "--headless", "--replay", str(record)], capture_output=True, check=False)
        after = os.times()
        processor = (after.children_user - before.children_user) + (after.children_system - before.children_system)
        measured_frames = sum(frames for record, frames, _ in compared if any(record == m for m, _ in measured))
        measured_minutes = measured_frames / frames_per_second / 60
        print(f"replays: {rounds} rounds recorded natively and played in WebAssembly, {len(divergences)} divergences")
        print(f"replays: {total_bytes / minutes:.0f} bytes per minute of play ({total_bytes / rounds:.0f} bytes a round on average, "
              f"the largest {largest.stat().st_size} bytes; {minutes / rounds:.2f} minutes a round)")
        print(f"replays: native playback {1000 * processor / len(measured):.1f} ms of processor time per round, "
              f"{1000 * processor / measured_minutes:.1f} ms per minute of play ({len(measured)} rounds, one process each, start included)")
        return 1 if divergences else 0


sys.exit(main())
