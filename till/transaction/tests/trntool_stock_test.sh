#!/bin/sh
# trntool's stock counter words on a fresh site whose master it is: a counter written and listed, read,
# moved, refused when short, and set back to its par level by the end of day's reset.
set -eu
T="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
R="--root $ROOT --till 1"
fail() { echo "FAIL: $*"; exit 1; }

"$T" --help | grep -q "stock-move ID QTY CODE" || fail "help"
OUT=$("$T" $R stock 5 || true)
[ "$OUT" = "result -2" ] || fail "a site without STOCK.DAT: '$OUT'"
"$T" $R stock-set 5 10 8 E 0 | grep -qx "result 0" || fail "stock-set"
OUT=$("$T" $R stock 5)
[ "$OUT" = "stock 5 par 10 current 8 used 0 held 0 mode E flags 1" ] || fail "stock: '$OUT'"
OUT=$("$T" $R stock-move 5 3 S)
[ "$OUT" = "result 0 current 8 held 0" ] || fail "stock-move: '$OUT'"
OUT=$("$T" $R stock-move 5 6 S || true)
[ "$OUT" = "result 9000 current 5 held 0" ] || fail "a movement beyond the level: '$OUT'"
OUT=$("$T" $R stock-move 5 2 S refund)
[ "$OUT" = "result 0 current 5 held 0" ] || fail "refund: '$OUT'"
"$T" $R stock 5 | grep -qx "stock 5 par 10 current 5 used 3 held 0 mode E flags 1" || fail "refund moved the counter"
"$T" $R stock-reset | grep -qx "result 0" || fail "stock-reset"
"$T" $R stock 5 | grep -qx "stock 5 par 10 current 10 used 0 held 0 mode E flags 1" || fail "after the reset"
[ "$(od -An -tu4 "$ROOT/DATA/STOCK.IX" | tr -d ' ')" = 5 ] || fail "STOCK.IX"
echo ok
