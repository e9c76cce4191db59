#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  qt6-base-dev libqt6sql6-odbc qt6-image-formats-plugins qt6-translations-l10n
  unixodbc odbcinst unixodbc-dev libsqliteodbc sqlite3
  mariadb-server mariadb-client odbc-mariadb
  libgif-dev fonts-liberation2
  libcups2-dev cups-daemon cups-client
  xvfb xauth poppler-utils socat
)

# One query for all of them: the program's run command passes here every time.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
