#!/bin/sh
# eftdrive on a fresh site: a manual card payment paid and closed, the plain driver's failure, a scripted
# terminal's approval, and the card checks.
set -u
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
expect() {   # expect FILE TEXT
  if ! grep -qF -- "$2" "$1"; then
    echo "missing: $2"
    fail=1
  fi
}
absent() {
  if grep -qF -- "$2" "$1"; then
    echo "unexpected: $2"
    fail=1
  fi
}
site="$dir/site"
printf 'button 1\nkey 4111111111111111\nkey\nkey 0927\nkey\nkey AUTH1\nbutton 0\n' > "$dir/manual.in"
: > "$dir/none.sim"
"$tool" --root "$site" --input "$dir/manual.in" --sim "$dir/none.sim" --manual --now 2026-12-18T10:00:00 \
  pay --method 9 --amount 1234 > "$dir/manual.out" 2>&1 || { echo "manual payment refused"; fail=1; }
expect "$dir/manual.out" "eftpos_do2 0"
expect "$dir/manual.out" "| CARD TYPE : ** MANUAL **"
expect "$dir/manual.out" "| NO :    ************1111 KEYED"
# Neither voucher (Temp\EFTVnnn.TXT) nor the log keeps the full number.
absent "$dir/manual.out" "4111111111111111 KEYED"
for f in "$site"/Temp/EFTV*.TXT; do absent "$f" "4111111111111111"; done
expect "$dir/manual.out" "| TOTAL    :          * 12.34"
expect "$dir/manual.out" "payment 1 method 9 type 9 amount 1234 cashback 0 card ************1111"
expect "$dir/manual.out" "sent nothing"
expect "$dir/manual.out" "state paid and closed"
absent "$site/DATA/LOG/CURRENT.TXT" "4111111111111111"

printf 'swipe 4111111111111111=27091010000\n' > "$dir/swipe.in"
"$tool" --root "$site" --input "$dir/swipe.in" pay --method 9 --amount 1234 > "$dir/plain.out" 2>&1 && {
  echo "the plain driver took a card payment"; fail=1; }
expect "$dir/plain.out" "screen ok:  EFT request error (0) "
expect "$dir/plain.out" "eftpos_do2 -1000"
expect "$dir/plain.out" "eftlog Reversed: "
expect "$dir/plain.out" "state open"
[ "$(grep -c 'VOID TRANSACTION' "$dir/plain.out")" = 2 ] || { echo "not two void vouchers"; fail=1; }
expect "$site/DATA/LOG/CURRENT.TXT" "eftpos_do2: exiting -1000"

printf 'wait 1\nwait 1\nresponse 0 approved=1 responseText=AUTHORISED authCode=77 cardType=VISA\nwait 1\nresponse 0 confirm=A\n' \
  > "$dir/ok.sim"
printf 'swipe 4111111111111111=27091010000\nbutton 0\n' > "$dir/ok.in"
"$tool" --root "$site" --input "$dir/ok.in" --sim "$dir/ok.sim" pay --method 9 --amount 500 > "$dir/sim.out" 2>&1 || {
  echo "scripted approval refused"; fail=1; }
expect "$dir/sim.out" "sent 1 3"
expect "$dir/sim.out" "| CARD TYPE : VISA"
expect "$dir/sim.out" "eftlog AUTHORISED"
expect "$dir/sim.out" "state paid and closed"

"$tool" --root "$site" luhn 4111111111111111 > "$dir/checks.out" 2>&1
"$tool" --root "$site" datecheck 0104 1300 12a9 123 >> "$dir/checks.out" 2>&1
expect "$dir/checks.out" "luhn ************1111 valid (keyed check 0)"
expect "$dir/checks.out" 'datecheck "1300" -11'
expect "$dir/checks.out" 'datecheck "12a9" -10'
expect "$dir/checks.out" 'datecheck "123" -9'
"$tool" --help | grep -q "pay --method M --amount PENCE" || { echo "help"; fail=1; }
[ $fail = 0 ] || { cat "$dir"/*.out; exit 1; }
echo "eftdrive: ok"
