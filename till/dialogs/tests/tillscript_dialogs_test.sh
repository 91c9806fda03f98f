#!/bin/sh
# tillscript's dialog commands on a fresh demo site: the amount editor, the date selector, the pick
# list's rows, the live report file.
set -eu
P="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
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
echo "ok"
