#!/bin/sh
# Refunds paid back to a card, as the pay screen takes a refund sale to the card route: the scripted
# terminal of the common flow (approved, refused at the refund question, declined) and an Ocius terminal
# played by eftsim; each case checks what was sent, the vouchers, the card-terminal log and the sale.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
texts="$4"   # the system texts a site ships with (the refund question, the refund text)
dir=$(mktemp -d)
sim=""
trap '[ -n "$sim" ] && kill "$sim" 2>/dev/null; rm -rf "$dir"' EXIT
fail=0
expect() {   # expect FILE TEXT
  if ! grep -qF -- "$2" "$1"; then
    echo "missing in $(basename "$1"): $2"
    fail=1
  fi
}
site="$dir/site"
"$eftdrive" --root "$site" settype > /dev/null
cp "$texts" "$site/DATA/OrvoldSYS.TXT"
printf 'wait 1\nwait 1\nresponse 0 approved=1 responseText=AUTHORISED authCode=77 cardType=VISA\nwait 1\nresponse 0 confirm=A\n' \
  > "$dir/approve.sim"
printf 'wait 1\nwait 1\nresponse 0 approved=0 responseText=DECLINED\n' > "$dir/decline.sim"
swipe='swipe 4111111111111111=27091010000'

# case | terminal script | operator | lines the run prints (a name ending in "-pay": the same refund as
# pay's negative amount)
while IFS='|' read -r name script input lines; do
  { echo "$swipe"; [ -z "$input" ] || echo "$input"; } > "$dir/$name.in"
  case "$name" in *-pay) words="pay --method 9 --amount -500" ;; *) words="refund --method 9 --amount 500" ;; esac
  # shellcheck disable=SC2086
  "$eftdrive" --root "$site" --input "$dir/$name.in" --sim "$dir/$script.sim" --now 2026-12-18T10:00:00 \
    $words > "$dir/$name.txt" 2>&1
  echo "$lines" | tr ';' '\n' | while read -r line; do
    grep -qF -- "$line" "$dir/$name.txt" || { echo "$name: missing: $line"; echo x >> "$dir/failed"; }
  done
done <<'CASES'
approved|approve|button 0|screen ask: Refund 5.00 to the card? -> yes;sent 2 4;|               R E F U N D;|        PLEASE CREDIT MY CARD ACCOUNT;| *** REFUND ***;eftlog REFUND   * -5.00 (GRATUITY=0.00);eftlog AUTHORISED;payment 1 method 9 type 9 amount -500;state paid and closed
refused|approve|button 1|screen ask: Refund 5.00 to the card? -> no;sent 2 8;AfterPayment -1;eftlog cancelled by operator;state open
declined|decline||screen ok: DECLINED;sent 2;eftpos_do2 -22;eftlog REFUND   * -5.00 (GRATUITY=0.00);eftlog DECLINED;state open
approved-pay|approve|button 0|screen ask: Refund 5.00 to the card? -> yes;sent 2 4;|               R E F U N D;eftlog REFUND   * -5.00 (GRATUITY=0.00);payment 1 method 9 type 9 amount -500;state paid and closed
CASES
[ -f "$dir/failed" ] && fail=1
# A declined refund sends no cancel (the plain driver is not of type 3).
grep -q '^sent 2 8' "$dir/declined.txt" && { echo "declined: a cancel was sent"; fail=1; }

# The Ocius terminal: the "T" record of a refund (type 02), its answer in the exchange log, the refund
# line of the card-terminal log, and the refund sale closed with the money paid back (nothing left due).
net="127.$(( ($$ >> 8) % 128 + 128 )).$(( $$ % 256 ))"
ocius="$dir/ocius"
"$eftdrive" --root "$ocius" settype > /dev/null
"$query" --root "$ocius" --db BRENLODB81 "UPDATE CfgTills SET EftType=9, EFTTerminalIPA='$net.74' WHERE TillNo=1" > /dev/null
mkdir -p "$ocius/DATA/Till001"
printf '[KWNET]\r\nUSEEFTLOG=1\r\n' > "$ocius/DATA/Till001/Orvant.INI"
printf '%s\n' 'recv' 'send \x06\r\n' 'send 0,,12.34,0.00,0.00,,0927,,,,M123,T456,VISA,,77,AUTH1,,REFUND OK\n' 'close' \
  > "$dir/terminal.sim"
"$eftsim" tcp "$net.74:25000" --script "$dir/terminal.sim" --limit 30000 > "$dir/terminal.out" 2>&1 &
sim=$!
i=0
until grep -q '^listening' "$dir/terminal.out" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 300 ] && { echo "eftsim did not start"; cat "$dir/terminal.out"; exit 1; }
  sleep 0.1
done
"$eftdrive" --root "$ocius" --now 2026-12-18T12:40:00 refund --method 9 --amount 1234 > "$dir/ocius.txt" 2>&1 || {
  echo "Ocius refund refused"; fail=1; }
wait "$sim"
sim=""
expect "$dir/terminal.out" "< T,,02,0000,,,,,,,12.34,"
expect "$dir/ocius.txt" "refund 001000001"
expect "$dir/ocius.txt" "payment 1 method 9 type 9 amount -1234 gratuity 0 cashback 0"
expect "$dir/ocius.txt" "stored loaded pending 0 closed 1"
expect "$dir/ocius.txt" "state paid and closed"
expect "$ocius/DATA/LOG/EftFiles/EftCurrent.TXT" "OUT 001000001 T T,,02,0000"
expect "$ocius/DATA/LOG/EftFiles/EftCurrent.TXT" "IN  001000001 T 0,,12.34"
expect "$ocius/DATA/LOG/EFT.LOG" "REFUND   *-12.34 (GRATUITY=0.00)"
expect "$ocius/DATA/LOG/EFT.LOG" "REFUND OK"

# Amounts the pay screen would not take are usage errors.
for amount in 0 -500 100000000; do
  "$eftdrive" --root "$site" refund --method 9 --amount "$amount" > /dev/null 2>&1
  [ $? = 2 ] || { echo "refund of $amount was not a usage error"; fail=1; }
done
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive refund: ok"
