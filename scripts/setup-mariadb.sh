#!/usr/bin/env bash
# Puts the program's data on a MariaDB server: creates the database when
# missing, builds the schema in it when it holds no table yet, and makes the
# user data source "Velmoria" on the MariaDB ODBC driver, unless a source of
# that name exists already (it is then left exactly as it is).
#
#   setup-mariadb.sh --host HOST [--port PORT] --database NAME --user USER
#   setup-mariadb.sh --socket PATH --database NAME --user USER
#
# The password comes from the environment variable VELMORIA_DB_PASSWORD, or
# is asked on the terminal; it is never printed. The program connects without
# a login prompt, so the data source keeps it: the odbc.ini that holds it is
# made readable by its owner alone.
#
# Honours ODBCINI (the user's odbc.ini), as setup-db.sh does.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
odbc_ini="${ODBCINI:-$HOME/.odbc.ini}"
dsn="Velmoria"
host="" port="3306" socket="" database="" user=""

usage() {
  sed -n '7,8p' "$0" | sed 's/^# *//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --socket) socket="$2"; shift 2 ;;
    --database) database="$2"; shift 2 ;;
    --user) user="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) echo "setup-mariadb: unknown argument $1" >&2; usage ;;
  esac
done
[ -n "$database" ] && [ -n "$user" ] && { [ -n "$host" ] || [ -n "$socket" ]; } || usage
if ! [[ "$database" =~ ^[A-Za-z0-9_]+$ ]]; then
  echo "setup-mariadb: the database name may hold letters, digits and '_' only" >&2
  exit 2
fi

find_driver() {
  local candidate
  for candidate in /usr/lib/*/odbc/libmaodbc.so /usr/lib/odbc/libmaodbc.so /usr/lib64/libmaodbc.so; do
    [ -f "$candidate" ] && { echo "$candidate"; return 0; }
  done
  echo "setup-mariadb: MariaDB ODBC driver (libmaodbc.so) not found; install odbc-mariadb" >&2
  return 1
}
driver="$(find_driver)"
command -v mariadb >/dev/null || { echo "setup-mariadb: the mariadb client is missing; install mariadb-client" >&2; exit 1; }

if [ -z "${VELMORIA_DB_PASSWORD+set}" ]; then
  if [ -t 0 ]; then
    read -r -s -p "Password of $user: " VELMORIA_DB_PASSWORD
    echo
  else
    VELMORIA_DB_PASSWORD=""
  fi
fi

# The client reads the password from a file only this user can read, never
# from its command line (which other users of the machine can see).
client_cnf="$(mktemp)"
trap 'rm -f "$client_cnf"' EXIT
chmod 600 "$client_cnf"
{
  echo "[client]"
  echo "user=$user"
  [ -n "$VELMORIA_DB_PASSWORD" ] && printf 'password="%s"\n' "${VELMORIA_DB_PASSWORD//\"/\\\"}"
  if [ -n "$socket" ]; then echo "socket=$socket"; else echo "host=$host"; echo "port=$port"; echo "protocol=tcp"; fi
} > "$client_cnf"
client() { mariadb --defaults-file="$client_cnf" --batch --skip-column-names "$@"; }

# The program writes table names in capitals and in lower case.
if [ "$(client -e 'SELECT @@lower_case_table_names')" = "0" ]; then
  echo "setup-mariadb: the server compares table names with regard to case;" >&2
  echo "  start it with lower_case_table_names=1 (in its configuration, before any database is made)." >&2
  exit 1
fi

client -e "CREATE DATABASE IF NOT EXISTS \`$database\` CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_nopad_as_ci"
tables="$(client -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '$database'")"
if [ "$tables" = "0" ]; then
  "$root/scripts/schema-for-mariadb.sh" | client "$database"
  echo "Schema created in database $database"
fi

if [ -f "$odbc_ini" ] && grep -qiE "^[[:space:]]*\[$dsn\][[:space:]]*$" "$odbc_ini"; then
  echo "Data source $dsn exists already in $odbc_ini: left as it is"
  exit 0
fi

mkdir -p "$(dirname "$odbc_ini")"
touch "$odbc_ini"
chmod 600 "$odbc_ini"
if [ -s "$odbc_ini" ] && [ -n "$(tail -c1 "$odbc_ini")" ]; then echo >> "$odbc_ini"; fi
{
  echo "[$dsn]"
  echo "Description  = Gestione Velmoriamento (MariaDB server)"
  echo "Driver       = $driver"
  if [ -n "$socket" ]; then echo "Socket       = $socket"; else echo "Server       = $host"; echo "Port         = $port"; fi
  echo "Database     = $database"
  echo "User         = $user"
  [ -n "$VELMORIA_DB_PASSWORD" ] && echo "Password     = $VELMORIA_DB_PASSWORD"
  # Rows touched count the rows found, not only those whose values changed.
  echo "Option       = 3"
  echo "CharacterSet = utf8mb4"
} >> "$odbc_ini"
echo "Data source $dsn created in $odbc_ini"
