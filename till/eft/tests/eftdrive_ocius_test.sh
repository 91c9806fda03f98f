#!/bin/sh
# eftdrive with the socket driver against eftsim: a terminal sale, a request never acknowledged, a bill
# lodged with the bill manager and settled later, the result parse and the bill reference.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
sims=""
trap 'for p in $sims; do kill "$p" 2>/dev/null; done; rm -rf "$dir"' EXIT
fail=0
expect() {   # expect FILE TEXT
  if ! grep -qF -- "$2" "$1"; then
    echo "missing in $(basename "$1"): $2"
    fail=1
  fi
}
# sim NAME ADDRESS:PORT: starts eftsim on the script NAME.sim and waits until it listens (or has ended).
sim() {
  "$eftsim" tcp "$2" --script "$dir/$1.sim" --limit 30000 > "$dir/$1.out" 2>&1 &
  pid=$!
  sims="$sims $pid"
  eval "pid_$1=$pid"
  i=0
  while ! grep -q '^listening' "$dir/$1.out" 2>/dev/null; do
    i=$((i + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ $i -gt 300 ]; then
      echo "eftsim $1 did not start"
      cat "$dir/$1.out"
      exit 1
    fi
    sleep 0.1
  done
}
# The terminal and the bill manager listen on the fixed Ocius ports, so every run of this script on the
# machine (another build's suite, a run by hand) takes loopback addresses of its own, 127.X.Y.72 and
# 127.X.Y.73 with X.Y from its process number (X from 128, clear of the other tests' addresses).
net="127.$(( ($$ >> 8) % 128 + 128 )).$(( $$ % 256 ))"
terminal="$net.72"
billmanager="$net.73"
site="$dir/site"
"$eftdrive" --root "$site" settype > /dev/null
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftType=9, EFTTerminalIPA='$terminal', EftBillManagerTill=3, EftBillManagerEnable=1 WHERE TillNo=1" > /dev/null
printf '1 %s.71\r\n3 %s\r\n' "$net" "$billmanager" > "$site/NetMap.TXT"
"$(dirname "$0")/../../../scripts/sitekey" "$dir/SITEKEY" "$site" 1 3   # the site key with the map

printf '%s\n' 'recv' 'send \x06\r\n' 'send 0,,12.34,0.00,1.50,,0927,,,,M123,T456,VISA,,77,AUTH1,,APPROVED\n' 'close' > "$dir/sale.sim"
sim sale "$terminal:25000"
"$eftdrive" --root "$site" pay --method 9 --amount 1234 > "$dir/sale.txt" 2>&1 || { echo "terminal sale refused"; fail=1; }
wait "$pid_sale"
expect "$dir/sale.out" "< T,,01,0000,,,,,,,12.34,,,,,,,,,,,,001000001,"
expect "$dir/sale.txt" "payment 1 method 9 type 9 amount 1384 gratuity 150 cashback 0"
expect "$dir/sale.txt" 'card response 0 "APPROVED" expiry "2709"'
expect "$dir/sale.txt" "stored loaded pending 0 closed 1"
expect "$dir/sale.txt" "state paid and closed"
[ "$(grep -c '^payment ' "$dir/sale.txt")" = 1 ] || { echo "not one card payment"; fail=1; }
xlog="$site/DATA/LOG/EftFiles/EftCurrent.TXT"
expect "$xlog" "OUT 001000001 T T,,01,0000"
expect "$xlog" "IN  001000001 T 0,,12.34"

# The terminal never answers: the driver gives up on the acknowledgement and closes the line.
printf '%s\n' 'recv' 'recv' > "$dir/mute.sim"
sim mute "$terminal:25000"
"$eftdrive" --root "$site" pay --method 9 --amount 500 > "$dir/mute.txt" 2>&1 && { echo "an unacknowledged request was taken"; fail=1; }
expect "$dir/mute.txt" "screen ok: EFT error -99"
expect "$dir/mute.txt" "eftpos_do2 -1099"
expect "$dir/mute.txt" "stored loaded pending 0"
wait "$pid_mute"
expect "$dir/mute.out" "< (closed)"

printf '%s\n' 'recv' 'send \x06\r\n' 'sleep 500' 'send 0,,12.34,0.00,0.00,,0927,,,,M123,T456,VISA,,78,AUTH2,,APPROVED\n' 'recv' 'recv' 'close' > "$dir/lodge.sim"
sim lodge "$billmanager:29000"
"$eftdrive" --root "$site" pay --method 9 --amount 1234 --lodge serve 20 > "$dir/lodge.txt" 2>&1 || { echo "lodge refused"; fail=1; }
wait "$pid_lodge"
expect "$dir/lodge.txt" "eftpos_do2 0"
expect "$dir/lodge.txt" "AfterPayment 1"
expect "$dir/lodge.out" "< B,001,01,0000,,,,,,,12.34,,,,,,,,,,,,SRV 7,,"
expect "$dir/lodge.out" "< CANCELBILL"
expect "$dir/lodge.txt" "payment 1 method 9 type 9 amount 1234"
expect "$dir/lodge.txt" "stored loaded pending 0 closed 1"

"$eftdrive" --root "$site" parse '0,,12.5,0.00,1.50,,0927,01,,,M123,T456,VISA,,77,AUTH1,0800,APPROVED' > "$dir/parse.txt"
"$eftdrive" --root "$site" parse '0,,12.34,,,,0927,,,,,,,,,,0800' >> "$dir/parse.txt"
expect "$dir/parse.txt" "amount=1400"
expect "$dir/parse.txt" "gratuity=150"
expect "$dir/parse.txt" "expiry=2709"
expect "$dir/parse.txt" "referral=0800"
expect "$dir/parse.txt" "code=-456"
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftBillRefType=1 WHERE TillNo=1" > /dev/null
"$eftdrive" --root "$site" billref 002012345 > "$dir/billref.txt"
expect "$dir/billref.txt" "billref 002012345 2345"
"$eftdrive" --help | grep -q "pay|refund --method M --amount PENCE \[--lodge\]" || { echo "help"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive ocius: ok"
