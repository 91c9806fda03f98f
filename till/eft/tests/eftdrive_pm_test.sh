#!/bin/sh
# The payment-manager driver (EftType 30) through eftdrive on two till processes: till 1 the bill
# manager (its link thread and command 110), till 2 another till; the payment manager played by eftsim
# (tcp on 29000 for what the till sends, connect to 29010 for what it asks and reports). A payment
# keyed at the till is refused; the PM's bill request lodges table 12.1, its reply makes the bill
# pending, its report pays it with a tip and closes it, and till 2 reads the job's states through
# command 110; a stranger's bill request is refused; till 2 cancels table 11's lodged bill at the PM
# (command 110's cancel, then its status until the PM's -99 comes).
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
# The link listens on fixed ports of the bill manager's address: an address of this run's own.
net="127.$(( ($$ >> 8) % 64 + 64 )).$(( $$ % 256 ))"
bm="$net.81"
other="$net.82"
e() { "$eftdrive" --root "$site" "$@"; }
sql() { "$query" --root "$site" --db BRENLODB81 "$1" > /dev/null; }
e settype > /dev/null
sql "INSERT INTO CfgTills (TillNo, EftType) VALUES (2, 30)"
sql "UPDATE CfgTills SET EftType=30, EftBillManagerTill=1 WHERE TillNo IN (1, 2)"
printf '1 %s\r\n2 %s\r\n' "$bm" "$other" > "$site/NetMap.TXT"
"$(dirname "$0")/../../../scripts/sitekey" "$dir/SITEKEY" "$site" 1 2   # the site key with the map
. "$(dirname "$0")/check_lines.sh"
# status TRNNO STATE [gone]: till 2 asks until the job has the state (at most 5 s); with "gone" a job
# already forgotten passes too (the link forgets a job within a second of its bill closing, which may
# fall between two asks).
status() {
  for _ in $(seq 50); do
    e --till 2 pmstatus "$1" > "$dir/status.txt" 2>&1
    grep -q "state $2 " "$dir/status.txt" && return 0
    [ "${3:-}" = gone ] && grep -q "Job not present" "$dir/status.txt" && return 0
    sleep 0.1
  done
  echo "job $1 never reached state $2:"; cat "$dir/status.txt"; echo x >> "$dir/failed"
}

# Card keyed at the till: refused; tables 12.1 and 11 are left open for the PM.
e pay --method 9 --amount 2550 --table 12.1 > "$dir/pay.txt" 2>&1
check pay "$dir/pay.txt" 'sale 001000001 table 12.1;ok: With Payment Manager you must start payment from the PED!;eftpos_do2 7767;state open'
e pay --method 9 --amount 1000 --table 11 > /dev/null 2>&1

printf '%s\n' recv 'send 0\n' close recv 'send 0\n' close recvtext 'send -99\n' close > "$dir/pm.sim"
"$eftsim" tcp "$bm:29000" --script "$dir/pm.sim" --limit 20000 > "$dir/pm.out" 2>&1 &
pm=$!
"$eftdrive" --root "$site" serve 60 > "$dir/serve.txt" 2>&1 &   # not through e: the TERM below is for eftdrive
serve=$!
for _ in $(seq 100); do grep -q '^payment-manager' "$dir/serve.txt" 2>/dev/null && break; sleep 0.1; done
check serve "$dir/serve.txt" "payment-manager link $bm ports 25000 29010 29020 29030"
connect() {   # connect NAME TEXT: the PM's message on port 29010
  printf 'send %s\\n\nclose\n' "$2" > "$dir/$1.sim"
  "$eftsim" connect "$bm:29010" --from "$bm" --script "$dir/$1.sim" --limit 5000 > "$dir/$1.out" 2>&1
}
connect bill 'CLOSEBILL,x,12.1,,'
status 001000001 3
check lodge "$dir/pm.out $dir/status.txt" '< B,,01,0000,,,,,,,25.50,0.00,,,,,,,,,,,12.1,,;> 0\n;pmstatus 001000001 state 3 previous 2 result 0'
connect report '0,1,25.50,0.00,2.00,,,,,,,,,,,AUTH1,,OK,,,0,12.1'
status 001000001 5 gone
grep -q "Job not present" "$dir/status.txt" ||
  check paid "$dir/status.txt" 'pmstatus 001000001 state 5 previous 3 result 0 answered 0 table 12.1 text "OK"'

# A bill request from another address is refused.
printf 'send CLOSEBILL,x,11,,\\n\nclose\n' > "$dir/stranger.sim"
"$eftsim" connect "$bm:29010" --from "$other" --script "$dir/stranger.sim" --limit 5000 > /dev/null 2>&1
# Table 11 lodged, then cancelled from till 2 (Yes to the question): the PM answers -99.
connect bill11 'CLOSEBILL,x,11,,'
status 001000002 3
printf 'button 0\n' > "$dir/cancel.in"
e --till 2 --input "$dir/cancel.in" pending 11 0 > "$dir/cancel.txt" 2>&1
check cancel "$dir/cancel.txt" 'This transaction has been submitted for payment|Cancel payment?| -> yes;show: Please wait...;PendingPaymentQuery 1 (open)'
status 001000002 17
wait "$pm"
check pm "$dir/pm.out" '< CANCELBILL,11;> -99\n'

e --till 2 pmstatus 001000009 > "$dir/none.txt" 2>&1
check none "$dir/none.txt" 'pmstatus 001000009: Job not present (0)'
kill -TERM "$serve"
wait "$serve"
check served "$dir/serve.txt" 'served the payment manager'
log="$site/DATA/LOG/CURRENT.TXT"
check log "$log" "CYQEftVerifonePMSock::OnAccept refused $other: not the payment manager's address;CYQEftVerifonePMThread::ProcessRxMsg: payment 2750 (gratuity 200) added to 12.1, closed"
check pmlog "$site/DATA/LOG/EftFiles/EftCurrent.TXT" '****************************** Starting;*Send[29000] Sent to PM: B,,01,0000;*OnReceive[29010] OK cnt='

[ -f "$dir/failed" ] && fail=1
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive payment manager: ok"
