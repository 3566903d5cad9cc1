#!/usr/bin/env bash
# Attacks from many addresses at once, as an operator would try before opening the service:
#   1. 2,000 slow connections from 40 addresses (a byte every 3 s, reconnecting when closed);
#   2. 2,000 idle connections from 40 addresses;
#   3. 1,000 replay bodies of 1 MiB held open from 20 addresses, all but their last byte sent;
# while 127.0.0.3 reads the board on fresh connections. Prints the readers' p99 and statuses,
# and the service's largest resident memory in each phase (goals: p99 under 100 ms, no read
# refused, under 300 MB).
#
#   bench/server/many_attackers.sh [BUILD_DIR]        (default: build)
# Environment: SERVER_THREADS (2), SECONDS_PER_PHASE (20).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
server_threads="${SERVER_THREADS:-2}"
phase_seconds="${SECONDS_PER_PHASE:-20}"
ulimit -n 20000 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-attackers-XXXXXX")"
server_pid=""; background=()
cleanup() {
  local pid
  for pid in "${background[@]}" $server_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in "${background[@]}" $server_pid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
use_fresh_codes
printf '# bench\n' >"$work/empty.conf"
addresses() {  # addresses COUNT: 127.0.1.1,127.0.1.2,...
  local list="" index
  for index in $(seq 1 "$1"); do list+="127.0.1.$index,"; done
  echo "${list%,}"
}

start_service "$work/server.log" -- "$build/chompstop-server" --config "$work/empty.conf" --port 0 \
  --threads "$server_threads" --board-mode open --rate-limit-per-second 0 --access-log off --data-dir "$work/data" || exit 1
server_pid="$service_pid"; port="$service_port"

largest_memory() {  # samples the service's resident memory until the file $work/stop-sampling appears
  local largest=0 now
  while [[ ! -e "$work/stop-sampling" ]]; do
    now="$(awk '/^VmRSS/ {print $2}' "/proc/$server_pid/status")"
    ((now > largest)) && largest=$now
    sleep 0.2
  done
  echo $((largest / 1024))
}

phase() {  # phase NAME HOSTILE-ARGS...
  local name="$1"; shift
  rm -f "$work/stop-sampling"
  largest_memory >"$work/memory" &
  local sampler=$!
  "$build/chompstop-hostile" hold --port "$port" --seconds "$phase_seconds" "$@" >"$work/hold" 2>&1 &
  background=($!)
  # The attack is in place before the readers come.
  sleep 5
  local probe
  probe="$("$build/chompstop-hostile" probe --port "$port" --source 127.0.0.3 \
    --target "/lb/$CHOMPSTOP_READ_CODE/pipe/" --count 300 --interval-ms 20)"
  wait "${background[@]}" || true; background=()
  touch "$work/stop-sampling"; wait "$sampler"
  printf '%-44s %s largest_rss_mb=%s | %s\n' "$name" "$probe" "$(cat "$work/memory")" "$(cat "$work/hold")"
}

phase "2,000 slow connections from 40 addresses" --sources "$(addresses 40)" --connections 2000 --byte-every-ms 3000
phase "2,000 idle connections from 40 addresses" --sources "$(addresses 40)" --connections 2000
phase "1,000 held 1 MiB bodies from 20 addresses" --sources "$(addresses 20)" --connections 1000 \
  --post-length 1048576 --fill-body on --target "/lb/$CHOMPSTOP_WRITE_CODE/replay/Eve?round=held-round-1"
grep -E "closed [0-9]+ waiting|turned away" "$work/server.log" | tail -3
