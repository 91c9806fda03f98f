#!/usr/bin/env bash
# A site of three tills made by scripts/site: with tills 2 and 3 stopped, sitedrive opens table bills as
# till 2 through the master's registry and moves them, then settles them as till 3; once both tills run
# again till 3's consolidation folds them, and siterecon finds each in the master's history and totals
# for till 2 (the till of their numbers), to the penny, once.
# Arguments: the source folder, BrenloTill, sitedrive, siterecon, consoltool, BrenloQuery (one folder).
set -euo pipefail
SRC="$1"
BIN="$(cd "$(dirname "$2")" && pwd)"
export SITE_BUILD="$(dirname "$BIN")" SITE_DIR="$(mktemp -d)" SITE_NET=127.0.26 SITE_MANAGER=0
export BRENLO_NETPORT=$((20000 + ($$ * 13) % 12000))
SITE="$SRC/scripts/site"
trap '"$SITE" stop >/dev/null 2>&1 || true; rm -rf "$SITE_DIR"' EXIT
. "$(dirname "$0")/site_support.sh"

"$SITE" start 3 >/dev/null || fail "the site did not start"
"$SITE" stop 2 3 >/dev/null
opened="$("$BIN/sitedrive" --root "$(root 2)" --till 2 tables 8)" || fail "tables: $opened"
[ "$opened" = "till 2: table bills opened 8, moved to tables 7-12, refused 0" ] || fail "tables: $opened"
settled="$("$BIN/sitedrive" --root "$(root 3)" --till 3 settle)" || fail "settle: $settled"
echo "$settled" | grep -q "^till 3: table bills closed 8 refused 0 value " || fail "settle: $settled"
[ "$(wc -l < "$(root 3)/DATA/SITEDRIVE.TXT")" = 8 ] || fail "the ledger of till 3 does not hold the 8 bills"
# A second settle finds nothing left open.
again="$("$BIN/sitedrive" --root "$(root 3)" --till 3 settle)"
echo "$again" | grep -q "^till 3: table bills closed 0 refused 0 " || fail "second settle: $again"

"$SITE" start 3 2 3 >/dev/null || fail "tills 2 and 3 did not start again"
wait_for 1200 reconciled || fail "table bills: $(reconciled)"
reconciled | grep -q "^till 2: sold 8 .* on the way 0, lost 0, twice 0, stray 0, ok" || fail "$(reconciled)"
reconciled | grep -q "^all tills: sold 8 .* ok" || fail "$(reconciled)"
reconciled
echo "OK"
