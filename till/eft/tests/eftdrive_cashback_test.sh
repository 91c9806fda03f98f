#!/bin/sh
# The channel-file driver (EftType 4) on till 3 with 10 channels a till, through eftdrive against
# eftsim's folder: a swiped sale of 12.34 with 5.00 cash back by server 7 Alice (channel 20, its slot
# marked in the channel file while the request is open, the request's fields, the confirmation, the
# channel freed, the sale paid); a negative amount paid back to the card as a refund; the session
# reset freeing the till's channels; cash back a till that does not offer it never asks.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
q() { "$query" --root "$site" --db BRENLODB81 "$1" > /dev/null; }
"$eftdrive" --root "$site" --till 3 settype > /dev/null
q "UPDATE CfgTills SET EftType=4, EftReq='EXCH', EftCashBackEnable=1, EftCashBackMax=50 WHERE TillNo=3"
q "UPDATE PayMeths SET Eft=1, Cashback=1 WHERE PymNo=9"
q "UPDATE Servers SET Name='Alice' WHERE SrvNo=7"
mkdir -p "$site/DATA/Till003"
printf '[KWNET]\r\nEFTMAXCHAN=10\r\n' > "$site/DATA/Till003/Orvant.INI"
printf '%s\n' 'swipe 4111111111111111=27091010000' 'button 0' > "$dir/swipe.in"
{ echo 'take T0000020.in'; echo 'peek POS/G0003.OCC'; echo 'write T0000020.out 0,1,,,,1230,,,,M1,T1,VISA,,77,AUTH1,,APPROVED\n'
  echo 'take T0000020.cnf'; echo 'write T0000020.out 0,1\n'; } > "$dir/sale.sim"
"$eftsim" folder "$site/EXCH" --script "$dir/sale.sim" --limit 20000 > "$dir/sale.out" 2>&1 &
sim=$!
"$eftdrive" --root "$site" --till 3 --input "$dir/swipe.in" pay --method 9 --amount 1234 --cashback 500 > "$dir/sale.txt" 2>&1
wait "$sim" || { echo "the payment program's script did not run to its end"; fail=1; }
in=$(sed -n 's/^< T0000020\.in: //p' "$dir/sale.out" | sed 's/\\x0A$//')
[ "$(echo "$in" | awk -F, '{print NF}')" = 23 ] || { echo "the request has not 23 fields: $in"; fail=1; }
[ "$(echo "$in" | awk -F, '{print $3 "|" $4 "|" $11 "|" $12}')" = '05|0000|12.34|5.00' ] ||
  { echo "fields 3, 4, 11 and 12: $in"; fail=1; }
echo "$in" | awk -F, '{print $23}' | grep -Eq '^003[0-9]{6} S  7 Alice$' || { echo "field 23: $in"; fail=1; }
for line in '< POS/G0003.OCC: 1000000000\x0A' '< T0000020.cnf: 1,AUTH1,' 'ask: Cashback? -> yes' \
    'entry: Enter cashback value|Maximum 50.00 -> 5.00' 'payment 1 method 9 type 9 amount 1734 cashback 500' \
    'state paid and closed'; do
  grep -qF -- "$line" "$dir/sale.out" "$dir/sale.txt" || { echo "sale: missing: $line"; fail=1; }
done
[ "$(cat "$site/EXCH/POS/G0003.OCC")" = 0000000000 ] || { echo "channel left in use"; fail=1; }

# A negative amount: the refund request (type 02), paid back (no cash back, the refund confirmed).
{ echo 'take T0000020.in'; echo 'write T0000020.out 0,1,,,,1230,,,,M1,T1,VISA,,78,AUTH2,,REFUNDED\n'
  echo 'take T0000020.cnf'; echo 'write T0000020.out 0,1\n'; } > "$dir/refund.sim"
"$eftsim" folder "$site/EXCH" --script "$dir/refund.sim" --limit 20000 > "$dir/refund.out" 2>&1 &
sim=$!
printf '%s\n' 'swipe 4111111111111111=27091010000' 'button 1' 'button 0' > "$dir/refund.in"
"$eftdrive" --root "$site" --till 3 --input "$dir/refund.in" pay --method 9 --amount -500 > "$dir/refund.txt" 2>&1
wait "$sim" || { echo "the refund's script did not run to its end"; fail=1; }
grep -qE '^< T0000020\.in: T,001,02,0000,,;4111111111111111=27091010000\?0,,,,,5\.00,,' "$dir/refund.out" ||
  { echo "no refund request"; fail=1; }
grep -q 'state paid and closed' "$dir/refund.txt" || { echo "the refund is not paid"; fail=1; }
"$eftdrive" --root "$site" --till 3 pay --method 9 --amount -500 --cashback 100 > "$dir/usage.txt" 2>&1
[ $? = 2 ] || { echo "cash back on a refund is not a usage error"; fail=1; }

# The session reset frees every channel of the till.
printf '1101000000\n' > "$site/EXCH/POS/G0003.OCC"
"$eftdrive" --root "$site" --till 3 session-reset > "$dir/reset.txt" 2>&1
grep -qF 'channels G0003.OCC: 0000000000\x0A' "$dir/reset.txt" || { echo "session reset: $(cat "$dir/reset.txt")"; fail=1; }

# A till that offers no cash back: the sale goes on without it, and says so.
q "UPDATE CfgTills SET EftCashBackEnable=0 WHERE TillNo=3"
{ echo 'take T0000020.in'; echo 'write T0000020.out 0,1,,,,1230,,,,M1,T1,VISA,,79,AUTH3,,APPROVED\n'
  echo 'take T0000020.cnf'; echo 'write T0000020.out 0,1\n'; } > "$dir/off.sim"
"$eftsim" folder "$site/EXCH" --script "$dir/off.sim" --limit 20000 > "$dir/off.out" 2>&1 &
sim=$!
"$eftdrive" --root "$site" --till 3 --input "$dir/swipe.in" pay --method 9 --amount 1234 --cashback 500 > "$dir/off.txt" 2>&1
wait "$sim" || true
grep -q '^cashback not asked' "$dir/off.txt" || { echo "cash back that was not offered is not told"; fail=1; }
grep -qE '^< T0000020\.in: T,001,01,0000,,' "$dir/off.out" || { echo "the sale without cash back is not type 01"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive cash back on channels: ok"
