#!/bin/sh
# The Micros link between two tills of a site (roots S1 and S7, till 1 owning the line, MFID HOTEL) and
# the hotel system played by hoteldrive pms on a socat pseudo-terminal pair: a charge on till 7 is
# enquired (its frame byte for byte), picked, signed and posted (a 199-character record); the answers
# "not unique" and "refused" give their boxes and results; a completed sale's other payment is posted.
LINK=micros
. "$(dirname "$0")/hotel_line_support.sh"
hotel_tills 7 MFEnable=1 MFTill=1 MFPort=1 MFID=HOTEL
hotel_line 'MFTMO=5\r\n'
# charge ANSWERS...: a bill of 12.34 on till 7 paid with the room method, its output in charge.out.
charge() {
  sale=$("$H" --root S7 --till 7 sale 100:12.34 | sed -n 's/^sale //p')
  printf '%s\n' "$@" > ans.txt
  "$H" --root S7 --till 7 --answers ans.txt charge "$sale" 4 > charge.out 2>&1
}
# Answers: two lines of 16 characters after the two of the enquiry, then the posting's record (blanks
# at the end as \x20, which a script line would lose).
B='\x20\x20\x20\x20'
printf '%s\n' "answer   101 SMITH J     102 JONES A$B$B" "answer  2POSTED   $B$B\x20" \
  "answer   101 SMITH J$B\x20" "answer  2?NOT UNIQUE$B\x20" \
  "answer   101 SMITH J$B\x20" "answer  2/REFUSED$B$B" > pms.txt
peer pms.txt
"$H" --root S1 --till 1 serve 90 > serve.out 2>&1 &
pids="$pids $!"
waitfor serve.out "serving till 1: Micros link on" || bad "till 1 does not serve: $(cat serve.out)"

charge 'row 1' 'text 101' done 'pick 0' 0 0
for line in 'box: Charge to Account 101 SMITH J?' \
    'box: Posting transaction to PMS...awaiting response' 'result 0'; do
  grep -qxF -- "$line" charge.out || bad "charge: missing $line"
done
# The enquiry of account 101 by server 7: SOH, 07HOTEL and eleven blanks, STX, the 23 bytes, ETX, 0682, EOT.
grep -qx 'rx 01 30 37 48 4f 54 45 4c 20 20 20 20 20 20 20 20 20 20 20 02 20 31 20 31 30 31 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 37 03 30 36 38 32 04' pms.out ||
  bad "the enquiry's frame: $(cat pms.out)"
# The posting: 199 characters of data, the bill of 12.34 as "     12.34".
posting=$(grep '^rx 01' pms.out | sed -n 2p)
[ "$(echo "$posting" | wc -w)" = $(( 1 + 1 + 18 + 1 + 199 + 1 + 4 + 1 )) ] || bad "the posting's length: $posting"
echo "$posting" | grep -q ' 20 20 20 20 20 31 32 2e 33 34 ' || bad "the posting's 12.34: $posting"

charge 'row 1' 'text 101' done 'pick 0' 0 0
grep -qxF 'box: Not unique. Could not post.' charge.out || bad "not unique: $(cat charge.out)"
grep -qx 'result 113' charge.out || bad "not unique's result: $(cat charge.out)"
charge 'row 1' 'text 101' done 'pick 0' 0 0
grep -qxF 'box: REFUSED' charge.out || bad "refused: $(cat charge.out)"
grep -qx 'result 200' charge.out || bad "refused's result: $(cat charge.out)"

# A peer that refuses every send: three sends, then the dialog's box; the request is gone.
printf 'nak\nnak\nnak\n' > nak.txt
peer nak.txt
charge 'row 1' 'text 101' done
grep -qxF 'box: No response from PMS (-1)' charge.out || bad "the refused request's box: $(cat charge.out)"
[ "$(grep -c '^tx nak' pms.out)" = 3 ] || bad "three sends refused: $(cat pms.out)"
ls S1/DATA/MICROS | grep -q '\.IN1$' && bad "the refused request is still there"
grep -q 'Micros:  tx failed' S1/DATA/LOG/CURRENT.TXT || bad "till 1 logs the failure"
[ $fail = 0 ] || { for f in *.out *.txt; do echo "== $f"; cat "$f"; done; exit 1; }
echo "hoteldrive Micros: ok"
