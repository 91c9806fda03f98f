#!/bin/sh
# trntool on a fresh site: rings up a sale, pays it in two tenders, and finds it closed, queued for the
# consolidation and written as a history script.
set -eu
T="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
R="--root $ROOT --till 2"
fail() { echo "FAIL: $*"; exit 1; }

"$T" --help | grep -q "wifi-next" || fail "help"
N=$("$T" $R begin 0 7)
[ "$N" = 002000001 ] || fail "the first sale of a new site is '$N', not 002000001"
"$T" $R sell "$N" 2010 2 3.50 | grep -qx "total 7.00" || fail "sell"
"$T" $R pay "$N" 1 5 | grep -qx "balance 2.00" || fail "part payment"
OUT=$("$T" $R pay "$N" 1 5)
echo "$OUT" | grep -qx "settled" || fail "settling payment: $OUT"
DUMP=$("$T" $R dump "$N")
echo "$DUMP" | grep -qx "state closed cashed-off" || fail "dump: $DUMP"
echo "$DUMP" | grep -qx "balance 0.00" || fail "dump balance"
HEX=$(printf '%02x%06x' 2 "$(echo "$N" | cut -c4- | sed 's/^0*//;s/^$/0/')")
[ -f "$ROOT/DATA/QLocal/$HEX.TRQ" ] || fail "no $HEX.TRQ queued"
"$T" $R histput "$N" | grep -q "written" || fail "histput"
[ "$(grep -c '' "$ROOT/TRANHIST/SQL/$HEX.SQL")" -eq 12 ] || fail "history lines"
if "$T" $R pay "$N" 1 5 >/dev/null; then fail "paying a closed sale"; fi
if "$T" $R dump 999 >/dev/null 2>&1; then fail "a bad number"; fi
"$T" $R wifi-next | grep -q "refused no free code" || fail "wifi-next without codes"
printf '* test codes\n\n GUEST-7 \n' > "$ROOT/codes.txt"
"$T" $R wifi-import "$ROOT/codes.txt" | grep -qx imported || fail "wifi-import"
[ ! -f "$ROOT/codes.txt" ] || fail "import file kept"
"$T" $R wifi-next | grep -q "^GUEST-7 id " || fail "wifi-next after the import"
# Back-office posting: every changed save appends its record; a record of the sale prints on demand.
B=$("$T" $R --bos begin 0 7)
"$T" $R --bos sell "$B" 2010 1 2.00 >/dev/null || fail "sell with posting on"
XML="$ROOT/DATA/BrenloXMLTransfer.xml"
[ "$(grep -c '<Txn>' "$XML")" -eq 2 ] || fail "two saves, two records: $(cat "$XML")"
tail -n 1 "$XML" | grep -q '^</BrenloXMLTransfer>' || fail "closing line"
grep -q '<UpdateID>1</UpdateID>' "$XML" || fail "the second record's UpdateID"
"$T" $R sell "$B" 2010 1 2.00 >/dev/null
[ "$(grep -c '<Txn>' "$XML")" -eq 2 ] || fail "a save without --bos wrote a record"
"$T" $R xml "$B" | grep -q '<PluID>2010</PluID>' || fail "xml"
"$T" $R xml "$B" full | grep -q '<UpdateID>0</UpdateID>' || fail "xml full"
# A table bill split by quantity: one unit of three moves to a new split of the same table.
S=$("$T" $R begin 6 7)
"$T" $R sell "$S" 2010 3 3.00 >/dev/null
OUT=$("$T" $R split "$S" qty 0)
echo "$OUT" | sed -n '/^--- bill/,/^--- split/p' | grep -q "^line 0 plu 2010 qty 2 " || fail "split bill: $OUT"
echo "$OUT" | sed -n '/^--- split/,$p' | grep -q "^transaction .* table 6 " || fail "split table: $OUT"
echo "$OUT" | sed -n '/^--- split/,$p' | grep -q "^line 0 plu 2010 qty 1 price 3.00 amount 3.00" || fail "split line: $OUT"
echo ok
