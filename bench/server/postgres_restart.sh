#!/usr/bin/env bash
# Part of hostile.sh, run inside tests/server/with_postgres.sh: adds from 64 connections while
# the database restarts; afterwards every add answered OK must be stored exactly once, and at
# most the adds in flight at the restart (one per connection) may have been answered 503.
# Prints one line of results.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-restart-XXXXXX")"
server_pid=""
trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
printf '# bench\n' >"$work/empty.conf"
database="board_restart_$$"
psql "$CHOMPSTOP_TEST_POSTGRES_URL" -qc "CREATE DATABASE $database" >/dev/null
db_url="${CHOMPSTOP_TEST_POSTGRES_URL%/*}/$database"
start_service "$work/server.log" -- "$build/chompstop-server" --config "$work/empty.conf" --port 0 --threads 2 --rate-limit-per-second 0 \
  --access-log off --db "$db_url" || exit 1
server_pid="$service_pid"; port="$service_port"
"$build/chompstop-loadtest" --port "$port" --connections 64 --threads 2 --seconds 8 --max-requests 100000000 \
  --add --record "$work/outcomes.txt" >"$work/load.txt" 2>"$work/load.err" &
load_pid=$!
sleep 3
restart_started="$(date +%s.%N)"
"$CHOMPSTOP_TEST_POSTGRES_RESTART"
restart_seconds="$(awk -v s="$restart_started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')"
wait "$load_pid" || true
kill "$server_pid"; wait "$server_pid" || true; server_pid=""
psql "$db_url" -Atc "SELECT name FROM submissions" | sort >"$work/stored.txt"
awk '$2 == 200 { print $1 }' "$work/outcomes.txt" | sort >"$work/answered.txt"
answered="$(wc -l <"$work/answered.txt")"
refused="$(awk '$2 == 503' "$work/outcomes.txt" | wc -l)"
lost="$(awk '$2 == 0' "$work/outcomes.txt" | wc -l)"
missing="$(comm -23 "$work/answered.txt" "$work/stored.txt" | wc -l)"
duplicates="$(uniq -d "$work/stored.txt" | wc -l)"
verdict="met"
if [[ "$missing" -ne 0 || "$duplicates" -ne 0 || "$refused" -gt 64 || "$lost" -ne 0 ]]; then verdict="MISSED"; fi
echo "restart took ${restart_seconds}s; $answered adds answered OK, $missing of them missing, $duplicates stored twice; $refused answered 503, $lost without answer (goal $verdict)"
