#!/bin/sh
# paydrive on a fresh site: a cash sale with change, a sale in two tenders, refusals, and a no-sale
# queued as its event file.
set -eu
P="$1"
FIXTURES="$(dirname "$0")/fixtures"
ROOT=$(mktemp -d)
DAY=$(mktemp -d)
SLAVE=$(mktemp -d)
trap 'rm -rf "$ROOT" "$DAY" "$SLAVE"' EXIT
export TZ=UTC
R="--root $ROOT --now 2024-01-05T14:30:00"
fail() { echo "FAIL: $*"; exit 1; }

"$P" --help | grep -q "nosale" || fail "help"
OUT=$("$P" $R sale --server 7 --plu 2010 --pay 1:20.00)
echo "$OUT" | grep -qx "payment 1 PayMeth 0 Tender 2000 Amount 1250 Change 750 ShiftID 1" || fail "cash: $OUT"
echo "$OUT" | grep -qx "state closed" || fail "cash state"
[ "$(echo "$OUT" | grep -cx 'call PrintReceipt')" -eq 1 ] || fail "one receipt"
[ "$(echo "$OUT" | grep -cx 'call OpenDrawer(0)')" -eq 1 ] || fail "one drawer opening"
[ "$(echo "$OUT" | grep -cx 'call OpenDrawerAndWait(0)')" -eq 1 ] || fail "one wait for the drawer"
echo "$OUT" | grep -q '^StateFlags2 [0-9a-f]* cashed-off receipt$' || fail "cashed off with a receipt: $OUT"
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
# The card method goes to the card prompt, which the answers cancel.
echo "$OUT" | grep -q "refused: Swipe card or press" || fail "card: $OUT"

"$P" $R nosale --server 7 --drawer 1 | grep -qx "nosale done" || fail "nosale"
[ "$(cat "$ROOT/DATA/QLocal/T001X659812680.TEV")" = "$(printf 'NOSALE 7 1\r')" ] || fail "nosale event file"
# The day and the session on a master: start of day, a session opened with its float and closed with
# the cash declaration, banking, the end of day with its report.
D="--root $DAY"
OUT=$("$P" $D --now 2024-01-05T14:30:00 sod)
echo "$OUT" | grep -qx 'row 0 State 1 SessionID 1 DTSOD2 "20240105143000"' || fail "sod row 0: $OUT"
echo "$OUT" | grep -q '^SODDate "20240105" DayOfWeek 5 ' || fail "sod variables: $OUT"
echo "$OUT" | grep -qx 'PoSStatus "20240105" ""' || fail "sod status file: $OUT"
[ "$(dd if="$DAY/DATA/REMOUT/PoSStatus.bin" bs=1 skip=4 count=8 2>/dev/null)" = "20240105" ] || fail "status bytes 4-11"
if OUT=$("$P" $D --now 2024-01-05T14:31:00 sod); then fail "second sod accepted"; fi
echo "$OUT" | grep -q "refused: Start of Day already performed" || fail "second sod: $OUT"

OUT=$("$P" $D --now 2024-01-05T14:30:00 session open --float 100.00)
echo "$OUT" | grep -q '^row 1 State 1 SessionID 1 DTOpen "05/01/24 14:30:00"' || fail "session row: $OUT"
[ "$(cat "$DAY/DATA/QLocal/T001X659812680.TEV")" = "$(printf 'OPEN 05/01/24 14:30:00\r\nFLOAT1 10000\r\nSESSIONID 1\r')" ] ||
  fail "session open file"
rm -f "$DAY"/DATA/QLocal/*
"$P" $D total 0 1 1 cash 0 45.00 1 >/dev/null || fail "seed cash"
OUT=$("$P" $D --now 2024-01-05T22:00:00 session close --declare 150.00 --declare 0 --declare 0)
echo "$OUT" | grep -q '^row 1 State 0 SessionID 1 ' || fail "session closed: $OUT"
[ "$(cat "$DAY/DATA/QLocal/T001X65987BE00.TEV")" = "$(printf 'CLOSE 05/01/24 22:00:00\r\nDECL 1 15000 1\r\nVARIANCE 1 500 1\r')" ] ||
  fail "session close file"
grep -q "^Variance *5.00" "$DAY/Temp/TC1.YRP" || fail "till cash report"
rm -f "$DAY"/DATA/QLocal/*

OUT=$("$P" $D --now 2024-01-05T21:00:00 bank --server 7 --amount 50.00 --drawer 1)
echo "$OUT" | grep -q " BANKNO 1 " || fail "bank number: $OUT"
[ "$(cat "$DAY"/DATA/QLocal/*.TEV)" = "$(printf 'BANK 7 5000 1\r')" ] || fail "bank file"

for t in "sales_gross1 0 12.50 1" "payms 0 12.50 1" "TranTotalCnt 0 0 1" "flot 0 100.00" "banked 0 50.00 1"; do
  "$P" $D total 1 0 0 $t >/dev/null || fail "seed $t"
done
OUT=$("$P" $D --now 2024-01-05T22:00:00 eod)
echo "$OUT" | grep -qx 'row 0 State 1 SessionID 1 DTSOD2 "00000000"' || fail "eod row 0: $OUT"
echo "$OUT" | grep -qx 'PoSStatus "00000000" "20240105"' || fail "eod status file: $OUT"
cmp -s "$DAY/Temp/ED0.YRP" "$FIXTURES/EndOfDayReport.YRP" || fail "day report differs from the fixture"
grep -qx "$(printf 'EOD1.BAT not found\r')" "$DAY/DATA/LOG/EOD.LOG" || fail "EOD.LOG"
echo "$OUT" | grep -qx 'NetSalesTotals 20240105 SalesValue 1250 SalesCnt 1 EODcnt 1' || fail "net sales: $OUT"
# The day's rows stay until the next start of day clears them.
"$P" $D total 1 0 0 payms 0 | grep -qx "total 1 0 0 payms 0 1250 1" || fail "day row kept after eod"
"$P" $D --now 2024-01-06T08:00:00 sod >/dev/null || fail "next sod"
"$P" $D total 1 0 0 payms 0 | grep -qx "total 1 0 0 payms 0 0 0" || fail "day row cleared by the next sod"

# A slave whose session was opened under the day before the master's: the master's end of day is
# seen, and the next session opens a new day.
S="--root $SLAVE --till 2"
"$P" $S --master-date 20240104090000 --now 2024-01-04T10:00:00 session open --float 0.00 >/dev/null || fail "slave open"
"$P" $S --master-date 20240105090000 --now 2024-01-05T10:00:00 state | grep -qx "MasterEodPerformed 1" ||
  fail "slave sees the master's end of day"
"$P" $S --master-date 20240105090000 --now 2024-01-05T10:00:00 session close --declare 0 --declare 0 --declare 0 >/dev/null || fail "slave close"
rm -f "$SLAVE"/DATA/QLocal/*
"$P" $S --master-date 20240105090000 --now 2024-01-05T10:00:00 session open --float 0.00 >/dev/null || fail "slave reopen"
[ "$(cat "$SLAVE"/DATA/QLocal/*.TEV)" = "$(printf 'OPEN 05/01/24 10:00:00\r\nNEWDAY\r\nSESSIONID 2\r')" ] ||
  fail "slave new day file"
echo ok
