#!/bin/sh
# Two till processes on one exchange folder: tills 1 and 2 of one site pay at the same time through the
# channel-file driver (EftType 4) against one payment program per channel (eftsim folder): each till
# claims a channel of its own (0 and 10), writes its request there, reads only its own result and
# confirms it; both sales are paid and both tills' channel files are free again. Then each till's
# session reset touches only its own channel file.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
"$eftdrive" --root "$site" --till 1 settype > /dev/null
"$eftdrive" --root "$site" --till 2 settype > /dev/null
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftType=4, EftReq='EXCH' WHERE TillNo IN (1, 2)" > /dev/null
printf '%s\n' 'swipe 4111111111111111=27091010000' 'button 0' > "$dir/swipe.in"
for round in 1 2; do
  for till in 1 2; do
    ch=$(printf '%04d' $(( (till - 1) * 10 )))
    { echo "take T000$ch.in"; echo 'sleep 300'
      echo "write T000$ch.out 0,1,,,,0927,,,,M$till,T$till,VISA,,$till$round,AUTH$till,,APPROVED TILL $till\\n"
      echo "take T000$ch.cnf"; echo "write T000$ch.out 0,1,,,,,,,,,,,,,,,CONFIRMED\\n"; } > "$dir/sim$till.txt"
    "$eftsim" folder "$site/EXCH" --script "$dir/sim$till.txt" --limit 30000 > "$dir/sim$till.$round.out" 2>&1 &
    echo $! > "$dir/sim$till.pid"
  done
  # One amount for both: the probe prices its one product for each sale, and the two share the site.
  amount1=$((1200 + round)); amount2=$amount1
  "$eftdrive" --root "$site" --till 1 --input "$dir/swipe.in" pay --method 9 --amount $amount1 > "$dir/till1.$round.txt" 2>&1 &
  pay1=$!
  "$eftdrive" --root "$site" --till 2 --input "$dir/swipe.in" pay --method 9 --amount $amount2 > "$dir/till2.$round.txt" 2>&1 &
  pay2=$!
  wait $pay1 $pay2
  wait "$(cat "$dir/sim1.pid")" "$(cat "$dir/sim2.pid")"
  for till in 1 2; do
    eval amount=\$amount$till
    money=$(printf '%d.%02d' $((amount / 100)) $((amount % 100)))
    ch=$(printf '%04d' $(( (till - 1) * 10 )))
    for line in "< T000$ch.in: T,001,01,0000,,;4111111111111111=27091010000?0,,,,,$money," "< T000$ch.cnf: 1,AUTH$till,"; do
      grep -qF -- "$line" "$dir/sim$till.$round.out" || { echo "round $round till $till: the program missed: $line"; fail=1; }
    done
    grep -q '^screen ok:' "$dir/till$till.$round.txt" && { echo "round $round till $till: an error box was shown"; fail=1; }
    for line in "tender 9 $money taken" "| AUTH CODE : AUTH$till" "state paid and closed"; do
      grep -qF -- "$line" "$dir/till$till.$round.txt" || { echo "round $round till $till: missing: $line"; fail=1; }
    done
    other=$((3 - till))
    grep -qF "AUTH$other" "$dir/till$till.$round.txt" && { echo "round $round till $till read till $other's result"; fail=1; }
    [ "$(cat "$site/EXCH/POS/G000$till.OCC")" = 0000000000 ] || { echo "round $round: till $till's channel left in use"; fail=1; }
  done
done
printf '1100000000\n' > "$site/EXCH/POS/G0001.OCC"
printf '1010000000\n' > "$site/EXCH/POS/G0002.OCC"
"$eftdrive" --root "$site" --till 2 session-reset > "$dir/reset.txt" 2>&1
[ "$(cat "$site/EXCH/POS/G0002.OCC")" = 0000000000 ] || { echo "till 2's session reset left its channels"; fail=1; }
[ "$(cat "$site/EXCH/POS/G0001.OCC")" = 1100000000 ] || { echo "till 2's session reset freed till 1's channels"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive two tills on one exchange folder: ok"
