#!/bin/sh
# The Ocius exchange files (EftType 6) through eftdrive against eftsim's folder, on till 3 whose last
# sequence was 999: the sale's request T0003000.in holds its "T" record and the sequence is 0 after it;
# a result -85 makes the till withdraw the request (CANCELBILL under its name) and the withdrawal's own
# result is deleted unread; a later sale's approved result adds its payment to the stored sale and
# clears its pending flag.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
"$eftdrive" --root "$site" --till 3 settype > /dev/null
q() { "$query" --root "$site" --db "$1" "$2" > /dev/null; }
q BRENLODB81 "UPDATE CfgSys SET Master=3 WHERE Numb=1"
q BRENLODB81 "UPDATE CfgTills SET EftType=6, EftReq='EXCH', EftAccountAN='' WHERE TillNo=3"
q BRENLODB82 "INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES ('EftSeqno', 0, 999, '')"
# The error, then the withdrawal's own answer.
{ echo 'take T0003000.in'; echo 'write T0003000.OUT -85,,0.00,0.00,0.00,,,,,,,,,,,,,TERMINAL BUSY\n'
  echo 'take T0003000.in'; echo 'write T0003000.OUT 0,,0.00,0.00,0.00,,,,,,,,,,,,,CANCELLED\n'; echo 'sleep 3000'; } > "$dir/busy.sim"
"$eftsim" folder "$site/EXCH" --script "$dir/busy.sim" --limit 20000 > "$dir/busy.out" 2>&1 &
sim=$!
"$eftdrive" --root "$site" --till 3 pay --method 9 --amount 1234 serve 8 > "$dir/busy.txt" 2>&1
wait "$sim" || { echo "busy: the script did not run to its end"; fail=1; }
grep -qE '^< T0003000\.in: T,   ,01,0000,,,,,,,12\.34,,,,,,,,,,,,003[0-9]{6}\\x0A$' "$dir/busy.out" ||
  { echo "the request record"; fail=1; }
grep -qF '< T0003000.in: CANCELBILL' "$dir/busy.out" || { echo "no withdrawal"; fail=1; }
[ ! -f "$site/EXCH/T0003000.OUT" ] || { echo "the withdrawal's answer was left"; fail=1; }
log="$site/DATA/LOG/CURRENT.TXT"
grep -q 'CYQEftOcius::EftCheck Eft error -85 - cancelling' "$log" || { echo "the error is not logged"; fail=1; }
grep -q 'CYQEftOcius::EftCheck T0003000 cancelling' "$log" || { echo "the withdrawal's answer is not swallowed"; fail=1; }
[ "$("$query" --root "$site" "SELECT Value FROM TillVars WHERE FieldName='EftSeqno' AND FieldIndex=0")" = 0 ] ||
  { echo "EftSeqno is not 0 after 999"; fail=1; }
# Approved: the payment added to the stored sale, no longer pending.
{ echo 'take T0003001.in'; echo 'write T0003001.OUT 0,,12.34,0.00,0.00,,0927,,,,M1,T1,VISA,,77,AUTH1,,APPROVED\n'; } > "$dir/paid.sim"
"$eftsim" folder "$site/EXCH" --script "$dir/paid.sim" --limit 20000 > "$dir/paid.out" 2>&1 &
sim=$!
"$eftdrive" --root "$site" --till 3 pay --method 9 --amount 1234 serve 8 > "$dir/paid.txt" 2>&1
wait "$sim" || { echo "paid: the script did not run to its end"; fail=1; }
for line in 'AfterPayment 1' 'payment 1 method 9 type 9 amount 1234' 'stored loaded pending 0 closed 1'; do
  grep -qF -- "$line" "$dir/paid.txt" || { echo "paid: missing: $line"; fail=1; }
done
[ "$(stat -c %a "$site/EXCH")" = 700 ] || { echo "the exchange folder is open to others"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive Ocius files: ok"
