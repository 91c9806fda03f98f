#!/bin/sh
# The request-file card driver (EftType 3) through eftdrive against eftsim's folder: a swiped sale
# approved, confirmed and completed; a decline (and its cancel); a referral answered with a code keyed at the till. Each
# case checks the request lines the payment program took, the sale, and that no file the till keeps
# holds the card's number.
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
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive request file: ok"
