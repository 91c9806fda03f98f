#!/bin/sh
# loydrive's staff cards on one site: a Wednesday sale posted counts in the week from the Sunday before;
# till 1 (the master) serving, till 2 refuses a line that takes the card past its daily limit by till
# 1's figures and takes one that reaches it; the credit file taken in once, paid from by till 2 within
# it, written out, reset. Arguments: loydrive, BrenloQuery, trntool.
set -eu
D="$1"
Q="$2"
TRN="$3"
W=$(mktemp -d)
SERVER=""
cleanup() {
  if [ -n "$SERVER" ]; then kill "$SERVER" 2>/dev/null || true; fi
  [ -n "${KEEP:-}" ] || rm -rf "$W"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
S="$W/site"
mkdir -p "$S"
"$D" --help | grep -q "staffcheck T" || fail "help"
"$D" --root "$S" --till 1 --master 1 usage 4501 | grep -qx "day 0.00 week 0.00 month 0.00" || fail "no usage yet"
"$Q" --root "$S" --db BRENLODB81 "INSERT INTO Loyalty5 (SchemeNo, Name, StaffCard, StaffCreditEnable, LimitDay) \
VALUES (8, 'Staff', 1, 1, 10.00)" >/dev/null
sale() {   # a sale of till 2 with staff card 4501 and a line of $1 pounds
  t=$("$TRN" --root "$S" --till 2 begin)
  "$TRN" --root "$S" --till 2 card "$t" 4501 8 48 >/dev/null
  [ "$1" = 0 ] || "$TRN" --root "$S" --till 2 sell "$t" 1001 1 "$1" >/dev/null
  echo "$t"
}
T=$(sale 9.50)
[ "$("$D" --root "$S" --till 1 post "$T" --at 2025-06-18T14:00:00)" = "post 4501 9.50" ] || fail "post"
[ "$("$Q" --root "$S" "SELECT StartDate FROM LoyUsage WHERE UsageType=1")" = "15/06/2025" ] || fail "the week's row"
now=$(date +%Y-%m-%dT%H:%M:%S)
"$D" --root "$S" --till 1 post "$T" --at "$now" >/dev/null

A=127.0.$(( $$ % 200 + 20 ))
export BRENLO_NETPORT=$(( 20000 + ($$ * 5) % 12000 ))
printf '1 %s.1\r\n2 %s.2\r\n' "$A" "$A" > "$S/NetMap.TXT"
"$(dirname "$0")/../../../scripts/sitekey" "$W/SITEKEY" "$S" 1 2
"$D" --root "$S" --till 1 serve 120 > "$W/serve.out" 2>&1 &
SERVER=$!
for i in $(seq 1 150); do grep -q "serving" "$W/serve.out" 2>/dev/null && break; sleep 0.2; done
grep -q serving "$W/serve.out" || fail "till 1 does not serve: $(cat "$W/serve.out")"
OUT=$("$D" --root "$S" --till 2 usage 4501 2>&1 || true)
[ "$OUT" = "day 9.50 week 9.50 month 9.50" ] || fail "usage from till 2: $OUT"
T2=$(sale 0)
OUT=$("$D" --root "$S" --till 2 staffcheck "$T2" --plu 1001 --price 51 || true)
printf '%s\n' "$OUT" | grep -qx "box: Staff daily limit of 10.00 reached!" || fail "51 pence: $OUT"
printf '%s\n' "$OUT" | grep -qx "staffcheck refused" || fail "51 pence refused: $OUT"
[ "$("$D" --root "$S" --till 2 staffcheck "$T2" --plu 1001 --price 50)" = "staffcheck passed" ] || fail "50 pence"

# The day's credit file on the master, paid from on till 2.
printf '"0123",12.5\r\n# a comment\r\n' > "$W/LOYSTAFFSTART.CSV"
"$D" --root "$S" --till 1 credit import "$W/LOYSTAFFSTART.CSV" || fail "import"
[ "$("$Q" --root "$S" "SELECT ID,UsageType,CreditInitial FROM LoyUsage WHERE UsageType=10")" = "123|10|12.5000" ] ||
  fail "the credit row"
[ "$("$D" --root "$S" --till 2 credit pay 123 1000)" = "pay done" ] || fail "pay from till 2"
[ "$("$D" --root "$S" --till 2 credit pay 123 251 || true)" = "pay refused" ] || fail "past the credit"
[ "$("$D" --root "$S" --till 2 credit info 0123)" = "credit 123 initial 12.50 used 10.00" ] || fail "info"
[ "$("$D" --root "$S" --till 2 credit pay 123 -1000)" = "pay done" ] || fail "given back"
"$D" --root "$S" --till 1 credit export "$W/out" >/dev/null || fail "export"
[ "$(od -An -c "$W/out/LOYSTAFFEND.CSV" | tr -s ' ' | tr -d '\n')" = " 1 2 3 , 1 2 . 5 0 , 0 . 0 0 \r \n" ] ||
  fail "the end file: $(cat "$W/out/LOYSTAFFEND.CSV")"
printf '"0123",99\r\n' > "$W/again.CSV"
"$D" --root "$S" --till 1 credit import "$W/again.CSV" || fail "second import"
grep -q "CreditImport: import .* attempted but already done" "$S/DATA/LOG/CURRENT.TXT" || fail "no refusal line"
[ "$("$Q" --root "$S" "SELECT CreditInitial FROM LoyUsage WHERE UsageType=10")" = "12.5000" ] || fail "changed"
"$D" --root "$S" --till 1 credit reset || fail "reset"
[ -z "$("$Q" --root "$S" "SELECT ID FROM LoyUsage WHERE UsageType=10")" ] || fail "credits after the reset"

# The master away: the check lets the sale pass, the credit refuses.
kill "$SERVER"
wait "$SERVER" 2>/dev/null || true
SERVER=""
[ "$("$D" --root "$S" --till 2 staffcheck "$T2" --plu 1001 --price 5000)" = "staffcheck passed" ] || fail "master away"
echo "loydrive staff: all passed"
