#!/usr/bin/env bash
# Load test of the leaderboard service over loopback, 64 keep-alive connections:
#   1. SQLite: reads of a 100-line board, then adds (each answered after its commit);
#   2. nginx serving a static file of the same size, for the read-rate ratio;
#   3. the same reads against nginx with 10,000 keep-alive connections, the two taking turns
#      five times (medians of rate and p99);
#   4. the same reads and adds with PostgreSQL (a throw-away cluster, fsync on).
# Every phase is bounded by a request count and a time limit. Prints a table at the end.
#
#   bench/server/run.sh [BUILD_DIR]        (default: build; built here when missing)
# Environment: BENCH_SECONDS (5), BENCH_CONNECTIONS (64), BENCH_MANY_CONNECTIONS (10000),
# SERVER_THREADS (2), CLIENT_THREADS (2).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
build="${1:-$root/build}"
seconds="${BENCH_SECONDS:-5}"
connections="${BENCH_CONNECTIONS:-64}"
many_connections="${BENCH_MANY_CONNECTIONS:-10000}"
server_threads="${SERVER_THREADS:-2}"
client_threads="${CLIENT_THREADS:-2}"
max_requests=3000000

if [[ ! -x "$build/chompstop-server" || ! -x "$build/chompstop-loadtest" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target chompstop-server chompstop-loadtest
fi

# The service's packages (nginx among them) and the benchmark's own, when missing.
missing=()
while read -r package _; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < <(cat "$root/tools/packages/server.txt" "$root/tools/packages/server-bench.txt")
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# 10,000 connections need more descriptors than a common default; the client and nginx inherit this.
ulimit -n 20000 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-bench-XXXXXX")"
chmod 755 "$work"
server_pid=""
nginx_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [[ -n "$nginx_pid" ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Codes for this run only, handed over in the environment as in production.
use_fresh_codes
printf '# bench\n' >"$work/empty.conf"

load() { "$build/chompstop-loadtest" --threads "$client_threads" --seconds "$seconds" --max-requests "$max_requests" "$@"; }

# CPU time (user + system, in clock ticks) used so far by the given processes. Rates swing with
# whatever else the machine runs; CPU time per request is the steadier figure.
cpu_ticks() { local total=0 pid; for pid in "$@"; do total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat"))); done; echo "$total"; }
# measured PIDS -- LOAD ARGS: a load run, with " cpu_us=<server CPU microseconds per request>" appended.
measured() {
  local pids=() result before after
  while [[ "$1" != "--" ]]; do pids+=("$1"); shift; done; shift
  before="$(cpu_ticks "${pids[@]}")"
  # A run with failures still gives its figures; its row shows them.
  result="$(load "$@" || true)"
  after="$(cpu_ticks "${pids[@]}")"
  echo "$result cpu_us=$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v n="$(field requests "$result")" \
    'BEGIN { printf "%.1f", (n > 0 ? t * 1e6 / hz / n : 0) }')"
}
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }

start_server() {  # start_server LOG ARGS...
  local log="$1"; shift
  start_service "$log" -- "$build/chompstop-server" --config "$work/empty.conf" --port 0 --threads "$server_threads" \
    --rate-limit-per-second 0 --access-log off --max-connections $((many_connections + 1000)) --max-connections-per-address 0 "$@" || return 1
  server_pid="$service_pid"; port="$service_port"
}

stop_server() { kill "$server_pid"; wait "$server_pid" || true; server_pid=""; }

best_of() {  # best_of RESULT... : the result with the highest rate
  local best="" result
  for result in "$@"; do
    if [[ -z "$best" ]] || awk -v a="$(field per_second "$result")" -v b="$(field per_second "$best")" 'BEGIN { exit !(a > b) }'; then
      best="$result"
    fi
  done
  echo "$best"
}

median_of() {  # median_of RESULT... : the median of each figure, as one result
  local name values out=""
  for name in requests per_second p50_ms p99_ms failures cpu_us; do
    values=(); for result in "$@"; do values+=("$(field "$name" "$result")"); done
    out+="$name=$(printf '%s\n' "${values[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }') "
  done
  echo "${out% }"
}

# SQLite: seed a full board and keep a copy of its answer for nginx.
start_server "$work/sqlite.log" --data-dir "$work/sqlite"
load --port "$port" --connections 4 --add --max-requests 200 >/dev/null
load --port "$port" --connections 1 --max-requests 1 --target "/lb/$CHOMPSTOP_READ_CODE/pipe/" \
  --save-body "$work/board.txt" >/dev/null
board_bytes="$(wc -c <"$work/board.txt")"

mkdir -p "$work/www"
cp "$work/board.txt" "$work/www/board.txt"
nginx_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null || echo $((20000 + RANDOM % 40000)))"
cat >"$work/nginx.conf" <<NGINX
worker_processes $server_threads;
worker_rlimit_nofile 20000;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
$( [[ $(id -u) -eq 0 ]] && echo "user root;" )
events { worker_connections $((many_connections + 1000)); }
http {
  access_log off;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  keepalive_requests 100000000;
  server { listen 127.0.0.1:$nginx_port backlog=4096; root $work/www; default_type text/plain; }
}
NGINX
nginx -c "$work/nginx.conf" &
nginx_pid=$!
nginx_answers() { load --port "$nginx_port" --connections 1 --max-requests 1 --target /board.txt >/dev/null 2>&1; }
wait_until "nginx" "$nginx_pid" -- nginx_answers

# Other work on the machine disturbs single runs, so the two read phases alternate three times
# and the best of each counts.
ours=(); theirs=()
for round in 1 2 3; do
  ours+=("$(measured "$server_pid" -- --port "$port" --connections "$connections" --target "/lb/$CHOMPSTOP_READ_CODE/pipe/")")
  theirs+=("$(measured $(pgrep -P "$nginx_pid") -- --port "$nginx_port" --connections "$connections" --target /board.txt)")
done
sqlite_read="$(best_of "${ours[@]}")"
nginx_read="$(best_of "${theirs[@]}")"

# Many connections at once: each side's rate and p99 are the medians of five turns, taken in
# alternation so that both see the same machine.
many_load_start="$(cut -d' ' -f1 /proc/loadavg)"
ours=(); theirs=()
for round in 1 2 3 4 5; do
  ours+=("$(measured "$server_pid" -- --port "$port" --connections "$many_connections" --target "/lb/$CHOMPSTOP_READ_CODE/pipe/")")
  theirs+=("$(measured $(pgrep -P "$nginx_pid") -- --port "$nginx_port" --connections "$many_connections" --target /board.txt)")
done
many_read="$(median_of "${ours[@]}")"
many_nginx_read="$(median_of "${theirs[@]}")"
many_load="$many_load_start at its start, $(cut -d' ' -f1 /proc/loadavg) at its end"
kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true; nginx_pid=""
sqlite_add="$(measured "$server_pid" -- --port "$port" --connections "$connections" --add)"
stop_server

postgres_read=""
postgres_add=""
if [[ -x /usr/lib/postgresql/15/bin/initdb ]]; then
  # The PostgreSQL phase runs inside a throw-away cluster; its figures come back in a file.
  CHOMPSTOP_POSTGRES_FSYNC=on "$root/tests/server/with_postgres.sh" bash -c '
    set -euo pipefail
    "$0" --db "$CHOMPSTOP_TEST_POSTGRES_URL" "$1" >"$2"' "$root/bench/server/postgres_phase.sh" "$build" "$work/postgres.txt"
  postgres_read="$(sed -n 1p "$work/postgres.txt")"
  postgres_add="$(sed -n 2p "$work/postgres.txt")"
fi

row() {  # row LABEL RESULT
  if [[ -z "$2" ]]; then printf '%-34s %12s\n' "$1" "not run"; return; fi
  local cpu; cpu="$(field cpu_us "$2")"
  printf '%-34s %12s %10s %10s %10s %14s\n' "$1" "$(field per_second "$2")" "$(field p50_ms "$2")" \
    "$(field p99_ms "$2")" "$(field failures "$2")" "${cpu:--}"
}
echo
echo "Leaderboard load test: $connections connections, ${seconds}s per phase (reads: best of 3), server/nginx threads $server_threads, client threads $client_threads, board $board_bytes bytes"
printf '%-34s %12s %10s %10s %10s %14s\n' "phase" "requests/s" "p50 ms" "p99 ms" "failures" "server CPU us"
row "SQLite read board" "$sqlite_read"
row "SQLite add score (committed)" "$sqlite_add"
row "nginx static file, same size" "$nginx_read"
row "SQLite read board, $many_connections conns" "$many_read"
row "nginx static file, $many_connections conns" "$many_nginx_read"
row "PostgreSQL read board" "$postgres_read"
row "PostgreSQL add score (committed)" "$postgres_add"
ratio="$(awk -v ours="$(field per_second "$sqlite_read")" -v theirs="$(field per_second "$nginx_read")" \
  'BEGIN { printf "%.2f", ours / theirs }')"
echo "read rate / nginx rate (SQLite): $ratio"
echo "read rate / nginx rate at $many_connections connections (medians of 5): $(awk -v ours="$(field per_second "$many_read")" \
  -v theirs="$(field per_second "$many_nginx_read")" 'BEGIN { printf "%.2f", ours / theirs }'), p99 $(field p99_ms "$many_read") / $(field p99_ms "$many_nginx_read") ms; load average $many_load"
echo "server CPU per read / nginx CPU per read: $(awk -v ours="$(field cpu_us "$sqlite_read")" -v theirs="$(field cpu_us "$nginx_read")" 'BEGIN { printf "%.2f", ours / theirs }')"

verdict() {  # verdict LABEL RESULT MIN_RATE [MAX_P99]
  local rate p99 goal="at least $3/s${4:+, p99 under $4 ms}, no failures"
  [[ -z "$2" ]] && { echo "not run:       $1"; return; }
  rate="$(field per_second "$2")"; p99="$(field p99_ms "$2")"
  if awk -v r="$rate" -v p="$p99" -v mr="$3" -v mp="${4:-1e18}" -v f="$(field failures "$2")" \
      'BEGIN { exit !(r >= mr && p < mp && f == 0) }'; then
    echo "target met:    $1 ($goal)"
  else
    echo "target MISSED: $1 ($goal)"
    missed=1
  fi
}
missed=0
verdict "SQLite reads" "$sqlite_read" 20000 10
verdict "SQLite adds" "$sqlite_add" 5000
verdict "SQLite reads, $many_connections connections (nginx's rate and p99)" "$many_read" "$(field per_second "$many_nginx_read")" \
  "$(awk -v p="$(field p99_ms "$many_nginx_read")" 'BEGIN { print p + 0.001 }')"
verdict "PostgreSQL reads" "$postgres_read" 20000 10
verdict "PostgreSQL adds" "$postgres_add" 5000
exit "$missed"
