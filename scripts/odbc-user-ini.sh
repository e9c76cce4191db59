# Sourced by the set-up scripts: where unixODBC reads this user's data
# sources. That is $ODBCINI when it is set, else .odbc.ini in the home folder
# that the password database gives for the user, which is not $HOME on every
# account (a container, a service account, a shell started with another
# HOME): a source written under $HOME there is never found. The driver
# manager is asked itself (odbcinst -j), so the answer is always the file it
# reads.

# Prints that file; fails, with nothing printed, when odbcinst cannot tell.
odbc_user_ini() {
  command -v odbcinst >/dev/null || return 1
  local file
  file="$(odbcinst -j 2>/dev/null | sed -nE 's/^USER DATA SOURCES\.*: ?//p')"
  [ -n "$file" ] || return 1
  printf '%s\n' "$file"
}

# What the line that names the file adds when the file is not where $HOME
# would put it, so that whoever looks under $HOME knows why it is not there.
odbc_user_ini_note() {
  local file="$1"
  if [ -z "${ODBCINI:-}" ] && [ "$file" != "${HOME:-}/.odbc.ini" ]; then
    printf '%s\n' "  (unixODBC reads the data sources of this user there, in the home folder that the password database gives, not under HOME=${HOME:-})"
  fi
}
