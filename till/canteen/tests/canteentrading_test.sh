#!/bin/sh
# Second-generation canteen trading run by canteendrive against canteenpeer on a fresh demo site: a
# card identifies its user through an MF= request, an account payment over the available spend pays
# the rest in cash, an allergen is asked about once per sale, and the receipt of an account payment
# holds the balances before and after it from the update answer.
set -eu
D="$1"
PEER="$2"
ROOT=$(mktemp -d)
PID=""
WATCH=""
trap '[ -n "$PID" ] && kill "$PID" 2>/dev/null; [ -n "$WATCH" ] && kill "$WATCH" 2>/dev/null; rm -rf "$ROOT"' EXIT
export LC_ALL=C
fail() { echo "FAIL: $*"; exit 1; }
FOLDER="$ROOT/site/DATA/LOG"
LOG="$FOLDER/CURRENT.TXT"
peer() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null || true
  printf '%s\n' "$1" >"$ROOT/users.txt"
  "$PEER" --folder "$FOLDER" --users "$ROOT/users.txt" --requests >"$ROOT/peer.out" 2>&1 &
  PID=$!
  for _ in $(seq 100); do grep -q "canteenpeer on" "$ROOT/peer.out" 2>/dev/null && break; sleep 0.1; done
}
# A card canteen of the second generation without server logon, MF= card requests, no covers.
SETUP='ini KWNET ApplicationCanteen 2
ini CANTEEN SERVERLOGON 0
ini CANTEEN MFMODE 1
sql UPDATE CfgSys SET AutomaticTillSessions=1
sql UPDATE CfgTills SET UseCovers=0
canteen setup
mode card'
T() { printf '%s\n%s\n' "$SETUP" "$1" | "$D" --root "$ROOT/site" --till 1 | grep -av '^write '; }

"$D" --help | grep -q "card uid HEX" || fail "help"
printf 'startofday\n' | "$D" --root "$ROOT/site" --new --till 1 >/dev/null
USER='ID=5,N1=Smith,N2=Ann,AS=2000,P1=2000,SL=5000,MFID=67305985'

# The card's UID 01 02 03 04 is card 67305985, asked for as MF=; a user of no type is a record
# without person ("No: 5"), a named user of type 1 shows its names.
peer "$USER"
OUT=$(T 'card uid 01 02 03 04
trading
text CANTEENTRADE.NAMES 0
log Canteen Trading')
grep -q '^request LOY001.... MF=67305985\\r\\n$' "$ROOT/peer.out" || fail "request: $(cat "$ROOT/peer.out")"
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.NAMES\[0\] No: 5, Ann' || fail "unnamed: $OUT"
printf '%s\n' "$OUT" | grep -qx 'log Started Canteen Trading' || fail "started: $OUT"
printf '%s\n' "$OUT" | grep -qx 'log Exited Canteen Trading' || fail "exited: $OUT"
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=2000,P1=2000,SL=5000,MFID=67305985"
OUT=$(T 'card uid 01 02 03 04
trading
text CANTEENTRADE.NAMES 0
text TDTopBar 1')
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.NAMES\[0\] Smith, Ann' || fail "names: $OUT"
printf '%s\n' "$OUT" | grep -qx 'text TDTopBar\[1\] Smith, Ann' || fail "top bar: $OUT"

# A card the outside system reports as not registered (error 102, no SC_AUTOREGISTER): its box, no user.
peer "ID=9,TY=1,ER=102,EM=Card not registered,MFID=67305985"
OUT=$(T 'card uid 01 02 03 04
answer OK
trading
canteen user')
printf '%s\n' "$OUT" | grep -qx 'MSG "Pexon POS Canteen" "Card 67305985\\nCard not registered"' || fail "card 102: $OUT"
printf '%s\n' "$OUT" | grep -q '^Temporary=0 Id=0 ' || fail "card 102 user: $OUT"

# A second card while a user is identified: refused with a box, refused silently
# (IGNOREIFACCOUNTOPEN), or a new identification (ALLOWUSERCHANGE, one request more).
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=3000,MFID=67305985"
for CASE in "-|1|2" "IGNOREIFACCOUNTOPEN|0|2" "ALLOWUSERCHANGE|0|3"; do
  KEY=${CASE%%|*}; REST=${CASE#*|}; BOXES=${REST%|*}; REQUESTS=${REST#*|}
  BEFORE=$(grep -c '^request' "$ROOT/peer.out" || true)
  OUT=$(T "ini CANTEEN $KEY 1
card uid 01 02 03 04
card uid 01 02 03 04
answer OK
trading
ini CANTEEN $KEY -")
  [ "$(printf '%s\n' "$OUT" | grep -c '^MSG "Pexon POS" "Customer has already been entered"$')" = "$BOXES" ] || fail "$KEY box: $OUT"
  [ $(( $(grep -c '^request' "$ROOT/peer.out") - BEFORE )) = "$REQUESTS" ] || fail "$KEY requests: $(cat "$ROOT/peer.out")"
done

# Balance due 450 against 300 of spend: the step past the spend is accepted, the account pays 300
# and the rest stays due; the next pass pays it in cash.
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=300,P1=300,SL=5000,MFID=67305985"
OUT=$(T 'sql UPDATE Products SET Price1=4.5 WHERE PLU=2002
card uid 01 02 03 04
sell 2002
answer Yes
fn 5
pay 6
answer Yes
trading
payments
card uid 01 02 03 04
fn 5
pay 1
trading
payments')
EXPECT='MSG "Pexon POS Trading" "Spend exceeded\nAccept?"
MSG "Pexon POS Canteen" "Overdraft exceeded\nPay excess in cash? (Yes)\nor quit (No)"
trading 1 state 4
payment 1 method 6 amount 300 purse 0 AccountID=5
balance due 150
trading 1 state 4
payment 1 method 6 amount 300 purse 0 AccountID=5
payment 2 method 1 amount 150 purse 0 AccountID=5
balance due 0'
[ "$(printf '%s\n' "$OUT" | sed -n '/^MSG/,$p')" = "$EXPECT" ] || fail "overdraft: $OUT"

# Purse mode: the account payment is split over the purses by department, purse 3 to 1 (AvailPurse 1
# is the spend less purse 2's).
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=1000,P1=1000,P2=200,SL=5000,MFID=67305985"
OUT=$(T 'ini CANTEEN PURSEMODE 1
sql UPDATE Products SET Price1=4.9 WHERE PLU=2002
card uid 01 02 03 04
sell 2002
fn 5
pay 6
trading
payments
ini CANTEEN PURSEMODE -')
EXPECT='payment 1 method 6 amount 200 purse 2 AccountID=5
payment 2 method 6 amount 290 purse 1 AccountID=5
balance due 0'
[ "$(printf '%s\n' "$OUT" | grep -e '^payment' -e '^balance')" = "$EXPECT" ] || fail "purses: $OUT"

# Purse mode with a department no purse may pay (DLP1 to DLP3 name department 7): the shortfall is asked
# about and paid in cash by the cash key; the other department is paid from purse 1.
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=1000,P1=1000,SL=5000,DLP1=7,DLP2=7,DLP3=7,MFID=67305985"
OUT=$(T 'ini CANTEEN PURSEMODE 1
card uid 01 02 03 04
sell 1044
sell 2002
fn 5
pay 6
answer Yes
pay 1
trading
payments
ini CANTEEN PURSEMODE -')
SHORT=$(printf 'MSG "Pexon POS Canteen" "There is a shortfall of   \2434.90 for this account\\nPay this with cash?\\n"')
EXPECT="$SHORT
payment 1 method 6 amount 220 purse 1 AccountID=5
payment 2 method 1 amount 490 purse 0 AccountID=5
balance due 0"
[ "$(printf '%s\n' "$OUT" | grep -e '^MSG' -e '^payment' -e '^balance')" = "$EXPECT" ] || fail "shortfall: $OUT"

# A step past the spend by EXCESS_SPEND_MODE: 1 takes the product off again, 2 voids the sale without
# asking (and forgets the user).
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=300,P1=300,SL=5000,MFID=67305985"
for MODE in 1 2; do
  OUT=$(T "ini CANTEEN EXCESS_SPEND_MODE $MODE
card uid 01 02 03 04
sell 1044
sell 2002
answer OK
trading
lines
canteen user
ini CANTEEN EXCESS_SPEND_MODE -")
  [ "$(printf '%s\n' "$OUT" | grep '^MSG')" = 'MSG "Pexon POS Trading" "No More Spend"' ] || fail "mode $MODE box: $OUT"
  LINES=$(printf '%s\n' "$OUT" | grep '^line ' | cut -d' ' -f1-4 | tr '\n' ' ')
  case $MODE in
    1) [ "$LINES" = "line 1 PLU 1044 " ] || fail "mode 1 undo: $OUT"
       printf '%s\n' "$OUT" | grep -q '^Temporary=0 Id=5 ' || fail "mode 1 user: $OUT" ;;
    2) [ -z "$LINES" ] || fail "mode 2 void: $OUT"
       printf '%s\n' "$OUT" | grep -q '^Temporary=0 Id=0 ' || fail "mode 2 user: $OUT" ;;
  esac
done

# The update answer comes once the till waits for it: the receipt asked for by RECEIPT (function 6)
# holds the balance before and after the payment, then an empty line.
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=2000,P1=2000,P3=0,SL=5000,MFID=67305985"
WAITS=$(grep -c "waiting for the update answer" "$LOG" || true)
(until [ "$(grep -c "waiting for the update answer" "$LOG" || true)" -gt "$WAITS" ]; do sleep 0.1; done
 "$PEER" --folder "$FOLDER" update 1 'ID=5,P1=1500,P3=0' >"$ROOT/update.out") &
WATCH=$!
OUT=$(T 'sql UPDATE Products SET Price1=5 WHERE PLU=2002
ini CANTEEN PRINTBALALWAYS 1
printing
card uid 01 02 03 04
sell 2002
fn 6
fn 5
pay 6
trading
job')
wait "$WATCH" || true
WATCH=""
grep -qx "update LOY001.RSP" "$ROOT/update.out" || fail "update: $(cat "$ROOT/update.out")"
# The receipt printer's pound (156, code page 437), as on the rest of the receipt.
PREV=$(printf 'job %-32s \234%s' 'Previous balance:' '20.00')
NEW=$(printf 'job %-32s \234%s' 'New balance:' '15.00')
printf '%s\n' "$OUT" | grep -A2 -F -x "$PREV" | sed -n 2p | grep -qxF "$NEW" || fail "balances: $OUT"
printf '%s\n' "$OUT" | grep -A1 -F -x "$NEW" | sed -n 2p | grep -qx 'job ' || fail "empty line: $OUT"
[ "$(printf '%s\n' "$OUT" | grep -c 'COPY RECEIPT')" = 0 ] || fail "printed twice: $OUT"
printf '%s\n' "$OUT" | grep -qx 'job Ann Smith' || fail "receipt header: $OUT"
grep -q "update answer received after [0-9]* ms" "$LOG" || fail "wait logged"

# An allergen of the user in a product: asked about once per sale, a Yes of a server holding
# function 147 sells it and logs it; the second sells without a question.
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=3000,P1=3000,SL=5000,AG=12,MFID=67305985"
OUT=$(T "sql UPDATE Products SET Description='Flapjack', AllergyCode1=12, Price1=5 WHERE PLU=2002
sql INSERT INTO Allergies (AllergyCode, Description) VALUES (12, 'Nuts')
card uid 01 02 03 04
sell 2002
answer Yes
sell 2002
trading
log CheckAllergyPLU-2
lines")
[ "$(printf '%s\n' "$OUT" | grep -c '^MSG')" = 1 ] || fail "asked once: $OUT"
printf '%s\n' "$OUT" | grep -qx 'MSG "Pexon POS Allergy Warning" "Flapjack contains Nuts\\nAccept?"' || fail "allergy: $OUT"
printf '%s\n' "$OUT" | grep -qx 'log CheckAllergyPLU-2 prod 2002 Flapjack allergy Nuts accepted' || fail "logged: $OUT"
[ "$(printf '%s\n' "$OUT" | grep -c '^line [12] PLU 2002 ')" = 2 ] || fail "both sold: $OUT"
# The till started again goes on with the open sale and its answers: a third Flapjack asks nothing;
# without the side file the question comes again.
OUT=$(T 'card uid 01 02 03 04
sell 2002
trading
lines')
[ "$(printf '%s\n' "$OUT" | grep -c '^MSG')" = 0 ] || fail "asked after a restart: $OUT"
[ "$(printf '%s\n' "$OUT" | grep -c '^line [123] PLU 2002 ')" = 3 ] || fail "the sale goes on: $OUT"
find "$ROOT/site" -ipath '*/trn8/*.alg' -exec rm -f {} +
OUT=$(T 'card uid 01 02 03 04
sell 2002
answer Yes
trading')
[ "$(printf '%s\n' "$OUT" | grep -c '^MSG "Pexon POS Allergy Warning"')" = 1 ] || fail "asked without the file: $OUT"
# Sale 2 (TBLNO with 2) is not paid from the account; its unpaid balance holds the exit key.
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=3000,P1=3000,SL=5000,MFID=67305985"
OUT=$(T 'card uid 01 02 03 04
input 258 2
sell 1044
fn 5
pay 6
answer OK
input 1546
input 1546
answer OK
trading
registry')
EXPECT='MSG "Pexon POS Canteen" "Cash only for Sale # 2"
MSG "Pexon POS" "You must first complete\nor void Open Orders"'
[ "$(printf '%s\n' "$OUT" | grep '^MSG')" = "$EXPECT" ] || fail "sale 2: $OUT"
printf '%s\n' "$OUT" | grep -q '^entry 2\.0 server 1 trn ' || fail "sale 2 kept: $OUT"

# The same sale played on the real touch engine (offscreen) on the demo screen file's canteen screen.
# A till started again goes on with the sales the runs above left open: this one starts without them.
find "$ROOT/site" -ipath '*/trn8/*.trn' -exec rm -f {} +
SCREEN="$(cd "$(dirname "$0")/../../.." && pwd)/scripts/demo-site/KWGUI2005.KWF"
peer "ID=5,TY=1,N1=Smith,N2=Ann,AS=2000,P1=2000,SL=5000,MFID=67305985"
OUT=$(printf 'mode card\nini CANTEEN PRINTBALALWAYS 0\nuntil TABLESHOW.TEXT 0 Sale 1\ncard uid 01 02 03 04\nuntil CANTEENTRADE.NAMES 0 Smith, Ann\nsell 1001\nfn 5\npay 6\ncanteen trading\npayments\n' |
  QT_QPA_PLATFORM=offscreen "$D" --root "$ROOT/site" --till 1 --screen "$SCREEN" 2>/dev/null)
printf '%s\n' "$OUT" | grep -qx 'payment 1 method 6 amount 520 purse 0 AccountID=5' || fail "on the engine: $OUT"
printf '%s\n' "$OUT" | grep -qx 'canteen trading 1 state 4' || fail "engine trading: $OUT"
echo "canteentrading: all passed"
