#!/usr/bin/env bash
# Verification on several machines: a front process with no verifier threads and two processes
# started to verify only, all on one PostgreSQL board, sharing the work through its job table.
# One verifier is killed (SIGKILL) in the middle of a round, while it holds the round's job and
# is about to store the round: the other verifier takes the job again, and every round is
# answered and stored exactly once. A front with no verifier left answers 503 with its reason
# once its deadline has passed, rather than hanging.
#
#   tests/server/with_postgres.sh tests/server/verifier_jobs_test.sh BUILD/chompstop-server BUILD/chompstop
set -euo pipefail
server="$1"
game="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
[[ -n "${CHOMPSTOP_TEST_POSTGRES_URL:-}" ]] || { echo "run me inside tests/server/with_postgres.sh" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-jobs-XXXXXX")"
chmod 755 "$work"
pids=()
cleanup() {
  local pid
  exec 3>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "verifier_jobs_test.sh: $*" >&2; for log in "$work"/*.log; do echo "--- $log" >&2; tail -20 "$log" >&2; done; exit 1; }
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
use_fresh_codes

database="board_jobs_$$"
psql "$CHOMPSTOP_TEST_POSTGRES_URL" -qc "CREATE DATABASE $database" >/dev/null
db_url="${CHOMPSTOP_TEST_POSTGRES_URL%/*}/$database"
sql() { psql "$db_url" -XAtqc "$1"; }

# Real rounds, played by the game's own autoplay and kept as their records.
mkdir -p "$work/rounds"
"$game" --headless --autoplay --rounds 5 --seed 11 --data-dir "$work/game" --keep-rounds "$work/rounds" \
  --assets "$root/assets" >/dev/null 2>"$work/game.log" || fail "the game did not play its rounds"
mapfile -t rounds < <(find "$work/rounds" -name '*.replay' | sort)
[[ ${#rounds[@]} -eq 5 ]] || fail "the autoplay kept ${#rounds[@]} rounds, not 5"

printf '# test\n' >"$work/empty.conf"
# A sanitizer build plays a round tens of times slower: the per-address budget is not what is
# tested here.
options=(--config "$work/empty.conf" --assets "$root/assets" --verification-cpu-burst-ms 600000)

# The front waits as long as the test may take; a verifier that takes a job a killed one let go
# finds it on its own timer.
launch_service "$work/front.log" -- "$server" "${options[@]}" --port 0 --db "$db_url" --replay-workers 0 \
  --verification-answer-timeout-ms 600000
pids+=("$service_pid")
front_pid="$service_pid"
await_service "$work/front.log" "$front_pid" || fail "the front did not start"
front_port="$service_port"

declare -A verifier_pid
start_verifier() {  # start_verifier NAME: its connections carry NAME as their application name
  local name="$1"
  "$server" "${options[@]}" --verifier-only on --replay-workers 1 --db "$db_url?application_name=$name" \
    >"$work/$name.log" 2>&1 &
  verifier_pid[$name]=$!
  pids+=($!)
  verifier_ready() { grep -qs "verifying rounds from the board's job table" "$work/$name.log"; }
  wait_until "verifier $name" "${verifier_pid[$name]}" -- verifier_ready || fail "verifier $name did not start"
}
start_verifier verifier_one
start_verifier verifier_two

send() {  # send INDEX ROUND_ID: posts rounds[INDEX] in the background; its answer lands in $work/answer-ROUND_ID
  curl -sS -o "$work/answer-$2" -w '%{http_code}' --data-binary "@${rounds[$1]}" \
    -H 'Content-Type: application/octet-stream' \
    "http://127.0.0.1:$front_port/lb/$CHOMPSTOP_WRITE_CODE/replay/Player$1?round=$2" >"$work/status-$2" &
  sends+=($!)
}

# Storing is held up by a lock on the rounds' table, so that the verifier that takes the first
# round is caught between playing it and storing it, its job's row lock held.
mkfifo "$work/lock.sql"
psql "$db_url" -Xq <"$work/lock.sql" >"$work/lock.log" 2>&1 &
pids+=($!)
exec 3>"$work/lock.sql"
echo "BEGIN; LOCK TABLE submissions IN SHARE MODE;" >&3
table_locked() {
  [[ "$(sql "SELECT count(*) FROM pg_locks JOIN pg_class ON pg_class.oid = pg_locks.relation
             WHERE relname = 'submissions' AND mode = 'ShareLock' AND granted")" == 1 ]]
}
wait_until "the lock on the rounds' table" "" -- table_locked || fail "the rounds' table was not locked"

sends=()
send 0 jobs-round-0
storing_verifier() {
  sql "SELECT application_name FROM pg_stat_activity WHERE datname = '$database' AND wait_event_type = 'Lock'
       AND query LIKE 'INSERT INTO submissions%'"
}
caught() { [[ -n "$(storing_verifier)" ]]; }
wait_until "a verifier storing the first round" "${sends[0]}" -- caught || fail "no verifier came to store the first round"
victim="$(storing_verifier)"
[[ -n "${verifier_pid[$victim]:-}" ]] || fail "the round is stored by \"$victim\", not a verifier"
job_held() {
  [[ "$(sql "SELECT count(*) FROM verification_jobs WHERE state = 'waiting'")" == 1 &&
     "$(sql "SELECT count(*) FROM (SELECT id FROM verification_jobs FOR UPDATE SKIP LOCKED) AS free")" == 0 ]]
}
job_held || fail "the first round's job is not held by the verifier playing it"

kill -9 "${verifier_pid[$victim]}"
wait "${verifier_pid[$victim]}" 2>/dev/null || true
echo "COMMIT;" >&3
exec 3>&-

# The other verifier takes the job again and stores the round; the front answers it.
wait "${sends[0]}" || fail "the first round got no answer"
[[ "$(cat "$work/status-jobs-round-0")" == 200 && "$(cat "$work/answer-jobs-round-0")" == OK ]] ||
  fail "the first round was answered $(cat "$work/status-jobs-round-0"): $(cat "$work/answer-jobs-round-0")"

# The killed verifier comes back; the other rounds are shared by both, sent all at once.
start_verifier "$victim"
sends=()
for index in 1 2 3 4; do send "$index" "jobs-round-$index"; done
for index in 1 2 3 4; do
  wait "${sends[$((index - 1))]}" || fail "round $index got no answer"
  [[ "$(cat "$work/status-jobs-round-$index")" == 200 && "$(cat "$work/answer-jobs-round-$index")" == OK ]] ||
    fail "round $index was answered $(cat "$work/status-jobs-round-$index"): $(cat "$work/answer-jobs-round-$index")"
done
# A round sent again after a lost answer is answered as stored, and not stored again.
sends=()
send 0 jobs-round-0
wait "${sends[0]}" || fail "the first round sent again got no answer"
[[ "$(cat "$work/status-jobs-round-0")" == 200 ]] || fail "the first round sent again was answered $(cat "$work/status-jobs-round-0")"

stored="$(sql "SELECT string_agg(round_id || ':' || n, ' ' ORDER BY round_id)
               FROM (SELECT round_id, count(*) AS n FROM submissions GROUP BY round_id) AS stored")"
[[ "$stored" == "jobs-round-0:1 jobs-round-1:1 jobs-round-2:1 jobs-round-3:1 jobs-round-4:1" ]] ||
  fail "the rounds are not each stored once: $(sql "SELECT round_id, name, score FROM submissions")"
# What the board shows is what the rounds played to.
[[ "$(curl -sS "http://127.0.0.1:$front_port/lb/$CHOMPSTOP_READ_CODE/pipe/" | wc -l)" -eq 5 ]] ||
  fail "the front's board does not show the five rounds"
# Answered jobs are forgotten once their answer went out.
jobs_forgotten() { [[ "$(sql "SELECT count(*) FROM verification_jobs")" == 0 ]]; }
wait_until "the answered jobs forgotten" "" -- jobs_forgotten || fail "answered jobs stay in the table"

# With no verifier left, a front answers 503 with its reason after its deadline, and withdraws
# the job so that no verifier plays it later.
for name in verifier_one verifier_two; do kill "${verifier_pid[$name]}"; wait "${verifier_pid[$name]}" || true; done
launch_service "$work/lonely.log" -- "$server" "${options[@]}" --port 0 --db "$db_url" --replay-workers 0 \
  --verification-answer-timeout-ms 500
pids+=("$service_pid")
await_service "$work/lonely.log" "$service_pid" || fail "the second front did not start"
answer="$(curl -sS -w '|%{http_code}' --data-binary "@${rounds[1]}" -H 'Content-Type: application/octet-stream' \
  "http://127.0.0.1:$service_port/lb/$CHOMPSTOP_WRITE_CODE/replay/Late?round=jobs-late-round")"
[[ "$answer" == $'No verifier answered within 1 s (verification_answer_timeout_ms); send the round again shortly.\n|503' ]] ||
  fail "a front with no verifier answered: $answer"
[[ "$(sql "SELECT count(*) FROM verification_jobs")" == 0 ]] || fail "the unanswered job was not withdrawn"
[[ "$(sql "SELECT count(*) FROM submissions")" == 5 ]] || fail "a round was stored without a verifier"
echo "verifier_jobs_test.sh: passed (one front, two verifiers on one PostgreSQL, one killed mid-round)"
