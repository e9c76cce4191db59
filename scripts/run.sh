#!/usr/bin/env bash
# Installs what is missing, builds the program and what it loads while it
# runs (not the tests and benchmarks), makes sure the embedded database and
# the data source "Velmoria" exist, and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" program
"$root/scripts/setup-db.sh"
exec "$root/build/bin/velmoria" "$@"
