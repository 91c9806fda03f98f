#!/bin/sh
# The bill-reference driver (EftType 8) through eftdrive against eftsim's folder: a bar sale of 25.50
# lodged under its bill reference (EFTSEQN 4), the till back in trading, and the payment system's result
# applied by the driver's monitor: one payment with its tip, the sale closed. Then a result without its
# transaction and response code: left in the folder, the sale not paid. And the key EFTGS choosing the
# driver on a till whose EftType is another. Then the bill of a table on till 3: lodged, settled by a later
# run's monitor, another tender, the stops.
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

# Till 3, the master of a site of its own: table 12 split 1 of server 7 lodged (the request, the till back
# in trading), then a later run's monitor applies the result; another tender on a lodged bill tells the
# payment system; its payments stopped, answered by the payment system, not answered (5 s, then the
# forced return asked: Yes sends the forced stop, No keeps the bill lodged).
s3="$dir/site3"
q3() { "$query" --root "$s3" --db BRENLODB81 "$1" > /dev/null; }
"$eftdrive" --root "$s3" --till 3 settype > /dev/null
q3 "UPDATE CfgSys SET Master=3 WHERE Numb=1"
q3 "UPDATE CfgTills SET EftType=8, EftReq='EXCH' WHERE TillNo=3"
mkdir -p "$s3/DATA/Till003"
printf '[KWNET]\r\nEFTSEQN=4\r\n' > "$s3/DATA/Till003/Orvant.INI"
lodge() {   # TABLE.SPLIT NAME: a bill lodged, its request taken by the payment system
  echo 'take 003X*.YRQ' > "$dir/$2.sim"
  "$eftsim" folder "$s3/EXCH" --script "$dir/$2.sim" --limit 20000 > "$dir/$2.out" 2>&1 &
  sim=$!
  "$eftdrive" --root "$s3" --till 3 pay --method 9 --amount 2550 --table "$1" > "$dir/$2.txt" 2>&1
  wait "$sim" || { echo "$2: the request was not taken"; fail=1; }
}
lodge 12.1 lodge3
grep -qE '^< 003X003[0-9]{6}\.YRQ: REQ=S\\x1CTRN=3[0-9]{6}\\x1CTRK=3[0-9]{4}\\x1CRVC=0\\x1CTLN=3\\x1CTBN=12\\x1CSRV=7\\x1CAMT=2550\\x1CTBI=Tbl 12\.1\\x1C$' \
  "$dir/lodge3.out" || { echo "till 3: the request of table 12.1"; fail=1; }
for line in 'sale 003000001 table 12.1' 'AfterPayment 1' 'tender 9 25.50 not taken' 'stored loaded pending 0 closed 0'; do
  grep -qF -- "$line" "$dir/lodge3.txt" || { echo "lodge3: missing: $line"; fail=1; }
done
printf 'write 003X003000001.YRS TRN=3000001\\x1cRSP=0\\x1cSTA=OK\\x1cAMT=2550\\x1cGRA=200\\x1c\n' > "$dir/result3.sim"
"$eftsim" folder "$s3/EXCH" --script "$dir/result3.sim" > /dev/null 2>&1
"$eftdrive" --root "$s3" --till 3 serve 5 > "$dir/serve3.txt" 2>&1
for line in 'log CYQEftGS::EftCheck payment 2750 (gratuity 200) added to 003X003000001 (12.1)' \
    'stored 003000001 lodged 0 pending 0 payments 1 closed 1' 'stored payment 1 method 9 amount 2750 gratuity 200'; do
  grep -qF -- "$line" "$dir/serve3.txt" || { echo "serve3: missing: $line"; fail=1; }
done

lodge 12.2 lodge4
"$eftsim" folder "$s3/EXCH" --script "$dir/lodge4.sim" --limit 20000 > "$dir/other.out" 2>&1 &
sim=$!
"$eftdrive" --root "$s3" --till 3 other-tender 003000002 500 > "$dir/other.txt" 2>&1
wait "$sim" || true
for line in '< 003X003000002.YRQ: REQ=O\x1CTRN=3000002\x1CTRK=30002\x1CAMT=500\x1C' 'tender 1 5.00 taken' \
    'stored 003000002 lodged 1 pending 0 payments 1 closed 0'; do
  grep -qF -- "$line" "$dir/other.out" "$dir/other.txt" || { echo "other tender: missing: $line"; fail=1; }
done
{ echo 'take 003X003000002.YRQ'; echo 'write 003X003000002.YRS TRN=3000002\x1cRSP=0\x1cSTA=V\x1cCSE=V\x1c'; } > "$dir/void.sim"
"$eftsim" folder "$s3/EXCH" --script "$dir/void.sim" --limit 20000 > "$dir/void.out" 2>&1 &
sim=$!
"$eftdrive" --root "$s3" --till 3 stop-payments 003000002 > "$dir/void.txt" 2>&1 || { echo "the answered stop failed"; fail=1; }
wait "$sim" || true
for line in 'VDR=CANCEL' 'stop-payments 003000002 returned to trading' 'stored 003000002 lodged 0'; do
  grep -qF -- "$line" "$dir/void.out" "$dir/void.txt" || { echo "answered stop: missing: $line"; fail=1; }
done
lodge 12.3 lodge5
"$eftdrive" --root "$s3" --till 3 stop-payments 003000003 > "$dir/kept.txt" 2>&1 && { echo "a stop not answered returned"; fail=1; }
for line in 'ask: Could not stop EFT payments|Force return to trading?|(EFT Payments will be lost) -> no' \
    'stop-payments 003000003 kept at the payment system' 'stored 003000003 lodged 1'; do
  grep -qF -- "$line" "$dir/kept.txt" || { echo "stop kept: missing: $line"; fail=1; }
done
grep -q 'REQ=V' "$s3/EXCH/003X003000003.YRQ" || { echo "no void request"; fail=1; }
echo 'button 0' > "$dir/force.in"
"$eftdrive" --root "$s3" --till 3 --input "$dir/force.in" stop-payments 003000003 > "$dir/forced.txt" 2>&1 ||
  { echo "the forced stop failed"; fail=1; }
for line in 'request 003X003000003.YRQ: REQ=Z\x1CTRN=3000003\x1CTRK=30003\x1CVDR=ZAP\x1C' \
    'stop-payments 003000003 returned to trading' 'stored 003000003 lodged 0'; do
  grep -qF -- "$line" "$dir/forced.txt" || { echo "forced stop: missing: $line"; fail=1; }
done
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive bill reference: ok"
