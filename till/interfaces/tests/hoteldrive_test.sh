#!/bin/sh
# hoteldrive against a folder peer (room files written here, posting files read back) and the own room
# accounts of the same site (accdrive seeds a stay): the enquiry, a posting of version 5 with CR LF
# lines, a standard charge through the tender with its account picked, and an own room account charged
# up to its limit and refused past it.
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
echo ok
