#!/bin/sh
# custdrive on two sites on loopback: display names; a deposit made at till 2 on the data master till 1
# (request 98 traced), its statuses, uses and reservation, and "no reply" once till 1 is stopped; a
# customer made, changed and deleted at till 2 delivered as scripts into till 1's UPDSQL/NOW; the
# voucher of a deposit on a file-target printer and none on a slip printer; the search list.
set -eu
D="$1"
Q="$2"
T=$(mktemp -d)
SERVER=""
cleanup() {
  if [ -n "$SERVER" ]; then kill "$SERVER" 2>/dev/null || true; fi
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$D" --help | grep -q "deposit voucher N PLU customer|store" || fail "help"
[ "$("$D" name 0 10 "" Christina Smith)" = "[Chri Smith]" ] || fail "name style 0"
[ "$("$D" name 1 0 "" "" Smith)" = "[Smith]" ] || fail "name style 1"
[ "$("$D" name 2 0 Mr John Smith)" = "[John Smith]" ] || fail "name style 2"

# Two sites, each till on an address of its own; a port of this run's own.
A=127.0.$(( $$ % 200 + 20 ))
export BRENLO_NETPORT=$(( 20000 + ($$ * 3) % 12000 ))
S1="$T/site1"
S2="$T/site2"
mkdir -p "$S1" "$S2"
for s in "$S1" "$S2"; do printf '1 %s.1\r\n2 %s.2\r\n' "$A" "$A" > "$s/NetMap.TXT"; done
for s in "$S1" "$S2"; do "$(dirname "$0")/../../../scripts/sitekey" "$T/SITEKEY" "$s" 1 2; done   # the site key with the map
C1="--root $S1 --till 1 --master 1"
C2="--root $S2 --till 2 --master 1 --share $A.1=$S1"
"$D" $C2 purge | grep -qx ok || fail "purge on a fresh site"
"$D" $C1 serve 120 > "$T/serve.out" 2>&1 &
SERVER=$!
for i in $(seq 1 150); do grep -q "serving" "$T/serve.out" 2>/dev/null && break; sleep 0.2; done

OUT=$("$D" $C2 --trace deposit new --value 2500 --name "Ann Lee")
echo "$OUT" | grep -q "^tx 334 62 00 00 00 00 00 00 00 00 00 " || fail "request traced: $OUT"
echo "$OUT" | grep -q "^rx 334 62 00 00 00 00 00 00 00 00 00 01 00 00 00 " || fail "reply traced: $OUT"
echo "$OUT" | tail -1 | grep -qx "id=1 status=1" || fail "new deposit: $OUT"
[ "$("$Q" --root "$S1" "SELECT ID,Status,Value,IssueType FROM CustomerDeposits")" = "1|1|25.0000|0" ] || fail "stored on till 1"
[ "$("$Q" --root "$S2" "SELECT COUNT(*) FROM CustomerDeposits")" = "0" ] || fail "nothing stored on till 2"

"$D" $C2 deposit status 1 2 33554444 | grep -qx ok || fail "confirmed"
[ "$("$D" $C2 deposit use 1 0 || true)" = "error 504" ] || fail "use 0"
[ "$("$D" $C2 deposit use 1 2501 || true)" = "error 505" ] || fail "use 2501"
[ "$("$D" $C2 deposit use 1 1500)" = "ok" ] || fail "use 1500"
[ "$("$D" $C2 deposit use 1 1001 || true)" = "error 505" ] || fail "use 1001 of the 1000 left"
[ "$("$D" $C2 deposit query 1)" = "id=1 status=4 value=2500 used=1500 name=Ann Lee" ] || fail "query"
[ "$("$D" $C2 deposit reserve 1)" = "reserved holder=2" ] || fail "reserve"
[ "$("$D" $C2 deposit reserve 1)" = "held holder=2" ] || fail "reserve again"
[ "$("$D" $C2 deposit isreserved 1)" = "held holder=2" ] || fail "isreserved"
[ "$("$D" $C2 deposit release 1)" = "ok" ] || fail "release"
[ "$("$D" $C2 deposit isreserved 1)" = "free" ] || fail "released"

# Customers made at till 2 reach till 1's incoming scripts; a new one takes its number there.
OUT=$("$D" $C2 --now 2026-03-01T10:00:00 customer new Lee Ann --title Ms)
ID=${OUT#id=}
[ "$ID" -ge 1 ] 2>/dev/null || fail "customer new: $OUT"
[ "$("$Q" --root "$S1" --db BRENLODB81 "SELECT LastName FROM Customers WHERE ID=$ID")" = "Lee" ] || fail "stored on the data master"
[ "$("$Q" --root "$S2" --db BRENLODB81 "SELECT LastName FROM Customers WHERE ID=$ID")" = "Lee" ] || fail "run on till 2 at once"
"$D" $C2 --now 2026-03-01T10:00:05 customer edit "$ID" Tel1=0123 | grep -qx ok || fail "edit"
"$D" $C2 --now 2026-03-01T10:00:09 customer delete "$ID" | grep -qx ok || fail "delete"
NOW="$S1/UPDSQL/NOW"
[ "$(ls "$NOW" | wc -l)" = 3 ] || fail "three scripts: $(ls "$NOW")"
DEL=$(ls "$NOW" | sort | tail -1)
case "$DEL" in CUSTOMER_002_*.SQL) ;; *) fail "script name $DEL" ;; esac
printf 'IF EXISTS (SELECT [ID] FROM Customers WHERE [ID]=%s) \r\n BEGIN\r\n DELETE FROM [Customers] WHERE [ID]=%s\r\n END\r\n--->GO\r\n' "$ID" "$ID" |
  cmp -s - "$NOW/$DEL" || fail "the delete script's bytes"
[ ! -e "$S2/WORK/CUSTOMER_002.SQL" ] || fail "the work script is gone"

kill "$SERVER"
wait "$SERVER" 2>/dev/null || true
SERVER=""
[ "$("$D" $C2 deposit reserve 1 || true)" = "error 161" ] || fail "no reply from a stopped data master"

# The voucher of deposit 1 on till 1's receipt printer: the store copy marked, the bar code on one line;
# the customer's copy unmarked; none on a slip printer.
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO CfgTills (TillNo, PrRct) VALUES (1, '01RECEIPT')" >/dev/null
"$D" $C1 deposit voucher 1 5 store | grep -qx ok || fail "store voucher"
"$D" $C1 deposit voucher 1 5 customer | grep -qx ok || fail "customer voucher"
STORE=$(ls "$S1"/SPOOL/001/RECEIPT/*.SP1 | sort | head -1)
CUST=$(ls "$S1"/SPOOL/001/RECEIPT/*.SP1 | sort | tail -1)
grep -q "Not valid for payment" "$STORE" || fail "store copy"
! grep -q "Not valid" "$CUST" || fail "customer copy"
grep -q "$(printf '\033')!hex 1D 68 40$(printf '\033')!hex 1D 77 03$(printf '\033')!hex 1D 6B 04 30 30 30 30 30 30 31 00" "$STORE" ||
  fail "bar code line"
"$Q" --root "$S1" --db BRENLODB81 "UPDATE CfgTills SET PrRct='01SLIP' WHERE TillNo=1" >/dev/null
N=$(ls "$S1"/SPOOL/001/RECEIPT | wc -l)
[ "$("$D" $C1 deposit voucher 1 5 store || true)" = "error 0" ] || fail "slip printer"
[ "$(ls "$S1"/SPOOL/001/RECEIPT | wc -l)" = "$N" ] || fail "a job on a slip printer"

# The search list: a name of one match is chosen at once; none, the list from the next name on.
S=0
for n in Adams Baker Carter Davies Evans; do
  S=$((S + 1))
  "$D" $C1 --now 2026-03-02T10:00:0$S customer new $n Jo >/dev/null   # a second each: a script each
done
"$D" $C1 search name Bak | grep -q "^chosen [1-9]" || fail "one match"
OUT=$("$D" $C1 search name Cz touch 3)   # Davies, the site's default customer, Evans ...
echo "$OUT" | grep -q "^row 1: [0-9]*|Davies, Jo||" || fail "list rows: $OUT"
echo "$OUT" | grep -q "^row 3: [0-9]*|Evans, Jo||" || fail "list rows: $OUT"
ROW3=$(echo "$OUT" | sed -n 's/^row 3: \([0-9]*\)|.*/\1/p')
[ "$(echo "$OUT" | tail -1)" = "chosen $ROW3" ] || fail "row touched: $OUT"
# The deposit list and its statement; the bookings overview of a day.
OUT=$("$D" $C1 list --sort 0 --desc)
echo "$OUT" | head -1 | grep -qx 'sql: SELECT \[CustomerDeposits\]\.\*, \[Bookings\]\.\[TimePoint\] FROM \[CustomerDeposits\] LEFT JOIN \[Bookings\] ON \[CustomerDeposits\]\.BookId=\[Bookings\]\.BookId ORDER BY \[CustomerName\] DESC, \[TimePoint\] DESC, \[ID\] DESC' ||
  fail "list statement: $OUT"
echo "$OUT" | grep -q "^row 1: Ann Lee|-|[0-9/]*  [0-9:]*|25.00|used|1$" || fail "list row: $OUT"
"$D" $C1 list --sort 5 | head -1 | grep -q "ORDER BY \[ID\] ASC$" || fail "list by number"
"$D" $C1 booking new --at 2026-03-14T12:00 --minutes 60 --covers 2 | grep -qx "booking=1" || fail "booking new"
OUT=$("$D" $C1 booking overview 2026-03-14)
[ "$(echo "$OUT" | head -1)" = "Starts (1)|Covers (2)" ] || fail "overview totals: $OUT"
[ "$(echo "$OUT" | sed -n 2p)" = "12:00 - 12:15| 1| 2" ] || fail "overview first slot: $OUT"
[ "$(echo "$OUT" | tail -1)" = "13:00 - 13:15| 0| 2" ] || fail "overview last slot: $OUT"
# A sale of 15.00 paid with a deposit of 20.00 by number, the change a new deposit of the same customer
# and booking, confirmed by a sale of its own.
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (8, 'Deposit', 8, 0, 1, 0)" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO Products (PLU, Description, Dept, ProdType, PriceType, Price1) VALUES (7001, 'Fish', 1, 0, 2, 15.00)" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO Products (PLU, Description, Dept, ProdType, PriceType, Price1) VALUES (7002, 'Booking deposit', 1, 30, 2, 0)" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "UPDATE CfgSys SET BookingDepositPLU=7002" >/dev/null
OUT=$("$D" $C1 deposit new --value 2000 --name "Bo Day" --customer 9 --book 4)
DEP=$(echo "$OUT" | sed -n 's/^id=\([0-9]*\) .*/\1/p')
"$D" $C1 deposit status "$DEP" 2 | grep -qx ok || fail "deposit confirmed"
OUT=$("$D" $C1 deppay --plu 7001 --deposit "$DEP" --method 8 --change-deposit)
echo "$OUT" | grep -q "^tran [0-9]*$" || fail "deppay tran: $OUT"
NEW=$(echo "$OUT" | sed -n 's/^change deposit \([0-9]*\) tran [0-9]*$/\1/p')
[ -n "$NEW" ] || fail "change deposit: $OUT"
[ "$("$Q" --root "$S1" "SELECT Status,ValueUsed FROM CustomerDeposits WHERE ID=$DEP")" = "4|15.0000" ] || fail "deposit used"
[ "$("$Q" --root "$S1" "SELECT IssueType,Value,Status,CustomerID,BookID FROM CustomerDeposits WHERE ID=$NEW")" = "1|5.0000|2|9|4" ] ||
  fail "the change deposit"
"$D" $C1 deposit status "$NEW" 3 | grep -qx ok || fail "cancelled"
OUT=$("$D" $C1 deppay --plu 7001 --deposit "$NEW" --method 8 || true)
echo "$OUT" | grep -q "^box: Deposit $NEW is not available for use(3)" || fail "a cancelled deposit refused: $OUT"
# The bookings list of that day, and the deposits of booking 4 (newest first, none confirmed now).
OUT=$("$D" $C1 booking list 2026-03-14 1)
[ "$(echo "$OUT" | sed -n 2p)" = "row 1: 1|14.03.2026|12:00||0|2|" ] || fail "booking list: $OUT"
OUT=$("$D" $C1 booking deposits 4)
[ "$OUT" = "$(printf 'confirmed 0 total 0\ndeposit %s cancelled 500\ndeposit %s used 2000' "$NEW" "$DEP")" ] ||
  fail "booking deposits: $OUT"
# Three deposits sold in one sale through the deposit dialog and paid in cash: each confirmed by the sale
# with its two vouchers; voided instead, the deposits are cancelled.
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (1, 'Cash', 1, 1, 1, 0)" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO Products (PLU, Description, Dept, ProdType, PriceType, Price1) VALUES (7003, 'Deposit', 1, 30, 0, 0)" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "UPDATE CfgTills SET PrRct='01RECEIPT' WHERE TillNo=1" >/dev/null
OUT=$("$D" $C1 depsale --plu 7003 --count 3 --name "Ann Lee" --amount 2500 --pay 1)
FIRST=$(echo "$OUT" | sed -n 's/^deposits \([0-9]*\) .*/\1/p')
TRAN=$(echo "$OUT" | sed -n 's/^tran [0-9][0-9][0-9]0*\([0-9]*\)$/\1/p')
[ -n "$FIRST" ] && [ -n "$TRAN" ] || fail "depsale: $OUT"
[ "$(echo "$OUT" | tail -1)" = "jobs customer store customer store customer store" ] || fail "depsale vouchers: $OUT"
[ "$("$Q" --root "$S1" "SELECT COUNT(*),MIN(Value),MIN(Status),MAX(Status),MIN(ParentTrnno)=MAX(ParentTrnno),MIN(ParentTrnno)%16777216 FROM CustomerDeposits WHERE ID>=$FIRST")" = "3|25.0000|2|2|1|$TRAN" ] ||
  fail "deposits sold: $("$Q" --root "$S1" "SELECT * FROM CustomerDeposits WHERE ID>=$FIRST")"
OUT=$("$D" $C1 depsale --plu 7003 --refund "$FIRST" --pay 1)
[ "$(echo "$OUT" | head -1)" = "deposits $FIRST" ] || fail "depsale refund: $OUT"
[ "$("$Q" --root "$S1" "SELECT Status FROM CustomerDeposits WHERE ID=$FIRST")" = "5" ] || fail "refunded: $OUT"
OUT=$("$D" $C1 depsale --plu 7003 --count 3 --name "Ann Lee" --amount 2500 --void)
FIRST=$(echo "$OUT" | sed -n 's/^deposits \([0-9]*\) .*/\1/p')
[ "$("$Q" --root "$S1" "SELECT COUNT(*),MIN(Status),MAX(Status) FROM CustomerDeposits WHERE ID>=$FIRST")" = "3|3|3" ] || fail "voided: $OUT"
# A booking with a deal of product 1001 and a confirmed deposit of 20.00, used at table 12: the bill holds
# both lines with the booking's mark and the deposit as a linked prepayment; given back, the booking is
# pending again and free.
"$Q" --root "$S1" --db BRENLODB81 "UPDATE CfgTills SET Mode=3, TblMin=1, TblMax=50 WHERE TillNo=1" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO Tables (TblNo, Name) VALUES (12, 'T12')" >/dev/null
"$Q" --root "$S1" --db BRENLODB81 "INSERT INTO Products (PLU, Description, Dept, ProdType, PriceType, Price1) VALUES (1001, 'Set menu', 1, 0, 2, 30.00)" >/dev/null
B=$("$D" $C1 booking new --at 2026-03-20T12:00 --minutes 60 --covers 2 --deal 3:1001 | sed -n 's/^booking=//p')
DEP=$("$D" $C1 deposit new --value 2000 --name "Cy Doe" --book "$B" | sed -n 's/^id=\([0-9]*\) .*/\1/p')
"$D" $C1 deposit status "$DEP" 2 | grep -qx ok || fail "booking deposit confirmed"
OUT=$("$D" $C1 booking use "$B" --table 12)
echo "$OUT" | grep -qx "item 1001 line=0x0000 promo=0x80 deposit=0" || fail "booking use: the deal: $OUT"
echo "$OUT" | grep -qx "item 100000000000100 line=0x0100 promo=0x80 deposit=$DEP" || fail "booking use: the deposit line: $OUT"
echo "$OUT" | grep -qx "prepayment type=8 deposit=$DEP flags=0x60" || fail "booking use: the prepayment: $OUT"
BILL=$(echo "$OUT" | sed -n 's/^tran \([0-9]*\) table 12$/\1/p')
[ "$("$Q" --root "$S1" "SELECT Status,TrnnoUse%16777216 FROM Bookings WHERE BookID=$B")" = "20|$(echo "$BILL" | sed 's/^[0-9][0-9][0-9]0*//')" ] ||
  fail "booking in use: $OUT"
"$D" $C1 booking release "$B" | grep -qx "booking $B status 10 trnno 000000000" || fail "booking release"
[ "$("$Q" --root "$S1" "SELECT Status,TrnnoUse FROM Bookings WHERE BookID=$B")" = "10|0" ] || fail "booking released"
# A confirmed deposit taken as a prepayment of table 12's bill by the subtotal's key; a second time refused.
DEP=$("$D" $C1 deposit new --value 1200 --name "Di Fox" | sed -n 's/^id=\([0-9]*\) .*/\1/p')
"$D" $C1 deposit status "$DEP" 2 | grep -qx ok || fail "prepay deposit confirmed"
OUT=$("$D" $C1 prepay 12 "$DEP")
echo "$OUT" | grep -qx "prepayment type=8 deposit=$DEP flags=0x40" || fail "prepay: $OUT"
echo "$OUT" | grep -qx "item 100000000000100 line=0x0100 promo=0x00 deposit=$DEP" || fail "prepay item: $OUT"
OUT=$("$D" $C1 prepay 12 "$DEP" || true)
echo "$OUT" | grep -qx "box: Deposit $DEP has already been assigned to this transaction" || fail "prepay twice: $OUT"
# The day's printed booking list on the report printer.
"$Q" --root "$S1" --db BRENLODB81 "UPDATE CfgTills SET PrRpt='01REPORT' WHERE TillNo=1" >/dev/null
"$D" $C1 booking printday 2026-03-20 | grep -qx ok || fail "printday"
LIST=$(tr -d '\r' < "$(ls "$S1"/SPOOL/001/REPORT/*.SP1 | sort | tail -1)")
echo "$LIST" | grep -qx "Booking list for Friday 20.03.26" || fail "printday title: $LIST"
echo "$LIST" | grep -qx "Ref:$(printf '%5d' "$B")  12:00  Covers: 2" || fail "printday booking: $LIST"
echo "$LIST" | grep -qx "Total 1 bookings" || fail "printday total: $LIST"
echo "custdrive: all passed"
