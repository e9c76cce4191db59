#!/usr/bin/env bash
# Prints the schema of a new database (db/schema.sql) in MariaDB's form, so
# that the two databases are made from one description: InnoDB tables in
# utf8mb4 with a collation that ignores case but not accents or trailing
# blanks, and ids the server assigns.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sed -E \
  -e 's/^BEGIN TRANSACTION;/START TRANSACTION;/' \
  -e 's/INTEGER PRIMARY KEY AUTOINCREMENT/BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY/' \
  -e 's/^\);$/) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_uca1400_nopad_as_ci;/' \
  "$root/db/schema.sql"
