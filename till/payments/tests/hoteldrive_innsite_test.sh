#!/bin/sh
# The Innsite link between two tills of a site (roots S1 and S2, till 1 owning the line) and the hotel
# system played by hoteldrive pms on a socat pseudo-terminal pair: a 30-byte posting put by till 2 goes
# over till 1's line in its frame; a charge on till 2 is enquired, picked, signed and posted; a peer
# that refuses every send makes the dialog say "No response from PMS (1)" and the request goes.
LINK=innsite
. "$(dirname "$0")/hotel_line_support.sh"
hotel_tills 2 InnEnable=1 InnTill=1 InnPort=1
"$H" --root S1 --till 1 settings InnsiteSeqNo=37 > /dev/null
hotel_line
F='\x1c'
E=$(printf "$F%.0s" $(seq 17))

printf 'answer POSTED\n' > ack.txt
peer ack.txt
"$H" --root S1 --till 1 serve 60 > serve.out 2>&1 &
pids="$pids $!"
waitfor serve.out "serving till 1" || bad "till 1 does not serve"
printf '123456789012345678901234567890' > r30.txt
"$H" --root S2 --till 2 put r30.txt posting > put.txt 2>&1
grep -qx 'put 0' put.txt || bad "put: $(cat put.txt)"
waitfor pms.out "rx 01 21 25 20 3e 02 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 30 03" ||
  bad "the posting's frame: $(cat pms.out)"
grep -q ' 04$' pms.out || bad "the frame ends with EOT"

# A charge: the enquiry answered with two accounts, the first picked, the posting accepted.
printf '%s\n' "answer ${E} ${F}OK${F}101${F}SMITH${F}REF001${F}x${F}102${F}JONES${F}REF002${F}x" "answer ${E} ${F}POSTED" > chg.txt
peer chg.txt
sale=$("$H" --root S2 --till 2 sale 100:12.34 | sed -n 's/^sale //p')
printf '%s\n' 'row 1' 'text 101' done 'pick 0' 0 0 > ans.txt
"$H" --root S2 --till 2 --answers ans.txt charge "$sale" 4 > charge.txt 2>&1
for _ in $(seq 100); do [ "$(grep -c '^tx 01' pms.out)" -ge 2 ] && break; sleep 0.1; done
for line in 'box: Charge to account 101 ? Name SMITH' \
    'box: Posting transaction to PMS...awaiting response' 'result 0'; do
  grep -qxF -- "$line" charge.txt || bad "charge: missing $line"
done
[ "$(grep -c '^rx 01' pms.out)" -ge 2 ] || bad "the enquiry and the posting: $(cat pms.out)"
# Till 2's enquiry: terminal 2, mode 1, server 7, shift 0, table 0, type R, code 101.
grep -q '^rx 01 .* 1c 32 1c 32 1c 31 1c 37 1c 30 1c 30 1c 1c 1c 52 1c 31 30 31 1c' pms.out ||
  bad "the enquiry's fields: $(cat pms.out)"

# A peer that refuses every send: four sends, then the dialog's box; the request is gone.
printf 'nak\nnak\nnak\nnak\n' > nak.txt
peer nak.txt
sale=$("$H" --root S2 --till 2 sale 100:5.00 | sed -n 's/^sale //p')
printf '%s\n' 'row 1' 'text 101' done > ans.txt
"$H" --root S2 --till 2 --answers ans.txt charge "$sale" 4 > nak.out 2>&1
grep -qxF 'box: No response from PMS (1)' nak.out || bad "the refused request's box: $(cat nak.out)"
[ "$(grep -c '^tx nak' pms.out)" = 4 ] || bad "four sends refused: $(cat pms.out)"
ls S1/DATA/INNSITE | grep -q '\.IN1$' && bad "the refused request is still there"
grep -q 'Innsite:  tx failed' S1/DATA/LOG/CURRENT.TXT || bad "till 1 logs the failure"
[ $fail = 0 ] || { for f in *.out *.txt; do echo "== $f"; cat "$f"; done; exit 1; }
echo "hoteldrive Innsite: ok"
