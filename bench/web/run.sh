#!/usr/bin/env bash
# Measures the web build: the first visit's download as served (raw, gzip, brotli), time to the
# first frame against a trivial canvas page on a first visit and on a second one with the service
# stopped, and heap. Serves a copy of build-web/dist plus the trivial page with the leaderboard
# service on a free port (bench/web/measure.js starts and stops it).
#
# usage: bench/web/run.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR [RUNS]]]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
runs="${3:-7}"
# shellcheck source=tests/web/page_tools.sh
source "$root/tests/web/page_tools.sh"
mkdir "$work/site" "$work/data"
cp "$web"/dist/* "$work/site/"
cp "$root/bench/web/trivial.html" "$work/site/bench-trivial.html"
node "$root/bench/web/measure.js" "$native/chompstop-server" "$root/config/leaderboard.conf" "$work/site" "$work/data" "$runs"
