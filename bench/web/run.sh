#!/usr/bin/env bash
# Measures the web build at 1× and 4× CPU against a trivial WebGL page in the same run: the first
# visit's download as served (raw, gzip, brotli), the first frame on a first and on a second visit,
# the longest wait between frames and the game's longest step in the first 10 s, the heap, and
# Lighthouse's mobile figures of both pages. Serves a copy of build-web/dist plus the trivial page
# with the leaderboard service on a free port (bench/web/measure.js starts and stops it).
#
# usage: bench/web/run.sh [--report FILE] [--no-lighthouse] [NATIVE_BUILD_DIR [WEB_BUILD_DIR [RUNS]]]
#   --report FILE    the figures as a Markdown fragment (tables with their date, cores and load)
#   --no-lighthouse  leaves Lighthouse out (it takes about a minute a run here)
#   RUNS             browser starts per figure (10)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
report=""
lighthouse=1
while [[ $# -gt 0 && "$1" == --* ]]; do
  case "$1" in
    --report) report="$(realpath -m "$2")"; shift 2 ;;
    --no-lighthouse) lighthouse=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
runs="${3:-10}"
# shellcheck source=tests/web/page_tools.sh
source "$root/tests/web/page_tools.sh"
lighthouse_command=""
if ((lighthouse)); then
  # Lighthouse from npm at a fixed version, beside playwright-core in the web build's folder.
  if [[ ! -x "$web/node-deps/node_modules/.bin/lighthouse" ]]; then
    (cd "$web/node-deps" && npm install --no-audit --no-fund --silent -E lighthouse@12.2.3 >/dev/null)
  fi
  lighthouse_command="$web/node-deps/node_modules/.bin/lighthouse"
fi
mkdir "$work/site" "$work/data"
cp "$web"/dist/* "$work/site/"
cp "$root/bench/web/trivial.html" "$work/site/bench-trivial.html"
cp "$root/bench/web/blank.html" "$work/site/bench-blank.html"
cp "$root/bench/web/floor.html" "$work/site/bench-floor.html"
node "$root/bench/web/measure.js" "$native/chompstop-server" "$root/config/leaderboard.conf" "$work/site" "$work/data" \
  "$runs" "$report" "$lighthouse_command"
