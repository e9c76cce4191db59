#!/usr/bin/env bash
# Creates, only when missing, the embedded SQLite database and the user data
# source "Velmoria" that points at it. An existing data source is never
# touched, so a user who pointed "Velmoria" elsewhere keeps that choice.
# A database file that exists but holds no table (left empty by a driver
# that was allowed to create files) gets the schema too.
#
# Honours XDG_DATA_HOME (where the database lives) and ODBCINI (the user's
# odbc.ini), which is how the tests give every run a private copy. Without
# ODBCINI the source goes where unixODBC reads it (odbc-user-ini.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/odbc-user-ini.sh"
schema="$root/db/schema.sql"
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/velmoria"
db_file="$data_dir/velmoria.db"
dsn="Velmoria"
if ! odbc_ini="$(odbc_user_ini)"; then
  echo "setup-db: odbcinst, which tells where unixODBC reads the user's data sources, is missing or gave no answer; install the package odbcinst" >&2
  exit 1
fi

find_driver() {
  local candidate
  for candidate in /usr/lib/*/odbc/libsqlite3odbc.so /usr/lib/odbc/libsqlite3odbc.so /usr/lib64/libsqlite3odbc.so; do
    [ -f "$candidate" ] && { echo "$candidate"; return 0; }
  done
  echo "setup-db: SQLite3 ODBC driver (libsqlite3odbc.so) not found; install libsqliteodbc" >&2
  return 1
}

# "0" for a database without tables; nothing when the file is no database
# at all, which is then left for its owner to look at.
table_count() { sqlite3 -readonly "$db_file" "select count(*) from sqlite_master where type='table'" 2>/dev/null || true; }

if [ ! -f "$db_file" ] || [ "$(table_count)" = "0" ]; then
  mkdir -p "$data_dir"
  tmp="$db_file.new.$$"
  rm -f "$tmp"
  sqlite3 -bail "$tmp" < "$schema"
  mv "$tmp" "$db_file"
  echo "Database created: $db_file"
fi

if [ -f "$odbc_ini" ] && grep -qiE "^[[:space:]]*\[$dsn\][[:space:]]*$" "$odbc_ini"; then
  exit 0
fi

driver="$(find_driver)"
mkdir -p "$(dirname "$odbc_ini")"
# Keep a blank line between sections when appending to a file of the user's.
if [ -s "$odbc_ini" ] && [ -n "$(tail -c1 "$odbc_ini")" ]; then echo >> "$odbc_ini"; fi
cat >> "$odbc_ini" <<INI
[$dsn]
Description = Gestione Velmoriamento (embedded SQLite database)
Driver      = $driver
Database    = $db_file
BigInt      = 1
JournalMode = WAL
SyncPragma  = NORMAL
Timeout     = 5000
NoCreat     = 1
INI
echo "Data source $dsn created in $odbc_ini"
odbc_user_ini_note "$odbc_ini"
