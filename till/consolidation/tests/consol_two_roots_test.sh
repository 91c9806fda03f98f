#!/bin/sh
# Two tills on one machine, each on its own root: till 2 closes a sale (trntool) and folds it into its
# session totals, then passes the file on to its master, till 1, over the master's share; till 1 folds
# it again into the all-tills totals and archives it in its transaction history.
set -eu
C="$1"
T="$2"
Q="$3"
SLAVE=$(mktemp -d)
MASTER=$(mktemp -d)
trap 'rm -rf "$SLAVE" "$MASTER"' EXIT
S="--root $SLAVE --till 2"
M="--root $MASTER --till 1"
fail() { echo "FAIL: $*"; exit 1; }

"$C" $M startday | grep -qx "day started" || fail "master startday"
"$C" $S startday | grep -qx "day started" || fail "slave startday"
# Till 2 learns that till 1 is the master; both sites know the product.
"$Q" --root "$SLAVE" --db BRENLODB81 \
  "IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END" >/dev/null
"$Q" --root "$SLAVE" --db BRENLODB81 "UPDATE CfgSys SET Master=1" >/dev/null
for R in "$SLAVE" "$MASTER"; do
  "$Q" --root "$R" --db BRENLODB81 "INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Drinks')" >/dev/null
  "$Q" --root "$R" --db BRENLODB81 \
    "INSERT INTO Products (PLU, Description, Dept, PriceType, Price1) VALUES (2010, 'Cola', 4, 2, 3.50)" >/dev/null
done

N=$("$T" $S begin 0 7)
"$T" $S sell "$N" 2010 2 3.50 >/dev/null || fail "sell"
"$T" $S pay "$N" 1 7 | grep -qx "settled" || fail "pay"
OUT=$("$C" $S pass "$MASTER")
echo "$OUT" | grep -qx "taken 1" || fail "slave pass: $OUT"
if ls "$SLAVE/DATA/QLocal/"*.TRQ >/dev/null 2>&1; then fail "the sale is still queued on till 2"; fi
ls "$MASTER/DATA/QLocal/"*.TRQ >/dev/null 2>&1 || fail "the sale did not reach the master's queue"
"$C" $S totals 0 2 | grep -qx "2|[0-9]*|sales|0|7.0000|1.000" || fail "till 2's session totals: $("$C" $S totals 0 2)"
[ -z "$("$Q" --root "$SLAVE" "SELECT TrnNo FROM TranHistory")" ] || fail "till 2 archived the sale itself"

OUT=$("$C" $M pass)
echo "$OUT" | grep -qx "taken 1" || fail "master pass: $OUT"
TOT=$("$C" $M totals 1)
echo "$TOT" | grep -qx "0|0|sales|0|7.0000|1.000" || fail "the master's all-tills totals: $TOT"
echo "$TOT" | grep -qx "2|[0-9]*|sales|0|7.0000|1.000" || fail "till 2's day totals on the master: $TOT"
[ "$("$Q" --root "$MASTER" "SELECT TotValue FROM TranHistory")" = "7.0000" ] || fail "the master's history row"
ls "$MASTER/TRANHIST/"*.TRN >/dev/null 2>&1 || fail "the master's archived file"
echo ok
