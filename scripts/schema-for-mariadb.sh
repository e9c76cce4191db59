#!/usr/bin/env bash
# Prints the schema of a new database (db/schema.sql) in MariaDB's form, so
# that the two databases are made from one description: InnoDB tables in
# utf8mb4 with a collation that ignores case but not accents or trailing
# blanks, ids the server assigns, and memo columns as MEDIUMTEXT (16 MB, as
# much as any memo holds on SQLite; TEXT would stop at 64 KB).
#
# MariaDB commits each CREATE TABLE at once, so the transaction is opened
# only for the rows written last (the version and the course states): a
# schema whose making stopped half way lacks both, which is how the set-up
# tells it from a whole one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sed -E \
  -e '/^BEGIN TRANSACTION;/d' \
  -e '0,/^INSERT /s/^INSERT /START TRANSACTION;\nINSERT /' \
  -e 's/INTEGER PRIMARY KEY AUTOINCREMENT/BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY/' \
  -e 's/^(  [a-z_]+ +)TEXT(,?)$/\1MEDIUMTEXT\2/' \
  -e 's/^\);$/) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_uca1400_nopad_as_ci;/' \
  "$root/db/schema.sql"
