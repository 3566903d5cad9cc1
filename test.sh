#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: a normal build in build/ and a
# build under AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/. Between the two,
# the browser build (build-web/) is played end to end in headless Chromium.
#
#   ./test.sh                 every test, short forms of the soak and crash-safety tests
#   ./test.sh --long          also their long forms (1,000 soak rounds, 1,000 kills, 1,000 replayed rounds)
#   ./test.sh --fuzz [SECS]   afterwards, every fuzzer for SECS seconds (default 60) with clang
#   ./test.sh --repeat N      runs every test N times (each native and sanitizer test, and the
#                             browser tests), stopping at the first failure: a flake hunt
#   ./test.sh --jobs N        runs N tests at once (default: one per core); more jobs than cores
#                             loads the machine as a busy one would
set -euo pipefail
cd "$(dirname "$0")"
fuzz_seconds=""
repeat=1
jobs="$(nproc)"
# A test that runs past this is stuck; the long forms take up to about twenty minutes.
timeout=600
usage() { echo "usage: ./test.sh [--long] [--fuzz [SECONDS]] [--repeat N] [--jobs N]" >&2; exit 2; }
while (($#)); do
  case "$1" in
    --long)
      export CHOMPSTOP_LONG=1
      timeout=3600
      ;;
    --fuzz)
      fuzz_seconds=60
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then fuzz_seconds="$2"; shift; fi
      ;;
    --repeat)
      [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage
      repeat="$2"; shift
      ;;
    --jobs)
      [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage
      jobs="$2"; shift
      ;;
    *) usage ;;
  esac
  shift
done
tools/install-packages.sh
build_jobs="$(nproc)"
repeated=(--repeat "until-fail:$repeat")

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$build_jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout "$timeout" "${repeated[@]}")

# The browser build and its end-to-end test (Emscripten, Chromium and playwright-core are
# installed by the scripts when missing). Screenshots: build-web/screenshots/.
tools/web/build.sh build-web
for ((run = 1; run <= repeat; run++)); do
  ((repeat == 1)) || echo "browser tests: run $run of $repeat"
  tests/web/run.sh build build-web
  # Autoplay rounds recorded natively replay frame for frame in the WebAssembly build (under
  # Node.js): 50 rounds, 1,000 in the long form.
  tests/web/replay_cross_build.py build build-web
done

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCHOMPSTOP_SANITIZE=ON -DCHOMPSTOP_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$build_jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" --timeout "$timeout" "${repeated[@]}")

if [[ -n "$fuzz_seconds" ]]; then
  fuzz/run.sh "$fuzz_seconds"
fi
echo "All tests passed (normal and sanitizer builds)."
