#!/bin/sh
# The Yespay driver (EftType 2) on till 3 through eftdrive, the Yespay program played by eftsim on the
# exchange folder: table 12 split 2 paid 12.34 with 5.00 cash back (the request's lines, the payment
# left pending, the output applied by the monitor: a payment of 17.34, no longer pending, the kept
# output's card number masked); a pending payment polled and deleted at the program.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
q() { "$query" --root "$site" --db BRENLODB81 "$1" > /dev/null; }
e() { "$eftdrive" --root "$site" --till 3 "$@"; }
. "$(dirname "$0")/check_lines.sh"
e settype > /dev/null
q "UPDATE CfgSys SET Master=3 WHERE Numb=1"
q "UPDATE CfgTills SET EftType=2, EftReq='YESPAY', EftCashBackEnable=1, EftCashBackMax=50 WHERE TillNo=3"
q "UPDATE PayMeths SET Eft=1, Cashback=1 WHERE PymNo=9"
mkdir -p "$site/YESPAY"

# The sale: the program takes the request and answers with its output block.
printf '%s\n' 'take INPUT003*.TXT' 'sleep 300' \
  'write OUTPUT003003000001.TXT 1=2\n2=9\n3=1\n4=AUTH7\n5=4111111111111111\n38=1734\n39=500\n99=0\n' > "$dir/sale.sim"
"$eftsim" folder "$site/YESPAY" --script "$dir/sale.sim" --limit 20000 > "$dir/sale.out" 2>&1 &
sim=$!
e pay --method 9 --amount 1234 --cashback 500 --table 12.2 serve 20 > "$dir/sale.txt" 2>&1
wait "$sim" || { echo "the program's script did not run to its end"; fail=1; }
check sale "$dir/sale.out $dir/sale.txt" \
  '< INPUT003003000001.TXT: 1=003000001\x0A2=9\x0A3=12.34\x0A4=5.00\x0A97=12.2\x0A99=0\x0A;sale 003000001 table 12.2;eftpos_do2 0;AfterPayment 1;payment 1 method 9 type 9 amount 1734 gratuity 0 cashback 500;stored loaded pending 0 closed 1'
kept=$(cat "$site"/DATA/LOG/EftFiles/OUTPUT003003000001_*.TXT 2>/dev/null)
echo "$kept" | grep -q '^5=\*\{12\}1111$' || { echo "the kept output does not mask the card number: $kept"; fail=1; }
grep -rq 4111111111111111 "$site/DATA/LOG" && { echo "a log keeps the full card number"; fail=1; }

# Table 14 left pending; the program answers a poll "in progress" (48) and a delete "deleted" (46).
printf 'take INPUT003*.TXT\n' > "$dir/lodge.sim"
"$eftsim" folder "$site/YESPAY" --script "$dir/lodge.sim" --limit 20000 > /dev/null 2>&1 &
sim=$!
e pay --method 9 --amount 800 --table 14 > "$dir/lodge.txt" 2>&1
wait "$sim"
check lodge "$dir/lodge.txt" 'sale 003000002 table 14.0;stored loaded pending 1'
printf '%s\n' 'take INPUT003*.TXT' 'write OUTPUT003003000002.TXT 2=0\n3=48\n99=0\n' > "$dir/poll.sim"
"$eftsim" folder "$site/YESPAY" --script "$dir/poll.sim" --limit 20000 > "$dir/poll.out" 2>&1 &
sim=$!
e --answer-wait 60000 poll 14 0 > "$dir/poll.txt" 2>&1
wait "$sim"
check poll "$dir/poll.out $dir/poll.txt" '< INPUT003003000002.TXT: 1=003000002\x0A2=40\x0A97=14\x0A99=0\x0A;poll 14.0 result 2 code 48;pending 1'
printf '%s\n' 'take INPUT003*.TXT' 'write OUTPUT003003000002.TXT 2=0\n3=46\n99=0\n' > "$dir/delete.sim"
"$eftsim" folder "$site/YESPAY" --script "$dir/delete.sim" --limit 20000 > "$dir/delete.out" 2>&1 &
sim=$!
e --answer-wait 60000 delete 14 0 > "$dir/delete.txt" 2>&1
wait "$sim"
check delete "$dir/delete.out $dir/delete.txt" '< INPUT003003000002.TXT: 1=003000002\x0A2=41\x0A97=14\x0A99=0\x0A;delete 14.0 result 0;pending 0 payments 0'

[ -f "$dir/failed" ] && fail=1
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive Yespay: ok"
