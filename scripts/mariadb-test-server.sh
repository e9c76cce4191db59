#!/usr/bin/env bash
# A private MariaDB server for a test run: its own data folder and socket
# under FOLDER, and a free TCP port on the loopback address only, stopped by
# its pid.
#
#   mariadb-test-server.sh start FOLDER   starts it (creating the data folder
#                                         when missing); exits non-zero with
#                                         the reason when it cannot
#   mariadb-test-server.sh stop FOLDER    stops the server started there
#
# The socket is FOLDER/mysqld.sock; its root user has no password and is
# reached through the socket only. The port (SELECT @@port) serves the tests
# that reach the server as offices do, over the network, with a user of
# their own that has a password.
set -euo pipefail

action="${1:-}"
folder="${2:-}"
[ -n "$action" ] && [ -n "$folder" ] || { echo "usage: $0 start|stop FOLDER" >&2; exit 2; }
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
data="$folder/data"
socket="$folder/mysqld.sock"
pidfile="$folder/mysqld.pid"
log="$folder/mysqld.log"

fail() {
  echo "MariaDB test server: $*" >&2
  [ -f "$log" ] && tail -n 15 "$log" >&2
  exit 1
}

alive() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

# A port on the loopback address where nothing listens now. Another server
# may take it before this one does: the start then tries another.
free_port() {
  local port
  for port in $(shuf -i 20000-59999 -n 100); do
    if ! (: <"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# The installer gives root a login from the loopback address too, without a
# password: run at every start before any connection is taken, this leaves
# root to the socket alone.
root_on_socket_only() {
  cat >"$folder/root-on-socket-only.sql" <<'SQL'
DELETE FROM mysql.global_priv WHERE User = 'root' AND Host <> 'localhost';
FLUSH PRIVILEGES;
SQL
  echo "$folder/root-on-socket-only.sql"
}

start() {
  if alive && mariadb-admin --no-defaults --socket="$socket" -uroot ping >/dev/null 2>&1; then
    return 0
  fi
  command -v mariadbd >/dev/null || fail "mariadbd not found; install the package mariadb-server (scripts/deps.sh)"
  local user
  user="$(id -un)"
  if [ ! -d "$data/mysql" ]; then
    rm -rf "$data"
    mariadb-install-db --no-defaults --datadir="$data" --user="$user" \
      --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names=1 >"$log" 2>&1 \
      || fail "could not create the data folder $data"
  fi
  # Table names in any case, as the program writes them; short lock waits so
  # that a test of a locked row does not wait the server's usual 50 s; no
  # flush to disk at every commit, since the data dies with the run.
  local init attempt port server_pid i
  init="$(root_on_socket_only)"
  for attempt in 1 2 3; do
    port="$(free_port)" || fail "no free TCP port found on 127.0.0.1"
    mariadbd --no-defaults --datadir="$data" --socket="$socket" \
      --bind-address=127.0.0.1 --port="$port" --skip-name-resolve --init-file="$init" \
      --pid-file="$pidfile" --user="$user" --log-error="$log" --tmpdir="$folder" \
      --lower-case-table-names=1 --innodb-lock-wait-timeout=2 \
      --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --skip-log-bin \
      --innodb-buffer-pool-size=64M --max-connections=500 \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_uca1400_nopad_as_ci \
      >>"$log" 2>&1 &
    server_pid=$!
    for i in $(seq 1 100); do
      if mariadb-admin --no-defaults --socket="$socket" -uroot ping >/dev/null 2>&1; then
        return 0
      fi
      # A server that found its port taken stops at once.
      kill -0 "$server_pid" 2>/dev/null || continue 2
      sleep 0.2
    done
    break
  done
  fail "the server did not answer on $socket within 20 s"
}

stop() {
  alive || return 0
  local pid
  pid="$(cat "$pidfile")"
  kill "$pid"
  local i
  for i in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  kill -9 "$pid" 2>/dev/null || true
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop FOLDER" >&2; exit 2 ;;
esac
