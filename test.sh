#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: a normal build in build/ and a
# build under AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/. Between the two,
# the browser build (build-web/) is played end to end in headless Chromium.
#
#   ./test.sh                 every test, short forms of the soak and crash-safety tests
#   ./test.sh --long          also their long forms (1,000 soak rounds, 1,000 kills, 1,000 replayed rounds)
#   ./test.sh --fuzz [SECS]   afterwards, every fuzzer for SECS seconds (default 60) with clang
set -euo pipefail
cd "$(dirname "$0")"
fuzz_seconds=""
# A test that runs past this is stuck; the long forms take up to about twenty minutes.
timeout=600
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
    *) echo "usage: ./test.sh [--long] [--fuzz [SECONDS]]" >&2; exit 2 ;;
  esac
  shift
done
tools/install-packages.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout "$timeout")

# The browser build and its end-to-end test (Emscripten, Chromium and playwright-core are
# installed by the scripts when missing). Screenshots: build-web/screenshots/.
tools/web/build.sh build-web
tests/web/run.sh build build-web
# Autoplay rounds recorded natively replay frame for frame in the WebAssembly build (under Node.js):
# 50 rounds, 1,000 in the long form.
tests/web/replay_cross_build.py build build-web

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCHOMPSTOP_SANITIZE=ON -DCHOMPSTOP_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" --timeout "$timeout")

if [[ -n "$fuzz_seconds" ]]; then
  fuzz/run.sh "$fuzz_seconds"
fi
echo "All tests passed (normal and sanitizer builds)."
