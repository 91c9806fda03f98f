#!/bin/sh
# The trading screen on a card-server site ("LoyType" 3), driven by tillscript on the demo site against
# brdrive's loopback card server: a loyalty card at the Loyalty key makes two of three lines free, is
# asked about again at the server's next logon and goes with the confirmation that comes before the sale
# closes; a gift card pays a sale through the card screen and is debited in the confirmation; a gift-card
# sale whose confirmation gets no answer stays open without its gift-card payment.
set -eu
TS="$1"
D="$2"
Q="$3"
DEMO="$4"
BRDRIVE="$D"
. "$(dirname "$0")/../../interfaces/tests/brpeer_support.sh"
mkdir -p site/Data/Till001
cp "$DEMO"/* site/Data/
printf '' | QT_QPA_PLATFORM=offscreen "$TS" --root site --new /dev/stdin > /dev/null || fail "demo site"
q() { "$Q" --root site --db BRENLODB81 "$1" > /dev/null || fail "$1"; }
q "UPDATE CfgSys SET LoyType=3, BlueRunnerIp='127.0.0.1'"
q "INSERT INTO PayMeths (PymNo, Name, Tender, OverTender, Change, Drawer, PaymentType) VALUES (4, 'Gift card', 1, 0, 0, 0, 12)"
printf '[KWNET]\r\nBR_PORT=%s\r\nBR_TIMEOUT=2\r\n' "$PORT" > site/Data/Till001/Orvant.INI
printf '<response type="ENQCRD"><code>1</code><rmno>6001</rmno><name>Ann Lee</name><balance>25.00</balance><cardtype>1</cardtype><loyaltybonuses><loyaltybonus><loyaltymsg>Free Lager</loyaltymsg><loyaltyid>1001</loyaltyid><loyaltytype>1</loyaltytype><loyaltyfree>2</loyaltyfree></loyaltybonus></loyaltybonuses></response>' > loy.xml
printf '<response type="ENQCRD"><code>1</code><rmno>7001</rmno><name>Gift</name><balance>25.00</balance><cardtype>304</cardtype></response>' > gift.xml
printf '<response type="CNFTXN"><code>1</code><balance>19.80</balance></response>' > cnf.xml
: > none.xml
ts() { QT_QPA_PLATFORM=offscreen timeout 120 "$TS" --root site /dev/stdin | grep -a -E '^(tran|item|payment) '; }
conns() {   # waits until the peer has ended N connections
  for _ in $(seq 200); do [ "$(grep -c '^conn ' peer.out)" -ge "$1" ] && return 0; sleep 0.05; done
  fail "$1 connections: $(cat peer.out)"
}

# A loyalty card accepted on its card screen; the server's logon asks again; cash closes the sale.
serve loy.xml --reply CNFTXN cnf.xml
OUT=$(printf '%s\n' startofday 'logon 2' 'post 5376 1001' 'post 5376 1001' 'post 5376 1001' 'entry 6001' \
  'touch BRCUST.BUTS 0' 'post 315' tran 'logon 0' 'logon 2' 'entry 20.00' 'tender 1' tran | ts)
[ "$(printf '%s\n' "$OUT" | grep -c '^item .* Value 0 ')" = 4 ] || fail "two lines free (shown twice): $OUT"
printf '%s\n' "$OUT" | grep -q '^tran .* closed total 5.20$' || fail "the sale closed: $OUT"
conns 3
for k in "1 ENQCRD" "2 ENQCRD" "3 CNFTXN"; do
  grep -q "<request type=\"${k#* }\">" "conn-00${k%% *}.bin" || fail "connection ${k%% *} is ${k#* }: $(cat peer.out)"
done
grep -q '<swipe>6001</swipe>' conn-002.bin || fail "the logon's enquiry is of the sale's card"
stop

# A gift card presented at the Loyalty key (kept: Cancel), then the Gift card key: Accept, Full payment.
serve gift.xml --reply CNFTXN cnf.xml
OUT=$(printf '%s\n' 'logon 2' 'post 5376 1001' 'entry 7001' 'touch BRCUST.BUTS 3' 'post 315' \
  'touch BRCUST.BUTS 0' 'touch BRCUST.BUTS 0' 'tender 4' tran | ts)
printf '%s\n' "$OUT" | grep -q '^tran .* closed total 5.20$' || fail "gift-card sale: $OUT"
printf '%s\n' "$OUT" | grep -q '^payment 0 method 4 tender 5.20 ' || fail "gift-card payment: $OUT"
conns 2
grep -q '<hSW>7001</hSW>' conn-002.bin && grep -q '<hCL>5.20</hCL>' conn-002.bin || fail "the debit confirmed"
stop

# The same with a server that never answers the confirmation: "No response from server!", then "Payment
# error 0" (each answered OK); the sale stays open, nothing paid.
serve gift.xml --reply CNFTXN none.xml
OUT=$(printf '%s\n' 'logon 2' 'post 5376 1001' 'entry 7001' 'touch BRCUST.BUTS 3' 'post 315' \
  'touch BRCUST.BUTS 0' 'touch BRCUST.BUTS 0' 'touch MSGBOX.BUTS 0' 'touch MSGBOX.BUTS 0' 'tender 4' tran | ts)
printf '%s\n' "$OUT" | grep -q '^tran .* open total 5.20$' || fail "the unconfirmed gift-card sale: $OUT"
printf '%s\n' "$OUT" | grep -q '^payment' && fail "a payment is left: $OUT"
[ -z "$(ls site/SPOOL/001/BLUER 2>/dev/null)" ] || fail "a gift-card confirmation was queued"
echo ok
