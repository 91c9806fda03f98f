#!/bin/sh
# accdrive on a site: charges and money received on customers 8 and 9 and a stay of room 21 on the data
# master, as the table stores them; then till 1 serving, reservations, a balance and a posting from tills
# 2 and 4 by command 104; the full copy for a master backup till.
set -eu
export LC_ALL=C   # the amounts carry the currency symbol in the till's code page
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

"$D" --help | grep -q "reserve customer|room N" || fail "help"
S="$T/site"
mkdir -p "$S"
C="--root $S --till 1 --master 1"
for p in "charge 8 1200" "charge 8 800" "received 8 1500" "received 9 4000" "charge 9 2500"; do
  "$D" $C $p | grep -q "^id=[0-9]*$" || fail "$p"
done
[ "$("$Q" --root "$S" "SELECT EventType,AmountOpen,BalanceAfter FROM AccountEvents WHERE AccountID=8 ORDER BY ID")" = "3|0|12.0000
3|500|20.0000
4|0|5.0000" ] || fail "customer 8's events"
[ "$("$Q" --root "$S" "SELECT EventType,AmountOpen,BalanceAfter FROM AccountEvents WHERE AccountID=9 ORDER BY ID")" = "4|0|-40.0000
3|0|-15.0000" ] || fail "customer 9's events"
"$D" $C room-open 21 0 | grep -q "^id=" || fail "room-open"
"$D" $C room-charge 21 1200 | grep -q "^id=" || fail "room-charge"
"$D" $C room-received 21 1200 | grep -q "^id=" || fail "room-received"
[ "$("$Q" --root "$S" "SELECT EventType,AmountOpen,BalanceAfter,Status FROM AccountEvents WHERE AccountType=1 AND AccountID=21 ORDER BY ID DESC" | head -1)" = "4|0|0.0000|0" ] || fail "room closed by the payment"
[ "$("$D" $C balance room 21)" = "0" ] || fail "room balance"
[ "$("$D" $C room-charge 21 100 || true)" = "refused" ] || fail "charge on a closed room"
"$D" $C room-open 22 9 | grep -q "^id=" || fail "room-open 22"
"$D" $C room-charge 22 500 | grep -q "^id=" || fail "room-charge 22"
[ "$("$D" $C room-close 22 || true)" = "refused" ] || fail "close while owed"
"$D" $C room-received 22 200 | grep -q "^id=" || fail "part paid"
"$D" $C events room 22 | tail -1 | grep -qx "[0-9]*|4|0|500|300|1|9|0" || fail "room stays open while owed"
"$D" $C events customer 8 | tail -1 | grep -qx "3|4|0|2000|500|0|0|0" || fail "events"

# The customer balance report and a bill on till 1's report printer.
"$Q" --root "$S" --db BRENLODB81 "SET IDENTITY_INSERT Customers ON; INSERT INTO Customers (ID, LastName, FirstName, Active, Temporary) VALUES (8, 'Lee', 'Ann', 1, 0); INSERT INTO Customers (ID, LastName, FirstName, Active, Temporary) VALUES (9, 'Fox', 'Cy', 1, 0); INSERT INTO Customers (ID, LastName, FirstName, Active, Temporary) VALUES (10, 'Nil', 'Al', 1, 0); SET IDENTITY_INSERT Customers OFF" >/dev/null
"$Q" --root "$S" --db BRENLODB81 "INSERT INTO CfgTills (TillNo, PrRpt) VALUES (1, '01REPORT'); INSERT INTO CfgTills (TillNo, PrRpt) VALUES (2, '02REPORT')" >/dev/null
"$D" $C charge 10 0 >/dev/null
OUT=$("$D" $C report customer)
JOB=$(tr -d '\r' < "${OUT#job }")
echo "$JOB" | grep -qx "        Customer Balance Report" || fail "report title: $JOB"
echo "$JOB" | grep -qx "Total customers:   2" || fail "report total: $JOB"
echo "$JOB" | grep -q "^Cy Fox  *.-15.00$" || fail "a customer in credit is listed: $JOB"
! echo "$JOB" | grep -q "Al Nil" || fail "a balance of 0 is left out: $JOB"
OUT=$("$D" $C bill customer 8 2)
JOB=$(tr -d '\r' < "${OUT#job }")
echo "$JOB" | grep -q " B/F  *.20.00$" || fail "brought forward: $JOB"
echo "$JOB" | grep -q "^AMOUNT DUE  *.5.00$" || fail "amount due: $JOB"
[ "$("$D" $C bill customer 77 0 || true)" = "failed
box: No matching data found" ] || fail "a bill without events"
"$D" $C room-open 30 0 >/dev/null
for i in $(seq 1 29); do "$D" $C room-charge 30 100 >/dev/null; done
"$D" $C room-open 23 0 >/dev/null
for r in 21 22 23 30; do "$Q" --root "$S" --db BRENLODB81 "INSERT INTO Rooms (RoomNo, Description) VALUES ($r, 'Room $r')" >/dev/null; done
OUT=$("$D" $C report room)
JOB=$(tr -d '\r' < "${OUT#job }")
echo "$JOB" | grep -q "^R 22   Cy Fox  *.3.00$" || fail "an open room with its customer: $JOB"
echo "$JOB" | grep -q "^R 23  *.0.00$" || fail "an open room owing nothing: $JOB"
! echo "$JOB" | grep -q "^R 21" || fail "a closed room: $JOB"
echo "$JOB" | grep -qx "Total open rooms:   3" || fail "room total: $JOB"

# Room 22's combined bill made the current sale (its charge has no sale to read); a closed room has none.
"$D" --help | grep -q "roombill R" || fail "help roombill"
OUT=$("$D" $C roombill 22)
echo "$OUT" | head -1 | grep -qx "bill 001[0-9]\{6\} room=22 customer=9 stay=[0-9]* total=300" || fail "room 22's combined bill: $OUT"
[ "$(echo "$OUT" | tail -n +2)" = "line 100000000010020 500
line 100000000010010 -200" ] || fail "its lines: $OUT"
[ "$("$D" $C roombill 21 || true)" = "refused
box: Room 21 account is not open" ] || fail "a closed room's bill"
[ "$("$D" $C roombill 99 || true)" = "refused
box: No data found for room 99" ] || fail "a room never used"

# The amount received typed on the pad, and customer 8's statement as the screen shows it.
[ "$("$D" $C amount 2.01)" = "201" ] || fail "amount 2.01"
[ "$("$D" $C amount 0.07)" = "7" ] || fail "amount 0.07"
OUT=$("$D" $C statement customer 8 view 2>/dev/null)
echo "$OUT" | grep -qx "title: Account: Ann Lee" || fail "statement title: $OUT"
echo "$OUT" | grep -qx "balance: 5.00 " || fail "statement balance: $OUT"
echo "$OUT" | grep -q "^row 1: 1 |C|.*|12.00 |12.00 |paid $" || fail "statement row 1: $OUT"
echo "$OUT" | grep -q "^row 2: 2 |C|.*|8.00 |20.00 |5.00 $" || fail "statement row 2: $OUT"
echo "$OUT" | grep -q "^row 3: 3 |R|.*|-15.00 |5.00 |$" || fail "statement row 3: $OUT"
OUT=$(BRENLO_ANSWER=yes "$D" $C statement customer 8 pay BALANCE:2 2>/dev/null)
echo "$OUT" | grep -qx "chosen=2" || fail "a balance chosen to pay: $OUT"
OUT=$("$D" $C statement room 22 pay 2>/dev/null)
echo "$OUT" | grep -qx "title: Room 22 account (Cy Fox)" || fail "room statement title: $OUT"
echo "$OUT" | grep -q "^row 1: [0-9]* |O|.*|opened$" || fail "room statement opening: $OUT"

# Bookings: a stored row as it reads, finished by its table's sale, and the check before a save.
"$Q" --root "$S" "INSERT INTO Bookings (CustomerID, DepositRequired, DealType2, DealID2, Status) VALUES (8, 7.99, 3, 1001, 0)" >/dev/null
B=$("$Q" --root "$S" "SELECT MAX(BookID) FROM Bookings")
[ "$("$D" $C booking show "$B")" = "DepositRequired=7 Deals=3:1001 Status=10" ] || fail "booking show"
[ "$("$D" $C booking finish "$B" 0)" = "Status=30" ] || fail "booking finish"
[ "$("$Q" --root "$S" "SELECT Status FROM Bookings WHERE BookID=$B")" = "30" ] || fail "booking used"
grep -q "Booking $B finished" "$S/DATA/LOG/CURRENT.TXT" || fail "finish logged"
[ "$("$D" $C booking finish "$B" 1)" = "Status=10" ] || fail "booking back to pending"
[ "$("$D" $C booking validate --duration 1441 || true)" = "Maximum duration is 24h
(1440 minutes)" ] || fail "booking validate duration"
[ "$("$D" $C booking validate --duration 1440)" = "valid" ] || fail "booking validate 1440"
[ "$("$D" $C booking validate "$B" --customer 0 || true)" = "No customer has been entered" ] || fail "booking validate customer"

# The deals' product list: a description with a quote pages, both ends are told.
"$Q" --root "$S" --db BRENLODB81 "DELETE FROM Products" >/dev/null
for i in 1 2 3 4 5 6 7 8 9 10 11; do
  "$Q" --root "$S" --db BRENLODB81 "INSERT INTO Products (PLU, Description, ProdType) VALUES ($((100 + i)), 'Ale $((10 + i))', 0)" >/dev/null
done
"$Q" --root "$S" --db BRENLODB81 "INSERT INTO Products (PLU, Description, ProdType) VALUES (9, 'Chef''s Special', 0); INSERT INTO Products (PLU, Description, ProdType) VALUES (5, 'Chef''s Special', 0)" >/dev/null
[ "$("$D" $C deals plu | tail -1)" = "start=1 end=0" ] || fail "deals first page"
[ "$("$D" $C deals plu next)" = "111|Ale 21
5|Chef's Special
9|Chef's Special
start=0 end=1" ] || fail "deals next page: $("$D" $C deals plu next)"
[ "$("$D" $C deals plu next next back | head -1)" = "101|Ale 11" ] || fail "deals back"

# Till 1 serves tills 2 and 4 on loopback.
A=127.0.$(( $$ % 200 + 20 ))
export BRENLO_NETPORT=$(( 20000 + ($$ * 3) % 12000 ))
printf '1 %s.1\r\n2 %s.2\r\n4 %s.4\r\n' "$A" "$A" "$A" > "$S/NetMap.TXT"
"$(dirname "$0")/../../../scripts/sitekey" "$T/SITEKEY" "$S" 1 2 4   # the site key with the map
"$D" $C serve 120 > "$T/serve.out" 2>&1 &
SERVER=$!
for i in $(seq 1 150); do grep -q "serving" "$T/serve.out" 2>/dev/null && break; sleep 0.2; done
[ "$("$D" --root "$S" --till 2 reserve customer 8)" = "granted" ] || fail "till 2 reserves"
[ "$("$D" --root "$S" --till 4 reserve customer 8 || true)" = "refused holder=2" ] || fail "till 4 refused"
[ "$("$D" --root "$S" --till 2 reserve customer 8)" = "granted" ] || fail "till 2 again"
[ "$("$D" --root "$S" --till 2 balance customer 8)" = "500" ] || fail "balance from till 2"
"$D" --root "$S" --till 2 charge 8 100 | grep -q "^id=" || fail "charge from till 2"
[ "$("$D" --root "$S" --till 4 release customer 8)" = "released holder=2" ] || fail "release by till 4"
[ "$("$D" --root "$S" --till 2 balance customer 8)" = "600" ] || fail "balance after the charge"
OUT=$("$D" --root "$S" --till 2 bill room 30 0)
JOB=$(tr -d '\r' < "${OUT#job }")
[ "$(echo "$JOB" | grep -c " CHARGE ")" = "29" ] || fail "a bill of 30 events from till 2: $JOB"
echo "$JOB" | grep -q "^AMOUNT DUE  *.29.00$" || fail "its amount due: $JOB"
touch "$S/DATA/STOP.TXT"
wait "$SERVER"
SERVER=""
grep -q "held by till 2 released by till 4" "$S/DATA/LOG/CURRENT.TXT" || fail "foreign release logged"

# Nobody serves: till 2's reservation is refused with -1.
[ "$("$D" --root "$S" --till 2 reserve customer 8 || true)" = "refused holder=-1" ] || fail "no data master"
echo "accdrive: all passed"
