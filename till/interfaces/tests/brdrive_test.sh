#!/bin/sh
# brdrive and its loopback card server: a card enquiry (the request's bytes as the server got them and
# as the exchange log keeps them, the reply cut after its end tag), and a queued confirmation delivered
# by prtdrive's spooler run (first the empty test request, then the job); then sales made by trntool: a
# free bonus, the card screen's modes and zones, a top-up, a loyalty sale finalised with the server down
# and its confirmation delivered later, a gift-card sale kept open. A refused operation exits with 1.
set -eu
D="$1"
P="$2"
R="$3"
BRDRIVE="$D"
. "$(dirname "$0")/brpeer_support.sh"
mkdir site
"$D" --root site --till 3 setup | grep -q "^timeout=30000 wsid=POS.3$" || fail "setup"
mkdir -p site/DATA/Till003
printf '[KWNET]\r\nBR_PORT=%s\r\n' "$PORT" > site/DATA/Till003/Orvant.INI
printf '<response type="ENQCRD"><code>1</code><rmno>6001</rmno><name>Ann Lee</name><balance>12.349</balance><cardtype>304</cardtype></response>trailing junk' > enq.xml
serve enq.xml
OUT=$("$D" --root site --till 3 enqcrd 6001)
printf "%s\n" "$OUT" | grep -q "^code=1 type=2 balance=1234 points=0 promo=0,0,0,0$" || fail "enqcrd: $OUT"
printf '  <request type="ENQCRD">\n    <wsid>POS.3</wsid>\n    <history>0</history>\n    <swipe>6001</swipe>\n  </request>\n' > want.txt
for _ in $(seq 200); do [ -f conn-001.bin ] && break; sleep 0.05; done
cmp -s want.txt conn-001.bin || fail "request bytes"
cmp -s want.txt site/DATA/LOG/BR/BRTX003_0000.XML || fail "request log"
[ "$(tail -c 11 site/DATA/LOG/BR/BRRX003_0000.XML)" = "</response>" ] || fail "reply log ends with its tag"
grep -q "^conn 1 111$" peer.out || fail "peer: $(cat peer.out)"
stop

# A confirmation queued while the server was down, delivered once it is up.
mkdir -p site/SPOOL/003/BLUER
printf '  <request type="CNFTXN">\r\n    <hIV>V2</hIV>\r\n  </request>\r\n' > site/SPOOL/003/BLUER/030001.SP1
printf '<response type="CNFTXN"><code>1</code></response>' > cnf.xml
serve cnf.xml
"$P" --root site --till 3 spool 20 > spool.out || fail "spool: $(cat spool.out)"
for _ in $(seq 200); do grep -q "^conn 2 " peer.out && break; sleep 0.05; done
[ "$(cat peer.out)" = "$(printf 'conn 1 0\nconn 2 60')" ] || fail "delivery: $(cat peer.out)"
[ -z "$(ls site/SPOOL/003/BLUER)" ] || fail "the job is still queued"
stop

# Sales of trntool, as till 3 of the site; a caller gives up after 2 s while the server is down.
printf '[KWNET]\r\nBR_PORT=%s\r\nBR_TIMEOUT=2\r\n' "$PORT" > site/DATA/Till003/Orvant.INI
tt() { "$R" --root site --till 3 "$@"; }
bd() { "$D" --root site --till 3 "$@"; }
sale() {   # a new sale of 3 x PLU 1001 at 1.20
  S=$(tt begin)
  tt sell "$S" 1001 3 1.20 > /dev/null
}
printf '<response type="ENQCRD"><code>1</code><rmno>6001</rmno><name>Ann Lee</name><balance>25.00</balance><balancepoints>40</balancepoints><cardtype>1</cardtype><AllowTopUp>Y</AllowTopUp><address1>1 Mill Lane</address1><town>Leeds</town><loyaltybonuses><loyaltybonus><loyaltymsg>Free Lager</loyaltymsg><loyaltyid>1001</loyaltyid><loyaltytype>1</loyaltytype><loyaltyfree>2</loyaltyfree></loyaltybonus></loyaltybonuses></response>' > loy.xml
printf '<response type="ENQCRD"><code>1</code><rmno>7001</rmno><name>Gift</name><balance>25.00</balance><cardtype>304</cardtype></response>' > gift.xml
printf '<response type="STRPMT"><code>1</code><balance>40.00</balance></response>' > strpmt.xml

# The free bonus: two of the three units made free, the same on a second run.
serve loy.xml
sale; B=$S
bd enqcrd 6001 --tran "$B" | grep -q "^code=1 type=1 balance=2500 points=40 " || fail "enqcrd --tran"
for run in 1 2; do
  OUT=$(bd bonuses "$B" | grep '^line')
  [ "$OUT" = "$(printf 'line 0: 1001 2 0 240 0x70\nline 1: 1001 1 120 0 0x00')" ] || fail "bonuses run $run: $OUT"
done

stop

# One server answering each request by its type: the enquiry, then the confirmation of the sale.
printf '<response type="CNFTXN"><code>1</code><balance>20.00</balance><balancepoints>52</balancepoints><newpoints>12</newpoints></response>' > cnf2.xml
serve loy.xml --reply CNFTXN cnf2.xml
sale; C=$S
bd enqcrd 6001 --tran "$C" | grep -q "^code=1 type=1 " || fail "enqcrd before the confirmation"
OUT=$(bd cnftxn "$C")
printf "%s\n" "$OUT" | grep -q '^cnftxn 1 code=1 balance=2000 points=52 newpoints=12$' || fail "cnftxn: $OUT"
for _ in $(seq 200); do [ -f conn-002.bin ] && break; sleep 0.05; done
grep -q '<request type="ENQCRD">' conn-001.bin && grep -q '<request type="CNFTXN">' conn-002.bin ||
  fail "the enquiry and the confirmation went to the server"

# The card screen: each mode's zones, the zone touched, the address panel of "more...".
OUT=$(bd --card 6001 show 1 touch 3)
printf "%s\n" "$OUT" | grep -q '^TXTNO: 6001$' || fail "show: $OUT"
printf "%s\n" "$OUT" | grep -q '^TXTBAL: .*25.00 (hidden)$' || fail "show: a loyalty card's balance is hidden: $OUT"
[ "$(printf "%s\n" "$OUT" | grep '^zone')" = "$(printf 'zone 0: Accept on\nzone 1: Add\\nfunds on\nzone 2: more... on\nzone 3: Cancel on')" ] || fail "show 1 zones: $OUT"
printf "%s\n" "$OUT" | grep -q '^answer -1$' || fail "show 1 touch 3: $OUT"
for k in "1 touch 1:10" "2 touch 0:1" "6 touch 0:2" "5 touch 3:0" "4 touch 1:0"; do
  OUT=$(bd --card 6001 show ${k%%:*})
  printf "%s\n" "$OUT" | grep -q "^answer ${k##*:}$" || fail "show ${k%%:*}: $OUT"
done
OUT=$(bd --card 6001 show 2 touch 2)
printf "%s\n" "$OUT" | grep -q '^TXTTOWN: Leeds$' && printf "%s\n" "$OUT" | grep -q '^BUTS: Close$' || fail "more...: $OUT"
OUT=$(bd show 1)
[ "$OUT" = "$(printf 'answer 0\nbox: Invalid data')" ] || fail "show without a card: $OUT"

# Add funds: the top-up sale with the card, then its top-up with the server.
E=$(tt begin)
OUT=$(bd --card 6001 addfunds 1500 --tran "$E")
printf "%s\n" "$OUT" | grep -q "^addfunds 1 tran=$E$" || fail "addfunds: $OUT"
printf "%s\n" "$OUT" | grep -q '^line 0: 100000000010200 1 1500 0 0x00$' || fail "addfunds line: $OUT"
stop
serve strpmt.xml
OUT=$(bd strpmt "$E")
printf "%s\n" "$OUT" | grep -q '^strpmt 1 code=1 balance=4000 ' || fail "strpmt: $OUT"
OUT=$(bd strpmt "$B" || true)
printf "%s\n" "$OUT" | grep -q '^strpmt 0 ' || fail "strpmt without a top-up line: $OUT"
stop

# A loyalty sale finalised and closed with the server down: its confirmation waits in the queue, and
# the spooler delivers it once the server is up. On till 1, the tools' own default.
mkdir -p site/DATA/Till001
cp site/DATA/Till003/Orvant.INI site/DATA/Till001/Orvant.INI
serve loy.xml
L=$("$R" --root site begin)
"$R" --root site sell "$L" 1001 3 1.20 > /dev/null
"$D" --root site enqcrd 6001 --tran "$L" > /dev/null || fail "enqcrd of the loyalty sale"
stop
OUT=$("$D" --root site finalise "$L")
printf "%s\n" "$OUT" | grep -q '^finalise 1 payments=0$' || fail "finalise, server down: $OUT"
printf "%s\n" "$OUT" | grep -q '^box: No response from server!$' || fail "no response box: $OUT"
"$R" --root site close "$L" > /dev/null || fail "close"
JOBS=$(ls site/SPOOL/001/BLUER)
[ "$(echo "$JOBS" | wc -w)" = 1 ] || fail "one queued job: $JOBS"
LEN=$(wc -c < "site/SPOOL/001/BLUER/$JOBS")
grep -q '<request type="CNFTXN">' "site/SPOOL/001/BLUER/$JOBS" || fail "the job is the confirmation"
serve cnf.xml
"$P" --root site spool 10 > spool.out || fail "spool: $(cat spool.out)"
for _ in $(seq 200); do grep -q "^conn 2 " peer.out && break; sleep 0.05; done
[ "$(cat peer.out)" = "$(printf 'conn 1 0\nconn 2 %s' "$LEN")" ] || fail "delivery of $LEN bytes: $(cat peer.out)"
[ -z "$(ls site/SPOOL/001/BLUER)" ] || fail "the confirmation is still queued"
stop

# The same sale paid in part by a gift card: with the server down it stays open, its gift-card
# payment removed, and nothing is queued.
serve gift.xml
sale; G=$S
bd enqcrd 7001 --tran "$G" | grep -q "^code=1 type=2 balance=2500 " || fail "gift card enquiry"
stop
OUT=$(bd giftpay "$G" 3000 || true)
printf "%s\n" "$OUT" | grep -q '^giftpay 0 tender=0 payments=0$' &&
  printf "%s\n" "$OUT" | LC_ALL=C grep -q '^box: Tender amount may not be greater than card value .25\.00$' ||
  fail "giftpay over the balance: $OUT"
bd giftpay "$G" 200 | grep -q '^giftpay 1 tender=200 payments=1$' || fail "giftpay"
OUT=$(bd giftpay "$G" 100 || true)
printf "%s\n" "$OUT" | grep -q '^box: This card has already been used in this transaction$' || fail "giftpay twice: $OUT"
tt dump "$G" | grep -q '^payment 0 method .* tender 2.00 amount 2.00 ' || fail "gift payment: $(tt dump "$G")"
OUT=$(bd finalise "$G" || true)
printf "%s\n" "$OUT" | grep -q '^finalise 0 payments=0$' || fail "finalise of the gift-card sale: $OUT"
tt dump "$G" | grep -q '^state open$' || fail "the gift-card sale stays open"
tt dump "$G" | grep -q '^payment' && fail "the gift-card payment is still there"
[ -z "$(ls site/SPOOL/003/BLUER)" ] || fail "a gift-card confirmation was queued"
echo ok
