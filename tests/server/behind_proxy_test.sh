#!/usr/bin/env bash
# The documented deployment, end to end: nginx in front doing TLS and balancing two service
# processes that share one PostgreSQL database. Checks that a score added through one process is
# seen through the other, that each client is rate-limited by its own address (the service
# believes nginx's X-Forwarded-For, and only nginx's), that the access log names the clients,
# and that adds from another site's page are refused behind the proxy too.
# With --verified, the board is verified instead (the game's own configuration and assets) and
# the game plays one round at a device's pace through nginx, taking its ticket there and sending
# its record with it; and a round dealt from a ticket one process issued is stored through the
# other.
#
#   tests/server/with_postgres.sh tests/server/behind_proxy_test.sh BUILD/chompstop-server
#   tests/server/with_postgres.sh tests/server/behind_proxy_test.sh --verified BUILD/chompstop-server BUILD/chompstop
# Needs nginx, openssl and curl.
set -euo pipefail
verified=false
if [[ "$1" == --verified ]]; then verified=true; shift; game="$2"; fi
server="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
[[ -n "${CHOMPSTOP_TEST_POSTGRES_URL:-}" ]] || { echo "run me inside tests/server/with_postgres.sh" >&2; exit 1; }
command -v nginx >/dev/null || { echo "behind_proxy_test.sh: nginx is not installed (tools/packages/server.txt)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-proxy-XXXXXX")"
chmod 755 "$work"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "behind_proxy_test.sh: $*" >&2; for log in "$work"/*.log; do echo "--- $log" >&2; tail -20 "$log" >&2; done; exit 1; }
# shellcheck source=tools/scripts/service.sh
source "$root/tools/scripts/service.sh"

if $verified; then
  # The game carries the codes of config/leaderboard.conf, so the service takes them from there.
  config="$root/config/leaderboard.conf"
  unset CHOMPSTOP_WRITE_CODE CHOMPSTOP_READ_CODE
  CHOMPSTOP_WRITE_CODE="$(sed -n 's/^[[:space:]]*write_code[[:space:]]*=[[:space:]]*//p' "$config" | tail -1)"
  CHOMPSTOP_READ_CODE="$(sed -n 's/^[[:space:]]*read_code[[:space:]]*=[[:space:]]*//p' "$config" | tail -1)"
  # The round's verification may take its time: a sanitizer build plays a round tens of times
  # slower than the shipped one, and would spend the per-address budget on it (the budget has
  # tests of its own).
  service_options=(--config "$config" --assets "$root/assets" --replay-workers 1 --verification-cpu-burst-ms 60000)
else
  use_fresh_codes
  printf '# test\n' >"$work/empty.conf"
  # A small burst, so that the test can see each client limited by its own address.
  service_options=(--config "$work/empty.conf" --rate-limit-per-second 0.001 --rate-limit-burst 4)
fi

# The database gets a board of its own.
database="board_proxy_$$"
psql_url="${CHOMPSTOP_TEST_POSTGRES_URL}"
psql "$psql_url" -qc "CREATE DATABASE $database" >/dev/null
db_url="${psql_url%/*}/$database"

ports=()
# Both processes start at the same moment on the empty database, as a service unit starts them.
for name in first second; do
  launch_service "$work/$name.log" -- "$server" "${service_options[@]}" --port 0 --threads 2 --db "$db_url" \
    --trusted-proxies 127.0.0.1 --board-refresh-ms 3600000
  pids+=("$service_pid")
done
for index in 0 1; do
  await_service "$work/$([[ $index == 0 ]] && echo first || echo second).log" "${pids[$index]}" ||
    fail "service $((index + 1)) of 2 did not start on the empty database"
  ports+=("$service_port")
done

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
proxy_port="$(free_port)"
redirect_port="$(free_port)"
# The deployment's nginx configuration as it stands in the repository; only what is particular
# to a site changes: the listening ports (no IPv6 here), the certificate, the services' ports and
# the log's place. Every other line must come through untouched.
deployed="$root/server/deploy/nginx.conf"
sed -e "s|listen 443 ssl;|listen 127.0.0.1:$proxy_port ssl;|" -e "s|listen 80;|listen 127.0.0.1:$redirect_port;|" \
    -e '/listen \[::\]:/d' \
    -e "s|/etc/ssl/board.example/fullchain.pem|$work/cert.pem|" -e "s|/etc/ssl/board.example/privkey.pem|$work/key.pem|" \
    -e "s|server 127.0.0.1:8081;|server 127.0.0.1:${ports[0]};|" -e "s|server 127.0.0.1:8082;|server 127.0.0.1:${ports[1]};|" \
    -e "s|/var/log/nginx/chompstop-access.log|$work/nginx-access.log|" "$deployed" >"$work/chompstop.conf"
changed="$(diff "$deployed" "$work/chompstop.conf" | grep -c '^>' || true)"
removed="$(diff "$deployed" "$work/chompstop.conf" | grep -c '^<' || true)"
[[ "$changed" -eq 8 && "$removed" -eq 10 ]] ||
  fail "the site-specific lines of $deployed are not the 8 expected (and the 2 IPv6 listens): $changed new, $removed gone"
cat >"$work/nginx.conf" <<NGINX
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
$( [[ $(id -u) -eq 0 ]] && echo "user root;" )
events { worker_connections 1024; }
http {
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  include $work/chompstop.conf;
}
NGINX
nginx -c "$work/nginx.conf" 2>"$work/nginx.log" &
pids+=($!)
base="https://127.0.0.1:$proxy_port/lb"
get() {  # get SOURCE URL [CURL ARGS...]: prints the status and the body
  local source="$1" url="$2"; shift 2
  curl -sS --cacert "$work/cert.pem" --interface "$source" -w '%{http_code}' "$@" "$url"
}
proxy_answers() { [[ "$(get 127.0.0.4 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null 2>/dev/null || true)" == 200 ]]; }
wait_until "nginx in front of the services" "${pids[-1]}" -- proxy_answers || fail "nginx did not answer"

if $verified; then
  # One round as a phone plays it: the game takes its ticket through nginx, plays at the clock's
  # pace (a faster round would drop its ticket) and sends its record with the ticket, trusting
  # the proxy's certificate and nothing looser.
  "$game" --headless --autoplay --real-time --give-up-after 5 --verbose --rounds 1 --data-dir "$work/game" \
    --leaderboard "$base/" --ca-file "$work/cert.pem" >"$work/round.jsonl" 2>"$work/game.log" ||
    fail "the game did not play its round"
  score="$(sed -n 's/.*"score":\(-\?[0-9]*\).*/\1/p' "$work/round.jsonl")"
  [[ -n "$score" ]] || fail "the game reported no round"
  grep -q "Upload Succesful" "$work/game.log" || fail "the game's round was not taken: $(grep -i 'upload\|leaderboard' "$work/game.log" | tail -3)"
  ! grep -q "without its ticket\|refused the round's ticket\|the score is sent alone" "$work/game.log" ||
    fail "the round did not go up with its ticket: $(grep -i 'ticket\|alone' "$work/game.log" | tail -2)"
  [[ "$(grep -c '"GET /lb/<code>/ticket" 200' "$work/nginx-access.log")" -ge 1 ]] || fail "no ticket went through nginx"
  [[ "$(grep -c '"POST /lb/<code>/replay" 200' "$work/nginx-access.log")" -eq 1 ]] || fail "the record did not go through nginx once"

  # The verified round (no name was set: "N/A", with its stored record's id) is on both
  # processes' boards, each read on its own port.
  round_on() { curl -sS "http://127.0.0.1:$1/lb/$CHOMPSTOP_READ_CODE/replays/" 2>/dev/null | grep -qx "N/A|$score|[0-9a-f]\+|[0-9]\+"; }
  for port in "${ports[@]}"; do
    wait_until "the round on the process on port $port" "" -- round_on "$port" ||
      fail "the process on port $port does not show the round (score $score)"
  done

  ! grep -q "$CHOMPSTOP_WRITE_CODE" "$work/nginx-access.log" || fail "nginx's access log holds the write code"

  # A ticket issued by one process ranks a round sent to the other: tickets are kept in the
  # shared database. The ticket is fetched through nginx from one address, the round dealt from
  # it sent through nginx from an address that nginx sends to the other process.
  process_of() {  # process_of ADDRESS REQUEST: the log of the process whose access log has it
    grep -l " $1 $2" "$work/first.log" "$work/second.log" 2>/dev/null | head -1 || true
  }
  logged() { [[ -n "$(process_of "$1" "$2")" ]]; }
  dealt="$(get 127.0.0.20 "$base/$CHOMPSTOP_WRITE_CODE/ticket/")"
  [[ "$dealt" =~ ^([0-9a-f]{32})\|([0-9]+)$'\n'200$ ]] || fail "no ticket through nginx: $dealt"
  code="${BASH_REMATCH[1]}"
  seed="${BASH_REMATCH[2]}"
  wait_until "the ticket's process" "" -- logged 127.0.0.20 "GET /lb/<code>/ticket/" || fail "no process logged the ticket"
  issuer="$(process_of 127.0.0.20 "GET /lb/<code>/ticket/")"
  sender=""
  for host in $(seq 21 80); do
    get "127.0.0.$host" "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null >/dev/null
    wait_until "the look from 127.0.0.$host" "" -- logged "127.0.0.$host" "GET /lb/<code>/pipe/" ||
      fail "no process logged the look from 127.0.0.$host"
    if [[ "$(process_of "127.0.0.$host" "GET /lb/<code>/pipe/")" != "$issuer" ]]; then sender="127.0.0.$host"; break; fi
  done
  [[ -n "$sender" ]] || fail "nginx sent every address to the ticket's process"
  # The round is dealt from the ticket's seed and played at the clock's pace after it was issued,
  # as a phone plays it; the game itself sends nothing (it has no board to reach).
  mkdir -p "$work/dealt"
  "$game" --headless --autoplay --real-time --give-up-after 5 --rounds 1 --seed "$seed" --data-dir "$work/dealt-game" \
    --keep-rounds "$work/dealt" --leaderboard "http://127.0.0.1:$(free_port)/lb/" >/dev/null 2>"$work/dealt-game.log" ||
    fail "the game did not play the dealt round"
  record="$(find "$work/dealt" -name '*.replay' | head -1)"
  [[ -n "$record" ]] || fail "the game kept no record of the dealt round"
  answer="$(get "$sender" "$base/$CHOMPSTOP_WRITE_CODE/replay/Dealt?round=dealt-elsewhere&ticket=$code" \
    --data-binary "@$record" -H 'Content-Type: application/octet-stream')"
  [[ "$answer" == $'OK\n200' ]] || fail "the round on another process's ticket was answered: $answer"
  wait_until "the dealt round's request logged" "" -- logged "$sender" "POST /lb/<code>/replay/" ||
    fail "no process logged the dealt round"
  [[ "$(process_of "$sender" "POST /lb/<code>/replay/")" != "$issuer" ]] ||
    fail "the dealt round reached the process that issued its ticket"
  [[ "$(psql "$db_url" -XAtqc "SELECT count(*) FROM submissions WHERE round_id = 'dealt-elsewhere' AND name = 'Dealt'")" == 1 ]] ||
    fail "the round on another process's ticket is not stored"

  # nginx keeps each client with one process (by its address): the game's ticket came from the
  # process that played its record.
  for pid in "${pids[@]:0:2}"; do kill "$pid"; wait "$pid" || true; done
  issued="$(grep -l " 127.0.0.1 GET /lb/<code>/ticket/" "$work/first.log" "$work/second.log" || true)"
  played="$(grep -l " 127.0.0.1 POST /lb/<code>/replay/" "$work/first.log" "$work/second.log" || true)"
  [[ -n "$issued" && "$issued" == "$played" ]] || fail "the ticket came from ${issued:-no process} and the record reached ${played:-none}"
  ! grep -q "$CHOMPSTOP_WRITE_CODE" "$work/first.log" "$work/second.log" || fail "a service's log holds the write code"
  echo "behind_proxy_test.sh: passed (a verified round of $score with its ticket through nginx to two processes on one PostgreSQL; a ticket of one taken by the other)"
  exit 0
fi

# A score added through the proxy (it lands on one process) is on both processes' boards.
[[ "$(get 127.0.0.4 "$base/$CHOMPSTOP_WRITE_CODE/add/Ann/5")" == $'OK\n200' ]] || fail "the add through nginx failed"
# Each look comes from an address of its own, so that looking often never meets the rate limit.
board_of() { curl -sS --interface "$2" "http://127.0.0.1:$1/lb/$CHOMPSTOP_READ_CODE/pipe/" 2>/dev/null || true; }
looks=0
shows_ann() { looks=$((looks + 1)); [[ "$(board_of "$1" "127.0.1.$((looks % 250 + 1))")" == "Ann|5" ]]; }
for port in "${ports[@]}"; do
  wait_until "the score on the process on port $port" "" -- shows_ann "$port" ||
    fail "the process on port $port does not show the score"
  [[ "$(board_of "$port" 127.0.0.6)" == "Ann|5" ]] || fail "the process on port $port does not show 127.0.0.6 the score"
done

# Each client has its own bucket, and stays with one process (whose tickets it needs): 127.0.0.2
# spends its burst (4) and is refused; 127.0.0.3 is served all the same.
statuses=""
for _ in $(seq 1 10); do statuses+="$(get 127.0.0.2 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null) "; done
[[ "$(grep -o 200 <<<"$statuses" | wc -l)" -eq 4 && "$(grep -o 429 <<<"$statuses" | wc -l)" -eq 6 ]] ||
  fail "127.0.0.2 was not limited as expected: $statuses"
[[ "$(get 127.0.0.3 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null)" == 200 ]] || fail "127.0.0.3 was limited with 127.0.0.2"
# A forged header from the client changes nothing: the service believes only nginx's last hop
# of X-Forwarded-For, and never reads Forwarded, which nginx clears.
[[ "$(get 127.0.0.2 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null -H 'X-Forwarded-For: 192.0.2.77')" == 429 ]] ||
  fail "a forged X-Forwarded-For escaped the rate limit"
[[ "$(get 127.0.0.2 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null -H 'Forwarded: for=192.0.2.78')" == 429 ]] ||
  fail "a forged Forwarded escaped the rate limit"
[[ "$(get 127.0.0.2 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null -H 'Forwarded: for=192.0.2.79' \
      -H 'X-Forwarded-For: 192.0.2.80')" == 429 ]] || fail "forged Forwarded and X-Forwarded-For escaped the rate limit"

# Behind TLS the service still knows its own address: its page may add, another site's may not.
[[ "$(get 127.0.0.5 "$base/$CHOMPSTOP_WRITE_CODE/add/Bob/7" -o /dev/null -H "Origin: https://127.0.0.1:$proxy_port")" == 200 ]] ||
  fail "an add from the service's own page was refused"
[[ "$(get 127.0.0.5 "$base/$CHOMPSTOP_WRITE_CODE/add/Mallory/9" -o /dev/null -H 'Origin: https://evil.example')" == 403 ]] ||
  fail "an add from another site was taken"
[[ "$(get 127.0.0.5 "$base/$CHOMPSTOP_READ_CODE/pipe/")" == $'Bob|7\nAnn|5\n200' ]] || fail "the board is not Bob, Ann"

# Plain HTTP is sent to HTTPS.
redirect="$(curl -sS --interface 127.0.0.4 -o /dev/null -w '%{http_code} %{redirect_url}' \
  "http://127.0.0.1:$redirect_port/lb/$CHOMPSTOP_READ_CODE/pipe/")"
[[ "$redirect" == "301 https://127.0.0.1/lb/$CHOMPSTOP_READ_CODE/pipe/" ]] || fail "plain HTTP was not sent to HTTPS: $redirect"
# TLS 1.3 and 1.2 are both spoken.
for version in 1.2 1.3; do
  [[ "$(get 127.0.0.9 "$base/$CHOMPSTOP_READ_CODE/pipe/" -o /dev/null --tlsv$version --tls-max $version)" == 200 ]] ||
    fail "TLS $version is not spoken"
done
# Tickets go through, and one client's requests all reach one process.
for _ in 1 2 3; do
  [[ "$(get 127.0.0.7 "$base/$CHOMPSTOP_WRITE_CODE/ticket/" -o /dev/null)" == 200 ]] || fail "no ticket through nginx"
done

# nginx's own log never holds the write code, however a client sends it.
get 127.0.0.8 "$base/$CHOMPSTOP_WRITE_CODE/add/Eve/1?code=$CHOMPSTOP_WRITE_CODE" -o /dev/null >/dev/null || true
get 127.0.0.8 "$base/$CHOMPSTOP_WRITE_CODE" -o /dev/null >/dev/null || true
[[ -s "$work/nginx-access.log" ]] || fail "nginx wrote no access log"
! grep -q "$CHOMPSTOP_WRITE_CODE" "$work/nginx-access.log" || fail "nginx's access log holds the write code"
grep -q '"GET /lb/<code>/ticket"' "$work/nginx-access.log" || fail "nginx's access log does not name the requests"

# The access logs name the clients, never the proxy.
for pid in "${pids[@]:0:2}"; do kill "$pid"; wait "$pid" || true; done
cat "$work/first.log" "$work/second.log" >"$work/both.txt"
for client in 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5 127.0.0.6; do
  grep -q " $client GET /lb/<code>/" "$work/both.txt" || fail "no access log line for $client"
done
! grep -q " 127.0.0.1 GET" "$work/both.txt" || fail "the access log names the proxy as a client"
! grep -q "192.0.2." "$work/both.txt" || fail "the access log believed a forged address"
[[ "$(grep -l " 127.0.0.7 GET /lb/<code>/ticket/" "$work/first.log" "$work/second.log" | wc -l)" -eq 1 ]] ||
  fail "one client's tickets came from both processes"
echo "behind_proxy_test.sh: passed (nginx with TLS in front of two processes on one PostgreSQL)"
