#!/bin/sh
# The serial card terminal (EftType 7) through eftdrive, on a pseudo-terminal pair made by socat: the
# till's side is its port 1 (COMPORT1), eftsim plays the terminal on the other. A sale of 20.00 with
# 5.00 cash back approved with a tip of 1.50 (the bytes each side saw, the payment with its tip); then a
# terminal that never answers: ENQ repeated three times, then given up.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
command -v socat > /dev/null || { echo "socat is not installed (scripts/packages.sh)"; exit 1; }
dir=$(mktemp -d)
socat=""
trap '[ -z "$socat" ] || kill "$socat" 2>/dev/null; rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
q() { "$query" --root "$site" --db BRENLODB81 "$1" > /dev/null; }
"$eftdrive" --root "$site" settype > /dev/null
q "UPDATE CfgTills SET EftType=7, EftCashBackEnable=1, EftCashBackMax=50 WHERE TillNo=1"
q "UPDATE CfgSys SET EftPort=1 WHERE Numb=1"
q "UPDATE PayMeths SET Eft=1, Cashback=1 WHERE PymNo=9"
socat -d -d pty,raw,echo=0,link="$dir/T" pty,raw,echo=0,link="$dir/P" 2> "$dir/socat.log" &
socat=$!
for _ in $(seq 100); do [ -e "$dir/T" ] && [ -e "$dir/P" ] && break; sleep 0.1; done
mkdir -p "$site/DATA/Till001"
printf '[KWNET]\r\nCOMPORT1=%s\r\n' "$dir/T" > "$site/DATA/Till001/Orvant.INI"

printf '%s\n' recvhex 'sendhex 06' recvhex 'sendhex 06' 'sendhex 02 30 1c 31 35 30 1c 41 50 50 52 4f 56 45 44 03' \
  recvhex 'sendhex 04' > "$dir/approve.sim"
"$eftsim" serial "$dir/P" --script "$dir/approve.sim" --limit 20000 > "$dir/approve.out" 2>&1 &
sim=$!
"$eftdrive" --root "$site" pay --method 9 --amount 2000 --cashback 500 > "$dir/approve.txt" 2>&1
wait "$sim" || { echo "the terminal's script did not run to its end"; fail=1; }
for line in '< 05' '> 06' '< 02 30 32 1c 32 30 30 30 1c 35 30 30 03' '> 02 30 1c 31 35 30 1c 41 50 50 52 4f 56 45 44 03' \
    '< 06' '> 04'; do
  grep -qxF -- "$line" "$dir/approve.out" || { echo "the terminal missed: $line"; fail=1; }
done
for line in 'AfterPayment 0' 'tender 9 20.00 taken' 'payment 1 method 9 type 9 amount 2650 cashback 500 card  gratuity 150' \
    'state paid and closed'; do
  grep -qF -- "$line" "$dir/approve.txt" || { echo "approved: missing: $line"; fail=1; }
done

# A terminal that never answers: the sale fails after the fourth wait for the ACK of its ENQ.
start=$(date +%s)
"$eftdrive" --root "$site" pay --method 9 --amount 1000 > "$dir/silent.txt" 2>&1
took=$(( $(date +%s) - start ))
[ "$(grep -c 'DVEftVF01: repeating ENQ' "$site/DATA/LOG/CURRENT.TXT")" = 3 ] || { echo "not three repeats of ENQ"; fail=1; }
grep -q 'DVEftVF01: no response to ENQ' "$site/DATA/LOG/CURRENT.TXT" || { echo "no response not logged"; fail=1; }
[ "$took" -ge 12 ] || { echo "given up after $took s, before the fourth time-out"; fail=1; }
grep -q 'state open' "$dir/silent.txt" || { echo "the unanswered sale was paid"; fail=1; }
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive serial terminal: ok"
