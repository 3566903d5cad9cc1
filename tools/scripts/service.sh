# Starting a program and waiting until it is up, for the scripts that need a service before they
# go on (tests, benchmarks, play.sh). Source it; it works under `set -euo pipefail`.
#
#   free_port                          prints a TCP port that nothing listens on now
#   port_answers PORT                  true when something accepts connections on 127.0.0.1:PORT
#   wait_until DESCRIPTION PID -- CMD  runs CMD until it succeeds; fails when PID has ended
#                                      (PID may be empty) or the start deadline passes
#   start_service LOG -- CMD...        starts the leaderboard service CMD (its --port may be 0) with
#                                      its log on stderr into LOG, waits for its "listening on" line
#                                      and for the port to answer, and sets service_pid and
#                                      service_port; on failure prints the log and returns 1
#
# Every wait is for the thing itself: a log that does not exist yet, or has no line yet, is "not
# yet". The deadline (CHOMPSTOP_START_TIMEOUT seconds, 120 by default) only stops a script whose
# program hangs at its start; a program that ends is seen at once.

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

port_answers() {
  (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

wait_until() {
  local description="$1" pid="$2"
  shift 3
  local deadline=$((SECONDS + ${CHOMPSTOP_START_TIMEOUT:-120}))
  until "$@"; do
    if [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null; then
      echo "$description: the process ended first" >&2
      return 1
    fi
    if ((SECONDS > deadline)); then
      echo "$description: not after ${CHOMPSTOP_START_TIMEOUT:-120} s" >&2
      return 1
    fi
    sleep 0.02
  done
}

# The port from the service's "listening on HOST:PORT (...)" line; nothing while there is none.
logged_port() {
  sed -n 's/.*listening on [^ ]*:\([0-9][0-9]*\).*/\1/p' "$1" 2>/dev/null | head -1 || true
}

service_log_has_port() {
  [[ -n "$(logged_port "$1")" ]]
}

# launch_service LOG -- CMD...: starts CMD with its output and log into LOG; sets service_pid.
launch_service() {
  local log="$1"
  shift 2
  "$@" >"$log" 2>&1 &
  service_pid=$!
}

# await_service LOG PID: waits for the "listening on" line in LOG and the port to answer; sets
# service_port. On failure prints the log and returns 1.
await_service() {
  local log="$1" pid="$2"
  service_port=""
  if ! wait_until "the service (log $log)" "$pid" -- service_log_has_port "$log"; then
    cat "$log" >&2 2>/dev/null || true
    return 1
  fi
  service_port="$(logged_port "$log")"
  if ! wait_until "the service's port $service_port" "$pid" -- port_answers "$service_port"; then
    cat "$log" >&2
    return 1
  fi
}

start_service() {
  local log="$1"
  launch_service "$@"
  await_service "$log" "$service_pid"
}

# use_fresh_codes: a write and a read code for this run only, handed over in the environment as in
# production (never on a command line).
use_fresh_codes() {
  CHOMPSTOP_WRITE_CODE="$(set +o pipefail; tr -dc 'A-Za-z0-9' </dev/urandom | head -c 44)"
  CHOMPSTOP_READ_CODE="$(set +o pipefail; tr -dc '0-9a-f' </dev/urandom | head -c 24)"
  export CHOMPSTOP_WRITE_CODE CHOMPSTOP_READ_CODE
}
