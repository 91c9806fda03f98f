#!/bin/sh
# paydrive on a fresh site: a cash sale with change, a sale in two tenders, refusals, and a no-sale
# queued as its event file.
set -eu
P="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export TZ=UTC
R="--root $ROOT --now 2024-01-05T14:30:00"
fail() { echo "FAIL: $*"; exit 1; }

"$P" --help | grep -q "nosale" || fail "help"
OUT=$("$P" $R sale --server 7 --plu 2010 --pay 1:20.00)
echo "$OUT" | grep -qx "payment 1 PayMeth 0 Tender 2000 Amount 1250 Change 750 ShiftID 1" || fail "cash: $OUT"
echo "$OUT" | grep -qx "state closed" || fail "cash state"
[ "$(echo "$OUT" | grep -cx 'call PrintReceipt')" -eq 1 ] || fail "one receipt"
[ "$(echo "$OUT" | grep -cx 'call OpenDrawer(0)')" -eq 1 ] || fail "one drawer opening"
[ "$(echo "$OUT" | grep -cx 'call Export')" -eq 1 ] || fail "one export"
[ "$(ls "$ROOT/DATA/QLocal" | grep -c 'TRQ$')" -eq 1 ] || fail "one queued sale"

OUT=$("$P" $R sale --server 7 --plu 2010 --pay 3:5.00 --pay 1:10.00)
echo "$OUT" | grep -qx "tender 3 5.00 unsettled" || fail "first tender: $OUT"
echo "$OUT" | grep -qx "payment 1 PayMeth 2 Tender 500 Amount 500 Change 0 ShiftID 1" || fail "cheque"
echo "$OUT" | grep -qx "payment 2 PayMeth 0 Tender 1000 Amount 750 Change 250 ShiftID 1" || fail "cash"
[ "$(echo "$OUT" | grep -cx 'call OpenDrawer(0)')" -eq 1 ] || fail "one drawer opening of two tenders"

if OUT=$("$P" $R sale --server 7 --plu 2010 --pay 9:5.00); then fail "method 9 accepted"; fi
echo "$OUT" | grep -q "refused: Payment method 9 not found" || fail "method 9: $OUT"
if OUT=$("$P" $R sale --server 7 --plu 2010 --pay 2:5.00); then fail "card accepted"; fi
echo "$OUT" | grep -q "refused: Payment type 2 not available" || fail "card: $OUT"

"$P" $R nosale --server 7 --drawer 1 | grep -qx "nosale done" || fail "nosale"
[ "$(cat "$ROOT/DATA/QLocal/T001X659812680.TEV")" = "$(printf 'NOSALE 7 1\r')" ] || fail "nosale event file"
echo ok
