#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the tests
# that touch the database run on the embedded SQLite database and again on a
# private MariaDB server that this script starts and stops.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"

server="$(mktemp -d "${TMPDIR:-/tmp}/velmoria-mariadb.XXXXXX")"
cleanup() {
  bash "$root/scripts/mariadb-test-server.sh" stop "$server" || true
  rm -rf "$server"
}
trap cleanup EXIT
if ! bash "$root/scripts/mariadb-test-server.sh" start "$server"; then
  echo "test: the private MariaDB server for the tests could not start (see above); no test was run." >&2
  exit 1
fi
export VELMORIA_MARIADB_SOCKET="$server/mysqld.sock"

export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
