#!/bin/sh
# loydrive's membership check-in against its folder host ("LoyType" 4): till 3's numbered request
# files (99998, 99999, then 1; the stored number the next one), an account answered with its numbers,
# promotion, message lines and family, a family count out of range, and a search answered by a list;
# then a sale of an entry product (hoteldrive's) marked as an entry, the keys refused on it, its points
# and its entry times (none without a payment).
set -eu
D="$1"
Q="$2"
H="$3"
W="$(mktemp -d)"
HOST=""
trap 'kill $HOST 2>/dev/null || true; rm -rf "$W"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { "$Q" --root "$W/site" --db BRENLODB81 "$1" >/dev/null; }
mkdir -p "$W/site" "$W/host"
"$D" --root "$W/site" --till 3 checkin fetch 1 >/dev/null 2>&1 || true
sql "INSERT INTO CfgSys (Numb, Vatr, LoyType, LoyReq, LoyTMO) VALUES (1, 'ABCDEF', 4, '$W/host', 0)"
"$Q" --root "$W/site" "INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('SL_Seqno', 0, 99998)" >/dev/null
for _ in 1 2 3; do "$D" --root "$W/site" --till 3 checkin fetch 12345 >/dev/null || true; done
for f in LOY00399998.REQ LOY00399999.REQ LOY00300001.REQ; do [ -f "$W/host/$f" ] || fail "no $f: $(ls "$W/host")"; done
[ "$(od -An -tx1 "$W/host/LOY00300001.REQ" | tr -s ' ')" = " 31 32 33 34 35 0d 0a" ] || fail "request bytes"
SEQ=$("$Q" --root "$W/site" "SELECT Value FROM TillVars WHERE FieldName='SL_Seqno' AND FieldIndex=0" | tr -d ' \r')
[ "$SEQ" = 2 ] || fail "SL_Seqno $SEQ"
rm -f "$W/host"/*.REQ

printf '%s\n' 'reply 12345,0,250,12,0,0,promo,family=2,CardName=Lee,postcode=AB1 2CD\nWelcome\nOpen till 9pm\nFAMILY,Ann,Lee,34,F\nFAMILY,Tom,Lee,9,M' \
  'reply 12345,0,family=100' 'reply Found=2\n1001,LEE,,AB1 2CD,x\n1002,LEE,T,AB1 2CD,y' > "$W/script"
"$D" host "$W/host" --script "$W/script" > "$W/host.out" 2> "$W/host.err" &
HOST=$!
for _ in $(seq 100); do grep -q serving "$W/host.err" 2>/dev/null && break; sleep 0.05; done
sql "UPDATE CfgSys SET LoyTMO=5"
OUT=$("$D" --root "$W/site" --till 3 checkin fetch 12345)
for line in 'result 0' 'points 250 before 250 value 12 spent 0 awarded 0 promo 1 card 12345 name Lee' 'line 1: Welcome' \
    'line 2: Open till 9pm' 'member 1: Ann Lee 34 F' 'member 2: Tom Lee 9 M'; do
  printf "%s\n" "$OUT" | grep -qxF "$line" || fail "fetch: no '$line' in $OUT"
done
OUT=$("$D" --root "$W/site" --till 3 checkin fetch 12345 || true)
printf "%s\n" "$OUT" | grep -qx 'result 10' || fail "family=100: $OUT"
printf "%s\n" "$OUT" | grep -qx 'error: Loyalty response error 10' || fail "family=100's text: $OUT"
OUT=$("$D" --root "$W/site" --till 3 checkin search --name LEE --postcode "AB1 2CD")
printf "%s\n" "$OUT" | grep -qxF 'match 1: 1001|LEE||AB1 2CD|x' || fail "search: $OUT"
printf "%s\n" "$OUT" | grep -qxF 'match 2: 1002|LEE|T|AB1 2CD|y' || fail "search: $OUT"
grep -q '^req LOY003[0-9]*\.REQ: N1=LEE,PC=AB1 2CD$' "$W/host.out" || fail "the search's request: $(cat "$W/host.out")"

mkdir -p "$W/site/DATA/Till003"
printf '[KWNET]\r\nSL_GROUP1=16,3001,3002,5\r\n' > "$W/site/DATA/Till003/Orvant.INI"
SALE=$("$H" --root "$W/site" --till 3 sale 3001:4.50 3003:1.00 | sed -n 's/^sale //p')
"$H" --root "$W/site" --till 3 sale 3002:0.00 > /dev/null
c() { "$D" --root "$W/site" --till 3 checkin "$@" 2>/dev/null || true; }
[ "$(c keys "$SALE" 0x0101)" = allowed ] || fail "SRVNO before the entry is marked"
OUT=$(c mark "$SALE")
[ "$OUT" = "$(printf 'marked 1\nitem 1: 3001')" ] || fail "mark: $OUT"
c keys "$SALE" 0x0101 | grep -qx refused || fail "SRVNO on a sale with an entry"
c keys "$SALE" 0x0101 | grep -qx 'box: Operation not permitted (no lay-away)' || fail "the refusal's box"
[ "$(c keys "$SALE" 0x0102)" = allowed ] || fail "another key"
[ "$(c points "$SALE")" = "points 0" ] || fail "a paid entry's points"
[ "$(c times "$SALE")" = "times 0" ] || fail "entries without a payment"
echo "loydrive check-in: ok"
