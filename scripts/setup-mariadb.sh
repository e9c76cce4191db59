#!/usr/bin/env bash
# Puts the program's data on a MariaDB server: creates the database and its
# schema when they are missing, refuses a schema that is not whole, and
# makes the user data source "Velmoria" on the MariaDB ODBC driver, unless a
# source of that name exists already (it is then left exactly as it is).
# Before it reports success it connects through the source it wrote, as the
# program will; when that fails, or anything stops the script before (an
# error, Ctrl-C, a signal), the files it wrote are put back as they were.
#
#   setup-mariadb.sh --host HOST [--port PORT] --database NAME --user USER
#   setup-mariadb.sh --socket PATH --database NAME --user USER
#
# The password comes from the environment variable VELMORIA_DB_PASSWORD
# (empty for a user without one), or is asked on the terminal; it is never
# printed. The program connects without a login prompt, so the data source
# keeps it, in an odbc.ini readable by its owner alone. A password that
# begins or ends with a blank cannot be kept there (the ini reader cuts the
# blanks): it goes into the [odbc] group of ~/.my.cnf instead, also readable
# by its owner alone, which the driver then reads for this source.
#
# Every failure stops the script with a message of its own (what failed and
# what to check) and a non-zero exit.
#
# Honours ODBCINI (the user's odbc.ini), as setup-db.sh does; without it the
# source goes where unixODBC reads it (odbc-user-ini.sh). The driver reads
# ~/.my.cnf under $HOME itself.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/odbc-user-ini.sh"
my_cnf="$HOME/.my.cnf"
dsn="Velmoria"
host="" port="3306" socket="" database="" user=""

usage() {
  echo "usage: setup-mariadb.sh --host HOST [--port PORT] --database NAME --user USER" >&2
  echo "       setup-mariadb.sh --socket PATH --database NAME --user USER" >&2
  exit 2
}

# Stops the script: the first line says what failed, the others what to check.
fail() {
  echo "setup-mariadb: $1" >&2
  shift
  local line
  for line in "$@"; do echo "  $line" >&2; done
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --host|--port|--socket|--database|--user)
      if [ $# -lt 2 ] || [ -z "$2" ] || [[ "$2" == --* ]]; then
        echo "setup-mariadb: $1 needs a value" >&2
        usage
      fi
      case "$1" in
        --host) host="$2" ;;
        --port) port="$2" ;;
        --socket) socket="$2" ;;
        --database) database="$2" ;;
        --user) user="$2" ;;
      esac
      shift 2 ;;
    -h|--help) usage ;;
    *) echo "setup-mariadb: unknown argument $1" >&2; usage ;;
  esac
done
[ -n "$database" ] && [ -n "$user" ] && { [ -n "$host" ] || [ -n "$socket" ]; } || usage
if ! [[ "$database" =~ ^[A-Za-z0-9_]+$ ]]; then
  echo "setup-mariadb: the database name may hold letters, digits and '_' only" >&2
  exit 2
fi
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "setup-mariadb: the port must be a number from 1 to 65535" >&2
  exit 2
fi
# Each of these becomes a line of an ini file.
for value in "$host" "$socket" "$user"; do
  if [[ "$value" == *[[:cntrl:]]* ]]; then
    echo "setup-mariadb: a host, socket or user name may not hold a line break or another control character" >&2
    exit 2
  fi
done
if [ -n "$socket" ]; then where="the socket $socket"; else where="$host, port $port"; fi

find_driver() {
  local candidate
  for candidate in /usr/lib/*/odbc/libmaodbc.so /usr/lib/odbc/libmaodbc.so /usr/lib64/libmaodbc.so; do
    [ -f "$candidate" ] && { echo "$candidate"; return 0; }
  done
  return 1
}
driver="$(find_driver)" || fail "the MariaDB ODBC driver (libmaodbc.so) was not found." "Install the package odbc-mariadb."
command -v mariadb >/dev/null || fail "the mariadb client is missing." "Install the package mariadb-client."
command -v isql >/dev/null || fail "isql, which tries the data source, is missing." "Install the package unixodbc."
odbc_ini="$(odbc_user_ini)" || fail "odbcinst, which tells where unixODBC reads the user's data sources, is missing or gave no answer." \
  "Install the package odbcinst."

if [ -z "${VELMORIA_DB_PASSWORD+set}" ]; then
  [ -t 0 ] || fail "no password was given, and there is no terminal to ask for it." \
    "Set VELMORIA_DB_PASSWORD to the password of $user (empty for a user without one)."
  if ! IFS= read -r -s -p "Password of $user: " VELMORIA_DB_PASSWORD; then
    echo >&2
    fail "no password was read: the terminal's input ended before Enter." \
      "Type the password of $user and press Enter, or set VELMORIA_DB_PASSWORD."
  fi
  echo >&2
fi
password="$VELMORIA_DB_PASSWORD"
if [[ "$password" == *$'\n'* || "$password" == *$'\r'* ]]; then
  fail "the password holds a line break, which no data source can keep." "Give $user a password without one."
fi

dsn_exists() { [ -f "$odbc_ini" ] && grep -qiE "^[[:space:]]*\[$dsn\][[:space:]]*$" "$odbc_ini"; }
# unixODBC's ini reader cuts blanks at both ends of a value.
password_in_my_cnf=false
if [[ "$password" =~ ^[[:space:]] || "$password" =~ [[:space:]]$ ]]; then password_in_my_cnf=true; fi
if ! dsn_exists && $password_in_my_cnf && [ -f "$my_cnf" ] \
   && grep -qiE '^[[:space:]]*\[odbc\][[:space:]]*$' "$my_cnf"; then
  fail "the password begins or ends with a blank, which odbc.ini cannot keep, and $my_cnf, where it would go instead, has an [odbc] group already." \
    "Remove that group from $my_cnf, or give $user a password without blanks at its ends."
fi

# odbc.ini, and ~/.my.cnf when the password goes there, as one text.
source_files() { if $password_in_my_cnf; then echo "$odbc_ini and $my_cnf"; else echo "$odbc_ini"; fi; }

# From the first write into those files until the data source written there
# is checked, whatever stops the script puts them back as they were: a
# source nobody checked, or a stored password, is never left behind.
writing=false made=false
keep_copy() { if [ -f "$1" ]; then cp -p "$1" "$work/$2"; fi; }
put_back() { if [ -f "$work/$2" ]; then cp -p "$work/$2" "$1"; else rm -f "$1"; fi; }
undo() {
  put_back "$odbc_ini" odbc.ini.before
  if $password_in_my_cnf; then put_back "$my_cnf" my.cnf.before; fi
  writing=false
}

# The private folder holds the password for the client (and the copies of
# both files): it goes whatever ends the script, a signal included.
work=""
on_exit() {
  if $writing; then
    undo
    echo "setup-mariadb: writing the data source $dsn failed, so it was taken out again: $(source_files) are as they were." >&2
    echo "  Check that they can be written; the line above says what failed." >&2
  fi
  rm -rf "$work"
}
stopped() {
  local was_writing=$writing
  if $writing; then undo; fi
  rm -rf "$work"
  if $made; then
    echo "setup-mariadb: stopped by SIG$1." >&2
  else
    echo "setup-mariadb: stopped by SIG$1: no data source was made." >&2
  fi
  if $was_writing; then echo "  $(source_files) are as they were." >&2; fi
  # Ends as the signal ends a program, so that whoever started the script
  # (a shell running it in a loop, say) stops too.
  trap - EXIT "$1"
  kill -s "$1" $$
  exit $((128 + $(kill -l "$1")))
}
trap on_exit EXIT
trap 'stopped INT' INT
trap 'stopped TERM' TERM
trap 'stopped HUP' HUP
work="$(mktemp -d)" || fail "making a private temporary folder failed." "Check TMPDIR and the free space there."
chmod 700 "$work"

# A value of an option file in double quotes, with its backslashes and
# quotes escaped: the client and the driver read it back exactly.
cnf_value() {
  local value="${1//\\/\\\\}"
  printf '"%s"' "${value//\"/\\\"}"
}

# The client reads the password from a file only this user can read, never
# from its command line (which other users of the machine can see).
{
  echo "[client]"
  echo "user=$(cnf_value "$user")"
  if [ -n "$password" ]; then echo "password=$(cnf_value "$password")"; fi
  if [ -n "$socket" ]; then
    echo "socket=$(cnf_value "$socket")"
  else
    echo "host=$(cnf_value "$host")"
    echo "port=$port"
    echo "protocol=tcp"
  fi
  echo "connect-timeout=15"
} > "$work/client.cnf"
client() { mariadb --defaults-file="$work/client.cnf" --batch --skip-column-names "$@" 2>"$work/error"; }
in_database() { client --database="$database" "$@"; }
# The client's error line (it may echo the failed statement before it).
client_error() { grep -m1 '^ERROR' "$work/error" || tail -n 1 "$work/error"; }
server_said() { echo "(mariadb: $(client_error))"; }
error_code() { client_error | sed -nE 's/^ERROR ([0-9]+).*/\1/p'; }

if ! lower_case="$(client -e 'SELECT @@lower_case_table_names')"; then
  case "$(error_code)" in
    1045) fail "the server at $where refused $user with the password given." \
            "Check the user name (--user) and the password (VELMORIA_DB_PASSWORD)." "$(server_said)" ;;
    1130) fail "the server at $where does not let $user connect from this computer." \
            "Ask its administrator for an account of $user that may connect from here." "$(server_said)" ;;
    2002|2003|2005|2006|2013)
          fail "no MariaDB server answered at $where." \
            "Check the address (--host and --port, or --socket), that the server runs, and that it accepts connections from this computer (its bind-address, a firewall)." \
            "$(server_said)" ;;
    *)    fail "connecting to the MariaDB server at $where failed." "$(server_said)" ;;
  esac
fi

# The program writes table names in capitals and in lower case.
if [ "$lower_case" = "0" ]; then
  fail "the server compares table names with regard to case." \
    "Start it with lower_case_table_names=1 (in its configuration, before any database is made)."
fi

# A user with rights on the data only may not run CREATE DATABASE, not even
# with IF NOT EXISTS: the database is made only when it is missing.
known="$(client -e "SELECT COUNT(*) FROM information_schema.schemata WHERE LOWER(schema_name) = LOWER('$database')")" \
  || fail "reading the list of databases failed." "$(server_said)"
if [ "$known" = "0" ]; then
  client -e "CREATE DATABASE \`$database\` CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_nopad_as_ci" \
    || fail "the database $database does not exist (or $user may not see it), and $user may not create it." \
         "Check the name (--database), or have the database made once by a user with the rights the README names." \
         "$(server_said)"
  echo "Database $database created"
fi
tables="$(in_database -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()")" \
  || fail "$user may not use the database $database." \
       "Give $user SELECT, INSERT, UPDATE and DELETE on $database (see the README)." "$(server_said)"

mapfile -t schema_tables < <(sed -nE 's/^CREATE TABLE ([A-Za-z0-9_]+).*/\1/p' "$root/db/schema.sql")
[ "${#schema_tables[@]}" -gt 0 ] || fail "no table was read from the program's schema, $root/db/schema.sql." \
  "Run the script from the program's own folder, whole."

# Why the schema in the database is not the program's whole schema; nothing
# when it is. The version row and the course states are written last, so a
# schema whose making stopped half way lacks them. A query the server
# refuses says nothing of the schema: the check fails.
schema_gap() {
  local listed count
  listed="$(printf "'%s'," "${schema_tables[@]}")"
  count="$(in_database -e "SELECT COUNT(*) FROM information_schema.tables
                           WHERE table_schema = DATABASE() AND LOWER(table_name) IN (${listed%,})")" || return 1
  if [ "$count" != "${#schema_tables[@]}" ]; then
    echo "it holds $count of the program's ${#schema_tables[@]} tables"
    return 0
  fi
  count="$(in_database -e "SELECT COUNT(*) FROM info WHERE info = 'versione' AND valore <> ''")" || return 1
  if [ "$count" = "0" ]; then
    echo "it has no schema version"
    return 0
  fi
  count="$(in_database -e "SELECT COUNT(*) FROM statocorsi")" || return 1
  if [ "$count" = "0" ]; then echo "it has no course states"; fi
}

if [ "$tables" = "0" ]; then
  if ! "$root/scripts/schema-for-mariadb.sh" | in_database; then
    said="$(server_said)"
    if left="$(in_database -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()")"; then
      if [ "$left" = "0" ]; then
        fail "building the schema in $database failed, and no table was made." \
          "The user that builds it needs the rights the README names (CREATE and INSERT among them)." "$said"
      fi
      left="the $left tables made so far stay"
    else
      left="the tables made so far, if any, stay"
    fi
    fail "building the schema in $database stopped half way: $left (MariaDB keeps each table as it creates it)." \
      "Drop them, or the database, and run this script again with a user that has the rights the README names (CREATE and INSERT among them)." \
      "$said"
  fi
  echo "Schema created in database $database"
fi
gap="$(schema_gap)" || fail "reading the schema of $database failed." \
  "$user needs SELECT, INSERT, UPDATE and DELETE on $database (see the README)." "$(server_said)"
if [ -n "$gap" ]; then
  fail "the database $database holds no whole schema of this program: $gap. No data source was made." \
    "The schema was left half made (or the tables belong to something else): drop its tables, or the database, and run this script again with a user that has the rights the README names."
fi

if dsn_exists; then
  echo "Data source $dsn exists already in $odbc_ini: left as it is"
  odbc_user_ini_note "$odbc_ini"
  exit 0
fi

# What the program must read through the source; read before anything is
# written, so that a failure here leaves both files untouched.
version="$(in_database -e "SELECT valore FROM info WHERE info = 'versione'")" \
  || fail "reading the schema version of $database failed." "$(server_said)"

keep_copy "$odbc_ini" odbc.ini.before
if $password_in_my_cnf; then keep_copy "$my_cnf" my.cnf.before; fi
writing=true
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
  if $password_in_my_cnf; then
    # The password is in the [odbc] group of ~/.my.cnf.
    echo "USE_MYCNF    = 1"
  elif [ -n "$password" ]; then
    echo "Password     = $password"
  fi
  # Rows touched count the rows found, not only those whose values changed.
  echo "Option       = 3"
  echo "CharacterSet = utf8mb4"
} >> "$odbc_ini"
if $password_in_my_cnf; then
  touch "$my_cnf"
  chmod 600 "$my_cnf"
  if [ -s "$my_cnf" ] && [ -n "$(tail -c1 "$my_cnf")" ]; then echo >> "$my_cnf"; fi
  printf '[odbc]\npassword=%s\n' "$(cnf_value "$password")" >> "$my_cnf"
fi

# The program connects with the source's name alone, as isql -k does here.
if ! answer="$(printf "SELECT valore FROM info WHERE info = 'versione'\n" | isql -b -x0x09 -k "DSN=$dsn" -v 2>&1)" \
   || [ "$answer" != "$version" ]; then
  undo
  mapfile -t said < <(head -n 3 <<<"$answer")
  fail "the program could not work through the data source $dsn just written, so it was taken out again." \
    "The script's own steps logged in with the same settings; through the source the driver answered:" "${said[@]}"
fi
writing=false made=true
if $password_in_my_cnf; then echo "Password of $user kept in the [odbc] group of $my_cnf"; fi
echo "Data source $dsn created in $odbc_ini"
odbc_user_ini_note "$odbc_ini"
