#!/bin/sh
# First-generation canteen trading run by canteendrive against canteenpeer on a fresh demo site: the
# server logs on, the user is entered by number, a sale over the available spend is asked about once
# (No takes the line back, Yes shows what is to be paid in cash), the account pays what the user may
# spend and the user is fetched again; Grab and Go prints two receipts; sale 2 is cash only; leaving
# with an open order is refused; the status key blinks "Off-line" while the peer is away.
set -eu
D="$1"
PEER="$2"
ROOT=$(mktemp -d)
PID=""
trap '[ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$ROOT"' EXIT
export LC_ALL=C
fail() { echo "FAIL: $*"; exit 1; }
FOLDER="$ROOT/site/DATA/LOG"
peer() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null || true
  PID=""
  [ -z "$1" ] && return 0
  printf '%s\n' "$1" >"$ROOT/users.txt"
  "$PEER" --folder "$FOLDER" --users "$ROOT/users.txt" --requests >"$ROOT/peer.out" 2>&1 &
  PID=$!
  for _ in $(seq 100); do grep -q "canteenpeer on" "$ROOT/peer.out" 2>/dev/null && break; sleep 0.1; done
}
# A first-generation canteen: server 2 (Anna) logs on by her key, user 42 is entered on the entry
# screen (User Entry, cell 1 of the function bar).
SETUP='ini KWNET ApplicationCanteen 1
sql UPDATE CfgSys SET AutomaticTillSessions=1
sql UPDATE CfgTills SET UseCovers=0
canteen setup'
LOGON='input 273 2
input 1577
keys 42
answer Continue
answer OK'
T() { printf '%s\n%s\n' "$SETUP" "$1" | "$D" --root "$ROOT/site" --till 1 | grep -av '^write ' | tr '\243' '#'; }
# The same with the function bar's writes.
TW() { printf '%s\n%s\n' "$SETUP" "$1" | "$D" --root "$ROOT/site" --till 1 | grep -av '^write [^F]' | tr '\243' '#'; }

printf 'startofday\n' | "$D" --root "$ROOT/site" --new --till 1 >/dev/null
"$D" --help | grep -q "canteen offtick MS" || fail "help"
peer 'ID=42,TY=1,N1=Smith,N2=Ann,AS=250'

# Available spend 2.50 and a Vodka of 4.00: asked once; No takes the line back.
OUT=$(T "$LOGON
sell 1032
answer No
trading
items")
[ "$(printf '%s\n' "$OUT" | grep -c '^MSG "Pexon POS Trading" "Spend exceeded\\nAccept?"$')" = 1 ] || fail "asked: $OUT"
printf '%s\n' "$OUT" | grep -q 'Vodka' && fail "line kept: $OUT"

# Yes: the panel shows what is left to pay in cash; SUBTOTAL and the account key (method 6) pay 2.50,
# after which the user is fetched again by number.
OUT=$(T "$LOGON
sell 1032
answer Yes
fn 5
pay 6
trading
text CANTEENTRADE.NAMES 0
text CANTEENTRADE.LABTEXT3 0
text CANTEENTRADE.TEXT3 0
text CANTEENTRADE.TEXT2 0
text TDTopBar 1
payments")
[ "$(printf '%s\n' "$OUT" | grep -c '^MSG "Pexon POS Trading" "Spend exceeded\\nAccept?"$')" = 1 ] || fail "asked once: $OUT"
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.NAMES\[0\] Smith, Ann' || fail "names: $OUT"
printf '%s\n' "$OUT" | grep -qx 'text TDTopBar\[1\] Smith, Ann' || fail "top bar: $OUT"
printf '%s\n' "$OUT" | grep -qx 'payment 1 method 6 amount 250 purse 0 AccountID=42' || fail "account payment: $OUT"
printf '%s\n' "$OUT" | grep -qx 'balance due 150' || fail "balance: $OUT"
[ "$(grep -c '^request LOY001.... ID=42\\r\\n$' "$ROOT/peer.out")" -ge 2 ] || fail "fetched again: $(cat "$ROOT/peer.out")"

# The same panel before the payment: "To pay cash:" 1.50 over 0.00 left.
OUT=$(T "$LOGON
sell 1032
answer Yes
input 1546
answer OK
trading
text CANTEENTRADE.LABTEXT3 0
text CANTEENTRADE.TEXT3 0
text CANTEENTRADE.TEXT2 0")
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.LABTEXT3\[0\] To pay cash:' || fail "to pay cash: $OUT"
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.TEXT3\[0\] #1.50 ' || fail "excess: $OUT"
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.TEXT2\[0\] #0.00 ' || fail "remaining: $OUT"
# Sale 1 still owes: Exit is refused.
printf '%s\n' "$OUT" | grep -q '^MSG "Pexon POS" "You must first complete\\nor void Open Orders"$' || fail "exit refused: $OUT"

# A finger on the reader identifies the user before the sale; with sale 1 owing, a scan is refused.
OUT=$(T "mode bio
finger ids 42
finger ids 42
input 273 2
input 15361
sell 1044
input 15361
answer OK
trading
text CANTEENTRADE.NAMES 0
log ProcessScan")
printf '%s\n' "$OUT" | grep -qx 'text CANTEENTRADE.NAMES\[0\] Smith, Ann' || fail "finger: $OUT"
printf '%s\n' "$OUT" | grep -q '^MSG "Pexon POS" "Scan not accepted\\nYou must first complete\\nor void Open Orders"$' ||
  fail "second scan: $OUT"

# Sale 2 (the Table key with 2) is paid in cash only.
OUT=$(T "$LOGON
input 258 2
sell 1044
fn 5
pay 6
answer OK
trading
text TABLESHOW.TEXT 0")
printf '%s\n' "$OUT" | grep -q '^MSG "Pexon POS Canteen" "Cash only for Sale # 2"$' || fail "sale 2: $OUT"

# Grab and Go on cell 2: the key pushed, the sale settled from the account prints two receipts and
# the key is released.
OUT=$(TW "ini CANTEEN FUNCBOT_3 GrabNGo
printing
$LOGON
input 1578
sell 1044
fn 5
pay 6
trading
canteen bar
payments
ini CANTEEN FUNCBOT_3 -")
JOBS=$(grep -la 'TOTAL DUE' "$ROOT/site"/SPOOL/001/RECEIPT/*.SP1 | wc -l)
COPIES=$(grep -la 'COPY RECEIPT' "$ROOT/site"/SPOOL/001/RECEIPT/*.SP1 | wc -l)
[ "$JOBS" = 2 ] && [ "$COPIES" = 0 ] || fail "grab and go receipts: $JOBS $COPIES $OUT"
printf '%s\n' "$OUT" | grep -qx 'write FUNCBOT.K\[2\] Grab\\nand Go' || fail "grab caption: $OUT"
printf '%s\n' "$OUT" | grep -q '^bar 2 .*pushed' && fail "grab key kept: $OUT"
printf '%s\n' "$OUT" | grep -q '^write FUNCBOT.K\[2\] Grab\\nand Go$' || fail "grab key: $OUT"
grep -rqa 'Available balance:' "$ROOT/site"/[Ss][Pp][Oo][Oo][Ll] || fail "receipt user block"

# The peer away: the fetch fails, off-line operation is taken, and the status key (cell 3 by
# default) blinks: 400 ms its own colour, then colour 53, both captioned Off-line; back on-line it
# shows its own colour without caption.
peer ""
OUT=$(T "sql UPDATE CfgSys SET LoyTMO=1
canteen setup
answer OK
answer Yes
canteen fetch 42 offer
canteen status key
canteen offtick 250
canteen status key
canteen offtick 250
canteen status key
canteen offtick 700
canteen status key
canteen goonline
canteen offtick 10
canteen status key")
printf '%s\n' "$OUT" | grep '^status key' >"$ROOT/keys.txt"
printf 'status key 3 colour 0 caption \nstatus key 3 colour 0 caption \nstatus key 3 colour 53 caption Off-line\nstatus key 3 colour 0 caption Off-line\nstatus key 3 colour 0 caption \n' >"$ROOT/want.txt"
cmp -s "$ROOT/keys.txt" "$ROOT/want.txt" || fail "status key: $(cat "$ROOT/keys.txt")"
echo ok
