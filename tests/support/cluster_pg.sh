#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: its data, its log and its Unix
# socket in one directory, no TCP port, run as the "postgres" user when the
# tests run as root (the server refuses root).
#
#   tests/support/cluster_pg.sh start /tmp/qvpg-xxxx   # initdb + pg_ctl start
#   tests/support/cluster_pg.sh stop  /tmp/qvpg-xxxx   # pg_ctl stop, directory removed
#
# The socket is DIR/.s.PGSQL.5432: connect with host=DIR user=postgres.
set -euo pipefail

acao=${1:?start or stop}
dir=${2:?directory}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "cluster_pg: initdb not found (scripts/setup installs postgresql)" >&2; exit 1; }

como=()
if [ "$(id -u)" -eq 0 ]; then como=(runuser -u postgres --); fi

case "$acao" in
  start)
    if [ -f "$dir/dados/postmaster.pid" ]; then
      "${como[@]}" "$bin/pg_ctl" -D "$dir/dados" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    [ ${#como[@]} -gt 0 ] && chown postgres "$dir"
    chmod 755 "$dir"
    "${como[@]}" "$bin/initdb" -D "$dir/dados" -A trust -U postgres -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    "${como[@]}" "$bin/pg_ctl" -D "$dir/dados" -l "$dir/servidor.log" -w -t 60 \
      -o "-k $dir -c listen_addresses= -c fsync=off -c synchronous_commit=off -c max_connections=300" \
      start >/dev/null || { cat "$dir/servidor.log" >&2; exit 1; }
    ;;
  stop)
    if [ -f "$dir/dados/postmaster.pid" ]; then
      "${como[@]}" "$bin/pg_ctl" -D "$dir/dados" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "cluster_pg: start or stop" >&2; exit 2 ;;
esac
