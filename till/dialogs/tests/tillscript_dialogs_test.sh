#!/bin/sh
# tillscript's dialog commands on a fresh demo site: the amount editor, the date selector, the live
# report file; then paid out with its transaction and receipt, the pick list's rows and the live report
# over two open bills.
set -eu
P="$1"
ROOT=$(mktemp -d)
ROOT2=$(mktemp -d)
trap 'rm -rf "$ROOT" "$ROOT2"' EXIT
export TZ=UTC
fail() { echo "FAIL: $*"; exit 1; }

"$P" --help | grep -q "dialog amount" || fail "help"
OUT=$(printf '%s\n' \
  "dialog amount 7 123BE" \
  "dialog amount 7 123456" \
  "dialog amount 7 1234567" \
  "touch DATEPICK.NEXT 0" "touch DATEPICK.CANCEL 0" "dialog date 2025-01-31" \
  "touch DATEPICK.PREV 0" "touch DATEPICK.CANCEL 0" "dialog date 2025-01-15" \
  "dialog livereport 1" "dialog file Temp\\LiveReport1.YRP" \
  | "$P" --root "$ROOT" --new)
echo "$OUT" | grep -qx "amount 1 0.01" || fail "1: $OUT"
echo "$OUT" | grep -qx "amount 2 0.12" || fail "2"
echo "$OUT" | grep -qx "amount 3 1.23" || fail "3"
echo "$OUT" | grep -qx "amount B 0.12" || fail "backspace"
echo "$OUT" | grep -qx "amount E 0.00" || fail "escape"
echo "$OUT" | grep -qx "amount 7 1234.56 refused" || fail "limit 7: $OUT"
echo "$OUT" | grep -qx "date 0 2025-01-31 month February 2025 ok disabled" || fail "next: $OUT"
echo "$OUT" | grep -qx "date 0 2025-01-15 month December 2024 ok disabled" || fail "prev: $OUT"
echo "$OUT" | grep -qx "line \[Pexon POS Live Report\]" || fail "live report: $OUT"
echo "$OUT" | grep -q "line \[      Open tables(0) " || fail "open tables"

OUT=$(printf '%s\n' \
  "sql UPDATE SysValues SET sValue='Petty cash' WHERE FieldName='PAIDIO.OUT' AND FieldIndex=3" \
  "dialog setting PAIDIO_RECEIPT=2" \
  "keys 250" "touch PAIDIO_NEW.COL1 2" "touch PAIDIO_NEW.CLOSE 0" "touch MSGBOX.BUTS 0" "dialog paidout" \
  "dialog trn DATA/TRN8/01000001.TRN" "dialog spool" \
  "sql DELETE FROM Products WHERE PLU IN (1041, 1234)" \
  "sql INSERT INTO Products (PLU, Description, Dept, VAT, ProdType) VALUES (1234, 'Cola', 1, 'A', 0)" \
  "dialog setting PRODSELPLULEN=6" "dialog picklist Col" \
  | "$P" --root "$ROOT2" --new)
echo "$OUT" | grep -aqx "trn DATA.TRN8.01000001.TRN items 1 paid in/out 1" || fail "paid out: $OUT"
echo "$OUT" | grep -aqx "item 100000000030003 amount -250 flags 4" || fail "paid out item"
echo "$OUT" | grep -a -A1 "!init\]" | grep -aqx "line \[             PAID OUT RECEIPT\]" || fail "receipt"
echo "$OUT" | grep -aqx "row 0 \[  001234 Cola\]" || fail "pick list: $OUT"

rm -rf "$ROOT2" && mkdir "$ROOT2"
OUT=$(printf '%s\n' "dialog openbill 7 1250" "dialog openbill 8 725" "dialog livereport 1" \
  "dialog file Temp\\LiveReport1.YRP" | "$P" --root "$ROOT2" --new)
echo "$OUT" | grep -aqx "openbill 8 open" || fail "open bills: $OUT"
echo "$OUT" | grep -aqx "line \[Pexon POS Live Report\]" || fail "live report title"
echo "$OUT" | grep -aqx "line \[      Open tables(2)               19.75\]" || fail "live open tables: $OUT"
echo "ok"
