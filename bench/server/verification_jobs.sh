#!/usr/bin/env bash
# What the board's job table costs an honest round: the time from sending a real round's replay to
# its answer (verified and stored), one round at a time, through
#   1. one process with SQLite, its verifier's own queue in memory (the in-process path);
#   2. one process with PostgreSQL, which puts the round in the job table and takes it itself;
#   3. a front process with no verifier threads and a verifier-only process, on one PostgreSQL.
# Each also times a plain add (the store's commit alone), so that what the job table adds can be
# told from what the database's commit costs. A timed whole-process run, never a test.
#
#   bench/server/verification_jobs.sh [BUILD_DIR] [ROUNDS]
# PostgreSQL runs in a throw-away cluster (tests/server/with_postgres.sh) with fsync on.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
count="${2:-40}"

if [[ -z "${CHOMPSTOP_TEST_POSTGRES_URL:-}" ]]; then
  CHOMPSTOP_POSTGRES_FSYNC=on exec "$root/tests/server/with_postgres.sh" "$0" "$build" "$count"
fi

# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
use_fresh_codes
work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-bench-jobs-XXXXXX")"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Honest rounds, played by the game's autoplay: a distinct record for every send (the same record
# under another id is refused before it is played).
mkdir -p "$work/rounds"
"$build/chompstop" --headless --autoplay --rounds "$count" --seed 23 --data-dir "$work/game" \
  --keep-rounds "$work/rounds" --assets "$root/assets" >"$work/rounds.jsonl" 2>/dev/null
mapfile -t rounds < <(find "$work/rounds" -name '*.replay' | sort)
game_seconds="$(sed -n 's/.*"seconds":\([0-9.]*\).*/\1/p' "$work/rounds.jsonl" | awk '{ s += $1 } END { if (NR) printf "%.0f", s / NR }')"

printf '# bench\n' >"$work/empty.conf"
options=(--config "$work/empty.conf" --assets "$root/assets" --rate-limit-per-second 0
         --verification-cpu-ms-per-second 0 --access-log off --threads 2)

# Milliseconds from the first byte sent to the last byte of the answer, per request; every
# answer must be OK.
timed() {  # timed PORT KIND LABEL: KIND is replay or add
  local port="$1" kind="$2" label="$3" index status
  : >"$work/times"
  for index in "${!rounds[@]}"; do
    if [[ "$kind" == replay ]]; then
      status="$(curl -sS -o /dev/null -w '%{http_code} %{time_total}' --data-binary "@${rounds[$index]}" \
        -H 'Content-Type: application/octet-stream' \
        "http://127.0.0.1:$port/lb/$CHOMPSTOP_WRITE_CODE/replay/Bench$index?round=$label-round-$index")"
    else
      status="$(curl -sS -o /dev/null -w '%{http_code} %{time_total}' \
        "http://127.0.0.1:$port/lb/$CHOMPSTOP_WRITE_CODE/add/Adder$index/$index")"
    fi
    [[ "${status%% *}" == 200 ]] || { echo "verification_jobs.sh: $label $kind $index answered $status" >&2; exit 1; }
    echo "${status#* }" >>"$work/times"
  done
  sort -n "$work/times" | awk -v label="$label" -v kind="$kind" '
    { t[NR] = $1 * 1000 } END { printf "%-34s %-6s n=%d  median %.2f ms  p90 %.2f ms  max %.2f ms\n",
      label, kind, NR, t[int((NR + 1) / 2)], t[int(NR * 0.9 + 0.5)], t[NR] }'
}

stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=()
}

database() {  # database NAME: a fresh PostgreSQL database, its address printed
  psql "$CHOMPSTOP_TEST_POSTGRES_URL" -qc "CREATE DATABASE $1" >/dev/null
  echo "${CHOMPSTOP_TEST_POSTGRES_URL%/*}/$1"
}

echo "verification_jobs.sh: ${#rounds[@]} honest rounds of about $game_seconds s of game time each, sent one at a time"

start_service "$work/sqlite.log" -- "$build/chompstop-server" "${options[@]}" --port 0 --db "$work/board.sqlite3" \
  --replay-workers 1 || exit 1
pids+=("$service_pid")
timed "$service_port" replay "sqlite-in-process"
timed "$service_port" add "sqlite-in-process"
stop_all

one="$(database bench_jobs_one)"
start_service "$work/one.log" -- "$build/chompstop-server" "${options[@]}" --port 0 --db "$one" --replay-workers 1 || exit 1
pids+=("$service_pid")
timed "$service_port" replay "postgres-one-process-job-table"
timed "$service_port" add "postgres-one-process-job-table"
stop_all

split="$(database bench_jobs_split)"
start_service "$work/front.log" -- "$build/chompstop-server" "${options[@]}" --port 0 --db "$split" --replay-workers 0 || exit 1
pids+=("$service_pid")
front_port="$service_port"
"$build/chompstop-server" "${options[@]}" --db "$split" --verifier-only on --replay-workers 1 >"$work/verifier.log" 2>&1 &
pids+=($!)
verifier_ready() { grep -qs "verifying rounds from the board's job table" "$work/verifier.log"; }
wait_until "the verifier" "${pids[-1]}" -- verifier_ready || { cat "$work/verifier.log" >&2; exit 1; }
timed "$front_port" replay "postgres-front-and-verifier"
timed "$front_port" add "postgres-front-and-verifier"
stop_all
