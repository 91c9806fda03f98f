#!/bin/sh
# The bill-reference driver (EftType 8) through eftdrive against eftsim's folder: a bar sale of 25.50
# lodged under its bill reference (EFTSEQN 4), the till back in trading, and the payment system's result
# applied by the driver's monitor: one payment with its tip, the sale closed. Then a result without its
# transaction and response code: left in the folder, the sale not paid. And the key EFTGS choosing the
# driver on a till whose EftType is another.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
"$eftdrive" --root "$site" settype > /dev/null
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftType=8, EftReq='EXCH' WHERE TillNo=1" > /dev/null
mkdir -p "$site/DATA/Till001"
printf '[KWNET]\r\nEFTSEQN=4\r\n' > "$site/DATA/Till001/Orvant.INI"
{ echo 'take 001X001000001.YRQ'; echo 'sleep 200'
  echo 'write 001X001000001.YRS TRN=1000001\x1cRSP=0\x1cSTA=OK\x1cAMT=2550\x1cGRA=200\x1c'; } > "$dir/paid.sim"
{ echo 'take 001X001000002.YRQ'; echo 'write 001X001000002.YRS # the payment system starts its answer\n'; } > "$dir/unread.sim"

# case | what the payment system took and eftdrive printed
while IFS='|' read -r name lines; do
  "$eftsim" folder "$site/EXCH" --script "$dir/$name.sim" --limit 20000 > "$dir/$name.out" 2>&1 &
  sim=$!
  "$eftdrive" --root "$site" pay --method 9 --amount 2550 serve 8 > "$dir/$name.txt" 2>&1
  wait "$sim"
  echo "$lines" | tr ';' '\n' | while read -r line; do
    grep -qF -- "$line" "$dir/$name.out" "$dir/$name.txt" || { echo "$name: missing: $line"; echo x >> "$dir/failed"; }
  done
done <<'CASES'
paid|< 001X001000001.YRQ: REQ=S\x1CTRN=1000001\x1CTRK=10001\x1CRVC=0\x1CTLN=1\x1CTBN=0\x1CSRV=7\x1CAMT=2550\x1CTBI=Til 1 BAR\x1C;AfterPayment 1;payment 1 method 9 type 9 amount 2750 gratuity 200;stored loaded pending 0 closed 1;state paid and closed
unread|< 001X001000002.YRQ: REQ=S\x1CTRN=1000002\x1CTRK=10002;stored loaded pending 0 closed 0;state open
CASES
[ -f "$dir/failed" ] && fail=1
[ -f "$site/EXCH/001X001000001.YRS" ] && { echo "the applied result was left"; fail=1; }
[ -f "$site/EXCH/001X001000002.YRS" ] || { echo "the result that was not read was deleted"; fail=1; }
grep -q "payment" "$dir/unread.txt" && grep -q "^payment 1" "$dir/unread.txt" && { echo "unread: a payment was added"; fail=1; }
[ "$(grep -c 'CYQEftGS::EftCheck result 001X001000002.YRS not read: no TRN' "$site/DATA/LOG/CURRENT.TXT")" = 1 ] ||
  { echo "the result not read is not logged once"; fail=1; }
[ "$(stat -c %a "$site/EXCH")" = 700 ] || { echo "the exchange folder is open to others"; fail=1; }
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftType=4 WHERE TillNo=1" > /dev/null
printf '[KWNET]\r\nEFTGS=1\r\n' > "$site/DATA/Till001/Orvant.INI"
"$eftdrive" --root "$site" settype > "$dir/key.txt" 2>&1
grep -q "^EftType 8 mode 3" "$dir/key.txt" || { echo "EFTGS does not choose the driver"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive bill reference: ok"
