#!/usr/bin/env bash
# Runs a command (the server test suite) against a throw-away PostgreSQL 15 cluster: a fresh
# cluster in a temporary directory, listening on 127.0.0.1 at a free port with a private socket
# directory, its address handed over in CHOMPSTOP_TEST_POSTGRES_URL. The cluster is always
# stopped and removed. Without PostgreSQL installed this fails: it must not pass by skipping.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
if [[ ! -x "$bin/initdb" || ! -x "$bin/pg_ctl" ]]; then
  echo "with_postgres.sh: PostgreSQL 15 is not installed ($bin/initdb missing); install the package 'postgresql'" >&2
  exit 1
fi

as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  # initdb refuses to run as root; the cluster belongs to the postgres user.
  as_owner=(runuser -u postgres --)
fi

cluster="$(mktemp -d "${TMPDIR:-/tmp}/chompstop-postgres-XXXXXX")"
chmod 755 "$cluster"
mkdir "$cluster/data" "$cluster/socket"
[[ ${#as_owner[@]} -gt 0 ]] && chown -R postgres:postgres "$cluster"

stop_cluster() {
  "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$cluster"
}
trap stop_cluster EXIT

"${as_owner[@]}" "$bin/initdb" -A trust -U postgres -E UTF8 --locale=C -D "$cluster/data" >"$cluster/initdb.log" 2>&1 ||
  { cat "$cluster/initdb.log" >&2; exit 1; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null ||
    echo $((20000 + RANDOM % 40000))
}

# Another process can take the chosen port before the server binds it, so a failed start is
# retried on a new port.
started=""
for attempt in 1 2 3 4 5; do
  port="$(free_port)"
  if "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $cluster/socket -c fsync=${CHOMPSTOP_POSTGRES_FSYNC:-off} -c max_connections=200" \
      start >/dev/null; then
    started=yes
    break
  fi
done
if [[ -z "$started" ]]; then
  echo "with_postgres.sh: the test cluster did not start" >&2
  cat "$cluster/server.log" >&2 || true
  exit 1
fi

export CHOMPSTOP_TEST_POSTGRES_URL="postgres://postgres@127.0.0.1:$port/postgres"
# Tests that need the database to go away for a moment run this: a fast restart (connections
# are cut), on the same port.
cat >"$cluster/restart.sh" <<RESTART
#!/usr/bin/env bash
exec ${as_owner[*]} "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -m fast -w -t 60 restart >/dev/null
RESTART
chmod 755 "$cluster/restart.sh"
export CHOMPSTOP_TEST_POSTGRES_RESTART="$cluster/restart.sh"
"$@"
