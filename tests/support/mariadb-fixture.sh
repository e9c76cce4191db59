#!/usr/bin/env bash
# CTest's set-up and clean-up of the MariaDB server the "_mariadb" tests use.
# When scripts/test.sh has started one (VELMORIA_MARIADB_SOCKET), that one
# serves and nothing is started or stopped here.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
[ -n "${VELMORIA_MARIADB_SOCKET:-}" ] && exit 0
exec bash "$root/scripts/mariadb-test-server.sh" "$1" "$2"
