#!/bin/sh
# consoltool on a fresh site: a sale closed with trntool waits for the start of day, is folded into the
# till, product and department totals by one pass, a no-sale event file reaches the till totals, and
# the clear of all sales data empties them.
set -eu
C="$1"
T="$2"
Q="$3"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
R="--root $ROOT --till 1"
fail() { echo "FAIL: $*"; exit 1; }

"$C" --help | grep -q "clear-out" || fail "help"
"$Q" --help | grep -q "STATEMENT" || fail "query help"
N=$("$T" $R begin 0 7)
"$Q" --root "$ROOT" --db BRENLODB81 "INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Drinks')" >/dev/null
"$Q" --root "$ROOT" --db BRENLODB81 \
  "INSERT INTO Products (PLU, Description, Dept, PriceType, Price1) VALUES (2010, 'Cola', 4, 2, 3.50)" >/dev/null
"$T" $R sell "$N" 2010 2 3.50 >/dev/null || fail "sell"
"$T" $R pay "$N" 1 7 | grep -qx "settled" || fail "pay"
OUT=$("$C" $R pass)
echo "$OUT" | grep -q "not started" || fail "pass before the start of day: $OUT"
ls "$ROOT/DATA/QLocal/"*.TRQ >/dev/null 2>&1 || fail "the sale left the queue before the start of day"
"$C" $R startday | grep -qx "day started" || fail "startday"
# Nobody to answer the box of a second start of day: it is answered at once (No, else BRENLO_ANSWER).
OUT=$(timeout 60 "$C" $R startday 2>&1) && fail "a second start of day: $OUT"
echo "$OUT" | grep -q "^consoltool: .*Start of Day already performed -> OK" || fail "the box's answer: $OUT"
echo "$OUT" | grep -qx "refused 1" || fail "a second start of day: $OUT"
"$C" $R event 0 "NOSALE 7 1" | grep -q "^queued T001X" || fail "event"
"$C" $R pass | grep -qx "taken 2" || fail "pass"
if ls "$ROOT/DATA/QLocal/"*.TRQ >/dev/null 2>&1; then fail "the sale is still queued"; fi
TOT=$("$C" $R totals 1 1)
echo "$TOT" | grep -qx "1|[0-9]*|sales|0|7.0000|1.000" || fail "till totals: $TOT"
echo "$TOT" | grep -qx "1|[0-9]*|nosls|0|0.0000|1.000" || fail "no-sale: $TOT"
echo "$TOT" | grep -qx "1|0|2010|1|7.0000|2.000" || fail "product totals: $TOT"
echo "$TOT" | grep -qx "1|0|4|7.0000|2.000" || fail "department totals: $TOT"
echo "$TOT" | grep -qx "1|0|9|7.0000|2.000" || fail "group totals: $TOT"
"$C" $R totals 2 | grep -qx "0|0|sales|0|7.0000|1.000" || fail "all-tills period totals"
[ "$("$Q" --root "$ROOT" "SELECT TotValue FROM TranHistory")" = "7.0000" ] || fail "history row"
"$C" $R clear | grep -qx "result 0" || fail "clear"
if "$C" $R totals 1 | grep -q "sales"; then fail "totals left after the clear"; fi

# A site whose configuration database was cut short while being made (most tables missing): the next
# tool run completes it as the till's start does.
HALF="$ROOT/half"
mkdir -p "$HALF"
"$C" --root "$HALF" --till 1 totals >/dev/null
for TABLE in CfgSys Products Depts; do "$Q" --root "$HALF" --db BRENLODB81 "DROP TABLE $TABLE" >/dev/null; done
"$C" --root "$HALF" --till 1 totals >/dev/null
"$Q" --root "$HALF" --db BRENLODB81 \
  "INSERT INTO Products (PLU, Description, Dept, PriceType, Price1) VALUES (2010, 'Cola', 4, 2, 3.50)" >/dev/null ||
  fail "the half-made site was not completed"
echo ok
