#!/usr/bin/env bash
# Part of run.sh: the PostgreSQL reads and adds. Prints the read result, then the add result.
# Expects the functions' inputs in the environment run.sh exported.
set -euo pipefail
db_flag="$1"; db_url="$2"; build="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-bench-pg-XXXXXX")"
server_pid=""
trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
printf '# bench\n' >"$work/empty.conf"
load() { "$build/chompstop-loadtest" --threads "${CLIENT_THREADS:-2}" --seconds "${BENCH_SECONDS:-5}" --max-requests 3000000 "$@"; }

start_service "$work/server.log" -- "$build/chompstop-server" --config "$work/empty.conf" --port 0 --threads "${SERVER_THREADS:-2}" \
  --rate-limit-per-second 0 --access-log off --max-connections 4096 --max-connections-per-address 0 "$db_flag" "$db_url" || exit 1
server_pid="$service_pid"; port="$service_port"
connections="${BENCH_CONNECTIONS:-64}"
load --port "$port" --connections 4 --add --max-requests 200 >/dev/null
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
measured() {
  local before after result
  before="$(cpu_ticks)"
  result="$(load "$@")"
  after="$(cpu_ticks)"
  n="$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$result")"
  echo "$result cpu_us=$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v n="$n" 'BEGIN { printf "%.1f", (n > 0 ? t * 1e6 / hz / n : 0) }')"
}
measured --port "$port" --connections "$connections" --target "/lb/$CHOMPSTOP_READ_CODE/pipe/"
measured --port "$port" --connections "$connections" --add
kill "$server_pid"; wait "$server_pid" || true; server_pid=""
