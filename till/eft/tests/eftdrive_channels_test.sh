#!/bin/sh
# The file-exchange driver with channels (EftType 4) through eftdrive against eftsim's folder: a swiped
# sale (an interim result before its final one), confirmed; a decline; a result asking for an authorisation code; the end
# of day's request and command file. Each case checks the files the payment program took, the sale and
# the till's channel file afterwards.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
"$eftdrive" --root "$site" settype > /dev/null
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgTills SET EftType=4, EftReq='EXCH', EftAccountAN='AC1' WHERE TillNo=1" > /dev/null
result() { printf 'write T0000000.out %s,%s,,,,0927,,,,M123,TID1,VISA,,%s,AUTH1,,%s\\n\n' "$@"; }
{ echo 'take T0000000.in'; result 0 0 0 'Card read'; echo 'sleep 300'; result 0 1 77 'APPROVED, THANK YOU'
  echo 'take T0000000.cnf'; result 0 1 77 CONFIRMED; } > "$dir/approved.sim"
{ echo 'take T0000000.in'; result 5 1 78 DECLINED; } > "$dir/declined.sim"
{ echo 'take T0000000.in'; result 2 1 79 'CALL AUTH CENTRE'; echo 'take T0000000.cnf'; result 0 1 79 CONFIRMED; } \
  > "$dir/referral.sim"

# case | operator's entries after the swipe | what the payment program took and eftdrive printed
while IFS='|' read -r name input lines; do
  { echo 'swipe 4111111111111111=27091010000'; echo "$input" | tr ';' '\n'; } > "$dir/$name.in"
  "$eftsim" folder "$site/EXCH" --script "$dir/$name.sim" --limit 20000 > "$dir/$name.out" 2>&1 &
  sim=$!
  "$eftdrive" --root "$site" --input "$dir/$name.in" pay --method 9 --amount 1250 > "$dir/$name.txt" 2>&1
  wait "$sim"
  echo "$lines" | tr ';' '\n' | while read -r line; do
    grep -qF -- "$line" "$dir/$name.out" "$dir/$name.txt" || { echo "$name: missing: $line"; echo x >> "$dir/failed"; }
  done
  [ "$(cat "$site/EXCH/POS/G0001.OCC")" = 0000000000 ] || { echo "$name: channel left in use"; echo x >> "$dir/failed"; }
done <<'CASES'
approved|button 0|< T0000000.in: T,AC1,01,0000,,;4111111111111111=27091010000?0,,,,,12.50,,,,,,,,,,,,001000001 S  7 ALICE\x0A;< T0000000.cnf: 1,AUTH1,0077,\x0A;| AUTH CODE : AUTH1;state paid and closed
declined||< T0000000.in: T,AC1,01,0000,;screen ok: DECLINED;eftpos_do2 -22;state open
referral|key AB12;button 0|screen show: Authorisation required . Enter code;< T0000000.cnf: 1,AB12,0079,\x0A;state paid and closed
CASES
[ -f "$dir/failed" ] && fail=1

# The end of day: "EOD" asks for it by EOD.req; a command file's path hands the file over as WTICmd.txt.
cp "$(dirname "$0")/../../../scripts/demo-site/OrvoldSYS.TXT" "$site/DATA/"
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgSys SET EftEOD='eod', EftAccountAN='AC1' WHERE Numb=1" > /dev/null
"$eftdrive" --root "$site" eod > "$dir/eod.txt" 2>&1 || { echo "eod refused"; fail=1; }
[ "$(cat "$site/EXCH/EOD.req" 2>/dev/null)" = "AC1" ] || { echo "EOD.req: $(cat "$site/EXCH/EOD.req" 2>&1)"; fail=1; }
grep -q "Card terminal end of day requested" "$dir/eod.txt" || { echo "eod: no log line"; fail=1; }
printf 'SETTLE\r\n' > "$site/EODCMD.TXT"
"$query" --root "$site" --db BRENLODB81 "UPDATE CfgSys SET EftEOD='EODCMD.TXT' WHERE Numb=1" > /dev/null
"$eftdrive" --root "$site" eod > "$dir/eodcmd.txt" 2>&1 || { echo "eod with a command file refused"; fail=1; }
cmp -s "$site/EODCMD.TXT" "$site/EXCH/WTICmd.txt" || { echo "WTICmd.txt is not the command file"; fail=1; }
grep -q "command file EODCMD.TXT handed to the payment program" "$dir/eodcmd.txt" || { echo "eod: no copy line"; fail=1; }
[ "$(stat -c %a "$site/EXCH/POS")" = 700 ] || { echo "the channel folder is open to others"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive channels: ok"
