#!/usr/bin/env bash
# Attacks and loads the leaderboard service as an operator would before putting it on the
# internet, and prints a table of what the other clients got meanwhile:
#   1. 2,000 slow connections from 127.0.0.2 (a byte every 3 s), then 1,024 idle ones, while
#      127.0.0.3 reads the board on fresh connections (p99 goal: under 100 ms);
#   2. an open-file limit of 1,024 with 1,100 connections held open from other addresses: how
#      soon a newcomer is answered (a 503 counts; goal: under 1 s) and the server's CPU (goal:
#      under 10 % of a core);
#   3. 8,000 busy keep-alive connections: how long a newcomer waits for its answer, against
#      nginx under the same load (goal: under 300 ms);
#   4. reads with the access log on and off, 4 threads (goal: within 10 %);
#   5. request smuggling with Transfer-Encoding: every one refused with 400, nothing stored;
#   6. PostgreSQL restarted under a load of adds: every add answered OK is stored (once), and
#      at most the adds in flight (one per connection) got 503;
#   7. a flood of replays on an open board (40 real rounds and 200 bodies of 1 MiB of noise
#      from 64 connections at once, 2 verifier threads, 16 waiting at most): every real round
#      verified or answered 503, the noise refused, the readers from 127.0.0.3 unharmed.
#
#   bench/server/hostile.sh [BUILD_DIR]        (default: build; built here when missing)
# Environment: SERVER_THREADS (2), CLIENT_THREADS (2).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
build="${1:-$root/build}"
server_threads="${SERVER_THREADS:-2}"
client_threads="${CLIENT_THREADS:-2}"

if [[ ! -x "$build/chompstop-server" || ! -x "$build/chompstop-loadtest" || ! -x "$build/chompstop-hostile" ||
      ! -x "$build/chompstop" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target chompstop-server chompstop-loadtest chompstop-hostile chompstop
fi
command -v nginx >/dev/null || { echo "hostile.sh: nginx is missing (tools/install-packages.sh installs it)" >&2; exit 1; }
# 8,000 connections need more descriptors than a common default; the client and nginx inherit this.
ulimit -n 20000 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-hostile-XXXXXX")"
chmod 755 "$work"
server_pid=""; nginx_pid=""; background=()
cleanup() {
  local pid
  for pid in "${background[@]}" $server_pid $nginx_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in "${background[@]}" $server_pid $nginx_pid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

use_fresh_codes
printf '# bench\n' >"$work/empty.conf"
read_target="/lb/$CHOMPSTOP_READ_CODE/pipe/"
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hostile() { "$build/chompstop-hostile" "$@"; }
load() { "$build/chompstop-loadtest" --threads "$client_threads" --max-requests 100000000 "$@"; }

start_server() {  # start_server LOG [LAUNCHER... --] ARGS...
  local log="$1"; shift
  local launcher=()
  if [[ "${1:-}" == prlimit ]]; then while [[ "$1" != "--" ]]; do launcher+=("$1"); shift; done; launcher+=("--"); shift; fi
  start_service "$log" -- "${launcher[@]}" "$build/chompstop-server" --config "$work/empty.conf" --port 0 \
    --threads "$server_threads" --rate-limit-per-second 0 --data-dir "$work/data" "$@" || return 1
  server_pid="$service_pid"; port="$service_port"
}
stop_server() { kill "$server_pid"; wait "$server_pid" || true; server_pid=""; }
in_background() { "$@" >"$work/background.$BASHPID.$RANDOM" 2>&1 & background+=($!); }
wait_background() { local pid; for pid in "${background[@]}"; do wait "$pid" || true; done; background=(); }

rows=()
row() { rows+=("$(printf '%-58s %s' "$1" "$2")"); }

# 1. Slow and idle connections from one address.
start_server "$work/slow.log" --access-log off
load --port "$port" --connections 4 --add --seconds 5 --max-requests 200 >/dev/null
hostile hold --port "$port" --sources 127.0.0.2 --connections 2000 --byte-every-ms 3000 --seconds 14 >"$work/slow.hold" &
background+=($!)
sleep 2
slow="$(hostile probe --port "$port" --source 127.0.0.3 --target "$read_target" --count 300 --interval-ms 20)"
wait_background
row "2,000 slow conns from 127.0.0.2: reads from 127.0.0.3" \
  "p50 $(field p50_ms "$slow") ms, p99 $(field p99_ms "$slow") ms, max $(field max_ms "$slow") ms, statuses $(field statuses "$slow") (slow side: $(cat "$work/slow.hold"))"
hostile hold --port "$port" --sources 127.0.0.2 --connections 1024 --seconds 8 >"$work/idle.hold" &
background+=($!)
sleep 2
idle="$(hostile probe --port "$port" --source 127.0.0.3 --target "$read_target" --count 200 --interval-ms 20)"
wait_background
row "1,024 idle conns from 127.0.0.2: reads from 127.0.0.3" \
  "p50 $(field p50_ms "$idle") ms, p99 $(field p99_ms "$idle") ms, max $(field max_ms "$idle") ms, statuses $(field statuses "$idle")"
stop_server

# 2. Out of file descriptors: ulimit -n 1024, the default max_connections of 1024, 1,100
# connections from 40 addresses (fewer than the per-address limit each).
sources="$(seq -s, -f '127.0.1.%g' 1 40)"
start_server "$work/descriptors.log" prlimit --nofile=1024:1024 -- --access-log off
hostile hold --port "$port" --sources "$sources" --connections 1100 --seconds 12 >"$work/descriptors.hold" &
background+=($!)
sleep 3
before="$(cpu_ticks "$server_pid")"; started="$(date +%s.%N)"
newcomer="$(hostile probe --port "$port" --source 127.0.0.3 --target "$read_target" --count 20 --interval-ms 200)"
after="$(cpu_ticks "$server_pid")"; finished="$(date +%s.%N)"
wait_background
cpu="$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$started" -v e="$finished" 'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }')"
row "ulimit -n 1024, 1,100 conns open: newcomers from 127.0.0.3" \
  "max $(field max_ms "$newcomer") ms to an answer, statuses $(field statuses "$newcomer"), server CPU $cpu % of a core; log lines about it: $(grep -c 'for want of file descriptors\|accepting a connection failed' "$work/descriptors.log")"
stop_server

# 3. Accept wait with 8,000 busy keep-alive connections, against nginx.
start_server "$work/busy.log" --access-log off --max-connections 10000 --max-connections-per-address 0
load --port "$port" --connections 4 --add --seconds 5 --max-requests 200 >/dev/null
load --port "$port" --connections 1 --max-requests 1 --seconds 5 --target "$read_target" --save-body "$work/board.txt" >/dev/null
in_background load --port "$port" --connections 8000 --seconds 14 --target "$read_target"
sleep 4
ours="$(hostile probe --port "$port" --source 127.0.0.3 --target "$read_target" --count 50 --interval-ms 100)"
wait_background
stop_server
mkdir -p "$work/www"; cp "$work/board.txt" "$work/www/board.txt"
nginx_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
cat >"$work/nginx.conf" <<NGINX
worker_processes $server_threads;
worker_rlimit_nofile 20000;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
$( [[ $(id -u) -eq 0 ]] && echo "user root;" )
events { worker_connections 10000; }
http {
  access_log off;
  client_body_temp_path $work/nginx-body; proxy_temp_path $work/nginx-proxy; fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi; scgi_temp_path $work/nginx-scgi;
  keepalive_requests 100000000;
  server { listen 127.0.0.1:$nginx_port backlog=4096; root $work/www; default_type text/plain; }
}
NGINX
nginx -c "$work/nginx.conf" &
nginx_pid=$!
sleep 0.5
in_background load --port "$nginx_port" --connections 8000 --seconds 14 --target /board.txt
sleep 4
theirs="$(hostile probe --port "$nginx_port" --source 127.0.0.3 --target /board.txt --count 50 --interval-ms 100)"
wait_background
kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true; nginx_pid=""
row "8,000 busy conns: a newcomer's answer, service" "p50 $(field p50_ms "$ours") ms, p99 $(field p99_ms "$ours") ms, max $(field max_ms "$ours") ms, statuses $(field statuses "$ours")"
row "8,000 busy conns: a newcomer's answer, nginx" "p50 $(field p50_ms "$theirs") ms, p99 $(field p99_ms "$theirs") ms, max $(field max_ms "$theirs") ms, statuses $(field statuses "$theirs")"

# 4. The access log's cost, 4 server threads, the log going to a file. The two servers run side
# by side and take turns; rates swing with the machine's other work, the CPU time per request
# (the log writer's included) is the steadier figure.
best() { local best=0 rate; for rate in "$@"; do awk -v a="$rate" -v b="$best" 'BEGIN { exit !(a > b) }' && best="$rate"; done; echo "$best"; }
timed_reads() {  # timed_reads PID PORT: "<requests/s> <server CPU us per request>"
  local before after result
  before="$(cpu_ticks "$1")"
  result="$(load --threads 4 --port "$2" --connections 64 --seconds 5 --target "$read_target")"
  after="$(cpu_ticks "$1")"
  echo "$(field per_second "$result") $(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v n="$(field requests "$result")" 'BEGIN { printf "%.1f", t * 1e6 / hz / n }')"
}
on=(); off=(); on_cpu=(); off_cpu=()
start_server "$work/log-on.log" --threads 4 --access-log on
port_on="$port"; pid_on="$server_pid"; server_pid=""
start_server "$work/log-off.log" --threads 4 --access-log off
port_off="$port"; pid_off="$server_pid"
for round in 1 2 3; do
  read -r rate cpu <<<"$(timed_reads "$pid_on" "$port_on")"; on+=("$rate"); on_cpu+=("$cpu")
  read -r rate cpu <<<"$(timed_reads "$pid_off" "$port_off")"; off+=("$rate"); off_cpu+=("$cpu")
done
kill "$pid_on"; wait "$pid_on" || true
stop_server
on_best="$(best "${on[@]}")"; off_best="$(best "${off[@]}")"
lowest() { printf '%s\n' "$@" | sort -g | head -1; }
row "reads, 4 threads, access log on / off (best of 3)" \
  "$on_best / $off_best per s, ratio $(awk -v a="$on_best" -v b="$off_best" 'BEGIN { printf "%.2f", a / b }'); server CPU $(lowest "${on_cpu[@]}") / $(lowest "${off_cpu[@]}") us per read; $(grep -c ' GET /lb/<code>/pipe/ 200 ' "$work/log-on.log") lines logged"

# 5. Smuggling.
start_server "$work/smuggle.log" --access-log off --data-dir "$work/smuggle-data"
smuggled="$(python3 - "$port" "$CHOMPSTOP_WRITE_CODE" <<'PYTHON'
import socket, sys
port, code = int(sys.argv[1]), sys.argv[2]
refused = 0
for encoding in ["identity", "xchunked", "chunked, gzip"]:
    add = lambda name: f"GET /lb/{code}/add/{name}/5 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    data = (add("first") + f"Transfer-Encoding: {encoding}\r\n\r\n" + add("smuggled") + "Connection: close\r\n\r\n").encode()
    with socket.create_connection(("127.0.0.1", port)) as connection:
        connection.sendall(data)
        answer = b""
        while chunk := connection.recv(4096):
            answer += chunk
    if answer.startswith(b"HTTP/1.1 400 ") and answer.count(b"HTTP/1.1") == 1:
        refused += 1
print(refused)
PYTHON
)"
board="$(curl -sS "http://127.0.0.1:$port$read_target")"
stop_server
row "smuggling (TE identity, xchunked, \"chunked, gzip\")" "$smuggled of 3 refused with 400; $(grep -c . <<<"$board" || true) scores stored"

# 6. PostgreSQL restarted under load.
if [[ -x /usr/lib/postgresql/15/bin/initdb ]]; then
  "$root/tests/server/with_postgres.sh" "$root/bench/server/postgres_restart.sh" "$build" >"$work/restart.txt"
  row "PostgreSQL restarted under 64 connections of adds" "$(cat "$work/restart.txt")"
else
  row "PostgreSQL restarted under 64 connections of adds" "not run (PostgreSQL 15 missing)"
fi

# 7. A flood of replays: real rounds to verify and noise, all at once. The rounds are the
# autoplay's, played faster than real time on no ticket, so the board is an open one (which plays
# and verifies every replay just the same), and the flood comes from one address, so the
# per-address verification budget is lifted (chompstop-verification-flood measures that budget).
mkdir -p "$work/rounds"
"$build/chompstop" --headless --autoplay --rounds 40 --seed 3 --data-dir "$work/autoplay" --keep-rounds "$work/rounds" \
  --assets "$root/assets" >/dev/null
start_server "$work/replays.log" --access-log off --data-dir "$work/replay-data" --board-mode open \
  --assets "$root/assets" --replay-workers 2 --max-waiting-replays 16 --max-connections-per-address 0 \
  --verification-cpu-ms-per-second 0
hostile probe --port "$port" --source 127.0.0.3 --target "$read_target" --count 150 --interval-ms 20 >"$work/replays.probe" &
background+=($!)
flood="$(python3 - "$port" "$CHOMPSTOP_WRITE_CODE" "$work/rounds" <<'PYTHON'
import collections, concurrent.futures, http.client, os, sys, time
port, code, rounds = int(sys.argv[1]), sys.argv[2], sys.argv[3]
real = [open(os.path.join(rounds, name), "rb").read() for name in sorted(os.listdir(rounds))]
noise = [os.urandom(1 << 20) for _ in range(8)]
def send(item):
    kind, index, body = item
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    try:
        connection.request("POST", f"/lb/{code}/replay/{kind}{index}?round={kind}-round-{index:04d}", body,
                           {"Content-Type": "application/octet-stream"})
        status = connection.getresponse().status
    except OSError:
        status = "closed"
    connection.close()
    return kind, status
items = [("real", index, body) for index, body in enumerate(real)] + \
        [("noise", index, noise[index % len(noise)]) for index in range(200)]
started = time.monotonic()
with concurrent.futures.ThreadPoolExecutor(64) as pool:
    answers = list(pool.map(send, items))
elapsed = time.monotonic() - started
counts = collections.Counter(answers)
ok = counts[("real", 200)]
print(f"real rounds: {ok} verified, {counts[('real', 503)]} answered 503 of {len(real)}; "
      f"noise: {counts[('noise', 400)]} of 200 refused with 400, {counts[('noise', 503)]} 503, "
      f"{counts[('noise', 'closed')] + counts[('real', 'closed')]} cut off; "
      f"{ok / elapsed:.0f} rounds verified a second")
PYTHON
)"
wait_background
board="$(curl -sS "http://127.0.0.1:$port$read_target")"
probe="$(cat "$work/replays.probe")"
stop_server
row "replay flood (40 rounds + 200 x 1 MiB noise, 64 conns)" \
  "$flood; $(grep -c . <<<"$board" || true) entries stored; reads from 127.0.0.3: p99 $(field p99_ms "$probe") ms, statuses $(field statuses "$probe")"

echo
echo "Leaderboard under attack: server/nginx threads $server_threads, client threads $client_threads"
printf '%s\n' "${rows[@]}"
