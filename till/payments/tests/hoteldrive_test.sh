#!/bin/sh
# hoteldrive against a folder peer (room files written here, posting files read back) and the own room
# accounts of the same site (accdrive seeds a stay): the enquiry, a posting of version 5 with CR LF
# lines, a standard charge through the tender with its account picked, and an own room account charged
# up to its limit and refused past it, its balance moved to another room and a move to an open room
# refused, and a room's combined bill taken in.
set -eu
H="$1"
A="$2"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"
mkdir -p site/REQ site/RSP
printf '1,501,SMITH J,12,9000,10000,B77,RM,Room charge,0\r\n' > site/REQ/ROOM0105.DAT
printf '0,502,JONES A,13,0,10000,B78,RM,Room charge,0\r\n' > site/REQ/ROOM0105.2
printf '1,503,BROWN C,14,2500,5000,B77,BAR,Bar tab,0\r\n' > site/REQ/ROOM0105.3
"$H" --root site settings HtlEnable=1 HtlReq=REQ HtlRsp=RSP HtlRspVers=5 > /dev/null
[ "$("$H" --root site enquire 105)" = "code=0 kind=1 flags=0x1d count=2 room=105 idx=0,3" ] || fail "enquire"
"$H" --root site rooms 105 | grep -qx "account 3: occupied 503 BROWN C 14 2500 5000 B77" || fail "rooms"
{ "$H" --root site rooms 105 00000B78 || true; } | grep -qx "no account" || fail "a card reference that matches no account"
[ "$("$H" --root site rooms 105 00000B77 | wc -l)" -eq 2 ] || fail "a card reference padded to eight"
[ "$("$H" --root site decode ABCDEFG1XX0105)" = "room=105" ] || fail "decode"
[ "$("$H" --root site decode ABCDEFG2XX0105 || true)" = "box: Invalid card 2" ] || fail "decode refused"

sale=$("$H" --root site sale --table 12 3001:12.50 3002:12.50:R | sed -n 's/^sale //p')
[ -n "$sale" ] || fail "sale"
"$H" --root site post "$sale" 0 105 | grep -q '^posted RSP.B77.POS$' || fail "post"
od -c site/RSP/B77.POS | grep -q '\\r  \\n' || fail "CR LF line ends"
tr -d '\r' < site/RSP/B77.POS > pos.txt
head -1 pos.txt | grep -Eq '^\$TRAN,[0-9]{9},12,2,0,2,0,[0-9/]{8},[0-9:]{8},7$' || fail "TRAN line: $(head -1 pos.txt)"
grep -qx '\$ITEM,00003001,1,1,0,1250,A,,1250' pos.txt || fail "sale item"
grep -qx '\$ITEM,00003002,1,1,0,-1250,A,R,-1250' pos.txt || fail "refund item"
"$H" --root site post "$sale" 3 105 > /dev/null && [ -f site/RSP/B77.3 ] || fail "extra file's posting"

# The tender's room route, standard interface: the second account picked, shown, signed for.
sale=$("$H" --root site sale 3001:10.00 | sed -n 's/^sale //p')
printf 'pick 1\ndone\n0\n' > answers
out=$("$H" --root site --answers answers charge "$sale" 4 --room 105)
echo "$out" | grep -qx "result 0" || fail "standard charge: $out"
echo "$out" | grep -qx "room 105" || fail "the payment's room: $out"
tr -d '\r' < site/RSP/B77.3 | tail -1 | grep -qx '\$ITEM,00003001,1,1,0,1000,A,,1000' || fail "charged sale posted"
sale=$("$H" --root site sale 3001:60.00 | sed -n 's/^sale //p')
out=$("$H" --root site --answers answers charge "$sale" 4 --room 105 || true)
echo "$out" | grep -qx "box: CREDIT LIMIT EXCEEDED" || fail "credit limit: $out"
echo "$out" | grep -qx "result -1" || fail "credit limit result: $out"

# Own room accounts on a site of their own: room 12 at 450.00, the default limit 500.00.
"$H" --root own settings HotelPexonPOSEnable=1 RoomCreditLimitDefault=50000 DataMasterTill=1 > /dev/null
"$H" --root own room-add 12 > /dev/null
"$A" --root own --till 1 room-open 12 0 > /dev/null
"$A" --root own --till 1 room-charge 12 45000 > /dev/null
over=$("$H" --root own sale 2010:50.01 | sed -n 's/^sale //p')
printf '2\n' > no
out=$("$H" --root own --answers no charge "$over" 4 --room 12 || true)
echo "$out" | grep -q "^box: Room 12 Previous balance .*450.00 Credit limit .*500.00 reached Override?$" || fail "override: $out"
echo "$out" | grep -qx "result 33" || fail "override refused: $out"
[ "$("$A" --root own --till 1 events room 12 | wc -l)" -eq 2 ] || fail "no event for a refused charge"
sale=$("$H" --root own sale 2010:50.00 | sed -n 's/^sale //p')
out=$("$H" --root own charge "$sale" 4 --room 12)
echo "$out" | grep -qx "result 0" || fail "own charge: $out"
echo "$out" | grep -qx "room 12" || fail "own charge's room: $out"
"$A" --root own --till 1 events room 12 | tail -1 | grep -q '^3|3|5000|45000|50000|1|0|' || fail "charge event"
# Room 12's balance (500.00) moved to room 14 (closed): room 12 closed by the money received, room 14
# opened and charged once with the balance under the new bill's number.
"$H" --root own room-add 14 > /dev/null
"$H" --root own room-add 16 > /dev/null
out=$("$H" --root own transfer 12 14)
echo "$out" | grep -qx "result 1" || fail "transfer: $out"
echo "$out" | grep -qx "box: Transfer room 12 to 14 complete" || fail "transfer's box: $out"
echo "$out" | grep -q "^room 12: last received status 0 balance 0 trn 0x" || fail "room 12 closed: $out"
bill=$(echo "$out" | sed -n 's/^room 14: last charge status 1 balance 50000 trn \(0x[0-9A-F]*\)$/\1/p')
[ -n "$bill" ] && [ "$bill" != 0x00000000 ] || fail "room 14's charge: $out"
echo "$out" | grep -qx "bill $bill closed 1 paid 1 room 14 payment room 14 amount 50000" || fail "the new bill: $out"
settled=$(echo "$out" | sed -n 's/^room 12: .* trn \(0x[0-9A-F]*\)$/\1/p')
[ "$settled" != "$bill" ] || fail "the settlement and the new bill share a number: $out"
[ "$("$A" --root own --till 1 events room 14 | wc -l)" -eq 2 ] || fail "room 14: one opening and one charge"
# Room 16 to the open room 14: refused, no event anywhere.
"$A" --root own --till 1 room-open 16 0 > /dev/null
"$A" --root own --till 1 room-charge 16 2000 > /dev/null
before=$("$A" --root own --till 1 events room 12; "$A" --root own --till 1 events room 14; "$A" --root own --till 1 events room 16)
out=$("$H" --root own transfer 16 14 || true)
echo "$out" | grep -qx "box: Room 14 is not available" || fail "transfer to an open room: $out"
echo "$out" | grep -qx "result 0" || fail "transfer to an open room's result: $out"
after=$("$A" --root own --till 1 events room 12; "$A" --root own --till 1 events room 14; "$A" --root own --till 1 events room 16)
[ "$before" = "$after" ] || fail "a refused transfer posted an event"
# Room 16's combined bill made the current sale; a room not in the system refused.
out=$("$H" --root own bill 16)
echo "$out" | grep -qx "result 1" || fail "bill: $out"
echo "$out" | grep -q "^sale 0x[0-9A-F]* room 16 total 2000$" || fail "bill's sale: $out"
out=$("$H" --root own bill 99 || true)
echo "$out" | grep -qx "box: Room 99 not in system" || fail "bill of an unknown room: $out"
echo ok
