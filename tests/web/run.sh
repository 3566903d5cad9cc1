#!/usr/bin/env bash
# The browser build's end-to-end tests: serves build-web/dist with the leaderboard service on a
# free port (a fresh database) and drives headless Chromium through it (tests/web/e2e.js), then
# tries it as an installed app, offline and across a new build (tests/web/app.js), and what
# phones do to the page (tests/web/phone.js: fingers, a lost context, seeds, frame pace), the
# settings across a reload (tests/web/settings.js), the sound through Web Audio
# (tests/web/sound.js), ten rounds played by hand on a busy main thread, each taken by the verified
# board (tests/web/busy_rounds.js), other sites' pages trying to add (tests/web/cross_site.js), and
# a round finished while the service is down (tests/web/waiting_scores.js).
# Before all that, every font in the data bundle and the program's runtime must have its notice
# in licences.html (tests/tools/notices_cover_builds.py). Screenshots go to build-web/screenshots/.
#
# usage: tests/web/run.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]   (defaults: build, build-web)
# Needs: the native build's chompstop-server, the web build (tools/web/build.sh), chromium and npm
# (tools/packages/web.txt); playwright-core is installed into WEB_BUILD_DIR/node-deps.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
server="$native/chompstop-server"
[[ -x "$server" ]] || { echo "no $server: build the native tree first" >&2; exit 1; }
[[ -f "$web/dist/sw.js" ]] || { echo "no $web/dist: run tools/web/build.sh" >&2; exit 1; }
python3 "$root/tests/tools/notices_cover_builds.py" web "$web"
# shellcheck source=tests/web/page_tools.sh
source "$root/tests/web/page_tools.sh"

# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
read_code=$(sed -n 's/^read_code *= *//p' "$root/config/leaderboard.conf")
# The board as shipped, verified: it takes rounds as their records only, each on a ticket it
# issued.
port="$(free_port)"
start_service "$work/server.log" -- "$server" --config "$root/config/leaderboard.conf" --web "$web/dist" \
  --port "$port" --data-dir "$work" || { echo "the service did not start" >&2; exit 1; }
server_pid="$service_pid"
# The end-to-end rounds are the attract mode's on a seed and faster than real time: rounds no
# board dealt, which a verified board does not rank. They go to an open board, which plays and
# keeps each record just the same (busy_rounds.js plays on the verified board, at a person's pace).
open_port="$(free_port)"
mkdir "$work/open-board"
start_service "$work/open-server.log" -- "$server" --config "$root/config/leaderboard.conf" --web "$web/dist" \
  --port "$open_port" --data-dir "$work/open-board" --board-mode open --verification-cpu-ms-per-second 0 ||
  { echo "the open board did not start" >&2; exit 1; }
open_server_pid="$service_pid"
trap 'kill "$open_server_pid" 2>/dev/null; wait "$open_server_pid" 2>/dev/null; cleanup' EXIT
if ! node "$root/tests/web/e2e.js" "http://127.0.0.1:$port" "$read_code" "$web/screenshots" "$native/chompstop" \
     "http://127.0.0.1:$open_port" ||
   ! node "$root/tests/web/phone.js" "http://127.0.0.1:$port" "$web/screenshots" ||
   ! node "$root/tests/web/settings.js" "http://127.0.0.1:$port" "$web/screenshots" ||
   ! node "$root/tests/web/sound.js" "http://127.0.0.1:$port" "$native/tools/sound/synth" ||
   ! node "$root/tests/web/busy_rounds.js" "http://127.0.0.1:$port" "$read_code" "$work/server.log"; then
  echo "--- service log" >&2
  tail -20 "$work/server.log" >&2
  exit 1
fi

# The installed app: offline starts and a new build taken over. The second build differs from
# the first in one file (a script the page loads by its hashed name; its style is written into
# the page itself), so it has new names for that file and for the page.
cp -r "$web/site" "$work/second-site"
echo "/* the second build */" >> "$work/second-site/offline.js"
python3 "$root/tools/web/publish.py" "$work/second-site" "$work/second-dist" >/dev/null
mkdir "$work/app-data"
node "$root/tests/web/app.js" "$server" "$root/config/leaderboard.conf" "$web/dist" "$work/second-dist" "$work/app-data"

# Other sites' pages cannot add through their visitors, and a rebound name gets nothing.
mkdir "$work/cross-site-data"
node "$root/tests/web/cross_site.js" "$server" "$root/config/leaderboard.conf" "$web/dist" "$work/cross-site-data"

# A round finished with the service down reaches the board once the service is back.
mkdir "$work/waiting-data"
node "$root/tests/web/waiting_scores.js" "$server" "$root/config/leaderboard.conf" "$web/dist" "$work/waiting-data"
