#!/bin/sh
# The request-file card driver (EftType 3) through eftdrive against eftsim's folder: a swiped sale
# approved, confirmed and completed; a decline (and its cancel); a referral answered with a code keyed at the till. Each
# case checks the request lines the payment program took, the sale, and that no file the till keeps
# holds the card's number. Then till 3's first request and a response that is not the request's answer.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
"$eftdrive" --root "$site" settype > /dev/null
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftType=3, EftReq='EXCH' WHERE TillNo=1" > /dev/null
mkdir -p "$site/DATA/Till001"
printf '[KWNET]\r\nEFTAUTH=1\r\n' > "$site/DATA/Till001/Orvant.INI.referral"
response() {   # response SEQUENCE CODE TEXT: the payment program's line
  printf 'write RSP001.TXT RSP*0*20*T001*%06d******4111111111111111*2709*********VISA*M123***%s**AUTH7****%s\\n\n' "$1" "$2" "$3"
}
{ echo 'take REQ001.TXT'; response 1 8 APPROVED; echo 'take REQ001.TXT'; response 1 0 CONFIRMED
  echo 'take REQ001.TXT'; response 2 0 DONE; } > "$dir/approved.sim"
{ echo 'take REQ001.TXT'; response 3 7 'NOT AUTHORISED'; echo 'take REQ001.TXT'; } > "$dir/declined.sim"
{ echo 'take REQ001.TXT'; response 4 R 'CALL BANK'; echo 'take REQ001.TXT'; response 4 0 CONFIRMED
  echo 'take REQ001.TXT'; response 5 0 DONE; } > "$dir/referral.sim"
swipe='swipe 4111111111111111=27091010000'

# case | operator's entries after the swipe | lines the payment program took, then lines eftdrive printed
while IFS='|' read -r name input lines; do
  [ "$name" = referral ] && cp "$site/DATA/Till001/Orvant.INI.referral" "$site/DATA/Till001/Orvant.INI"
  { echo "$swipe"; echo "$input" | tr ';' '\n'; } > "$dir/$name.in"
  "$eftsim" folder "$site/EXCH" --script "$dir/$name.sim" --limit 20000 > "$dir/$name.out" 2>&1 &
  sim=$!
  "$eftdrive" --root "$site" --input "$dir/$name.in" --now 2026-12-18T10:00:00 pay --method 9 --amount 1250 \
    > "$dir/$name.txt" 2>&1
  wait "$sim"
  echo "$lines" | tr ';' '\n' | while read -r line; do
    grep -qF -- "$line" "$dir/$name.out" "$dir/$name.txt" || { echo "$name: missing: $line"; echo x >> "$dir/failed"; }
  done
done <<'CASES'
approved|button 0|< REQ001.TXT: 10*T001*000001*0*0*0*0*;4111111111111111=27091010000?\x00*1250*0*001000001 S  7 ALICE*\x0A;< REQ001.TXT: 15*T001*000001**\x0A;< REQ001.TXT: 11*T001*000002*0*0*0*;4111111111111111=27091010000?\x00*1250*0*001000001 S  7 ALICE*AUTH7*\x0A;| CARD TYPE : VISA;| AUTH CODE : AUTH7;eftpos_do2 0;AfterPayment 0;state paid and closed
declined||< REQ001.TXT: 10*T001*000003*0*0*0*0*;;screen ok: Decline.|(NOT AUTHORISED);< REQ001.TXT: 13*T001*000003;eftpos_do2 -22;state open
referral|key AB12;button 0|< REQ001.TXT: 10*T001*000004*;screen show: Authorisation required . Enter code;< REQ001.TXT: 12*T001*000004*AB12*\x0A;< REQ001.TXT: 11*T001*000005*;state paid and closed
CASES
[ -f "$dir/failed" ] && fail=1
# The payment program's folder is this user's only; what the till keeps shows the last four digits.
[ "$(stat -c %a "$site/EXCH")" = 700 ] || { echo "the exchange folder is open to others"; fail=1; }
if grep -rl 4111111111111111 "$site" --exclude-dir=EXCH --exclude='*.db' > "$dir/kept" 2>/dev/null; then
  echo "files holding the full number:"; cat "$dir/kept"; fail=1
fi
grep -q 'XXXXXXXXXXXX1111' "$site/EXCH/REQ001.CPY" || { echo "the kept copy has no masked number"; fail=1; }
"$eftsim" --help | grep -q "eftsim folder DIR" || { echo "eftsim help"; fail=1; }

# Till 3 of a site without a sequence file: the first request is number 1 and the file then holds 2; a
# response whose third field is not the request's kind answer is refused as a response error.
s3="$dir/site3"
"$eftdrive" --root "$s3" --till 3 settype > /dev/null
"$query" --root "$s3" --db BRENLODB81 "UPDATE CfgTills SET EftType=3, EftReq='EXCH' WHERE TillNo=3" > /dev/null
"$query" --root "$s3" --db BRENLODB81 "UPDATE Servers SET Name='Alice' WHERE SrvNo=7" > /dev/null
rm -f "$s3/EFTSEQ.TXT"
{ echo 'take REQ003.TXT'
  echo 'write RSP003.TXT RSP*0*21*T003*000001******4111111111111111*2709*********VISA*M123***8**AUTH7****APPROVED\n'
  echo 'take REQ003.TXT'; } > "$dir/till3.sim"
"$eftsim" folder "$s3/EXCH" --script "$dir/till3.sim" --limit 20000 > "$dir/till3.out" 2>&1 &
sim=$!
echo "$swipe" > "$dir/till3.in"
"$eftdrive" --root "$s3" --till 3 --input "$dir/till3.in" pay --method 9 --amount 1250 > "$dir/till3.txt" 2>&1
wait "$sim"
grep -qE '^< REQ003\.TXT: 10\*T003\*000001\*0\*0\*0\*0\*;4111111111111111=27091010000\?.*\*1250\*0\*003[0-9]{6} S  7 Alice\*\\x0A$' \
  "$dir/till3.out" || { echo "till 3: the first request"; fail=1; }
[ "$(cat "$s3/EFTSEQ.TXT")" = 2 ] || { echo "till 3: EFTSEQ.TXT holds $(cat "$s3/EFTSEQ.TXT")"; fail=1; }
grep -q 'EFT response access failed (-100)' "$s3/DATA/LOG/CURRENT.TXT" || { echo "till 3: no response error logged"; fail=1; }
grep -q 'state open' "$dir/till3.txt" || { echo "till 3: the refused response paid the sale"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive request file: ok"
