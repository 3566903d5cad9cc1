#!/usr/bin/env bash
# Builds the fuzzers with clang-14 in build-fuzz/ (or $FUZZ_BUILD_DIR), runs each of them for
# SECONDS_PER_TARGET (default 60) at the same time, then replays the seed corpus and every kept
# finding through each one. FUZZ_TARGETS="round_record round_play" runs only those. New inputs the fuzzers discover collect in the build directory, not in
# the repository; a crash leaves its input in <build>/findings/<target>/ and fails the run. Keep a
# finding, once fixed, as fuzz/regressions/<target>/<name>: the ctest replay runs it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
targets=(level_info save round_record round_play preferences board_answer request_path request_head)
[[ -n "${FUZZ_TARGETS:-}" ]] && read -r -a targets <<< "$FUZZ_TARGETS"

# The seeds of a target: its corpus, and for the round records the golden records too (real
# rounds of this simulation version, which the corpus's older records are not).
seeds_of() {
  local target="$1"
  [[ -d "fuzz/corpus/$target" ]] && echo "fuzz/corpus/$target"
  [[ "$target" == round_* && -d tests/game/replay/golden_records ]] && echo "tests/game/replay/golden_records"
  return 0
}

# clang and its libFuzzer runtime are not installed by test.sh (tools/packages/reliability-bench.txt).
missing=()
while read -r package _; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < tools/packages/reliability-bench.txt
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHOMPSTOP_FUZZ=ON \
  -DCHOMPSTOP_SANITIZE=ON -DCHOMPSTOP_TESTS=OFF -DCHOMPSTOP_BENCH=OFF -DCHOMPSTOP_DESKTOP=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for target in "${targets[@]}"; do
  work="$build/fuzz-corpus/$target" findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  mapfile -t seeds < <(seeds_of "$target")
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "${seeds[@]}" > "$build/findings/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for index in "${!targets[@]}"; do
  target="${targets[$index]}"
  if wait "${pids[$index]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/findings/$target.log" | awk '{print $2}')"
    echo "$target: ${seconds}s, ${runs:-?} inputs, no finding"
  else
    echo "$target: FINDING, see $build/findings/$target.log and $build/findings/$target/" >&2
    status=1
  fi
done

# The seed corpus and the kept findings, one pass each.
for target in "${targets[@]}"; do
  mapfile -t inputs < <(seeds_of "$target")
  [[ -d "fuzz/regressions/$target" ]] && inputs+=("fuzz/regressions/$target")
  "$build/fuzz/fuzz_$target" -runs=0 "${inputs[@]}" > "$build/findings/$target.replay.log" 2>&1 ||
    { echo "$target: a kept input fails, see $build/findings/$target.replay.log" >&2; status=1; }
done
exit "$status"
