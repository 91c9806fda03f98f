#!/bin/sh
# The terminal-library driver (EftType 20) through eftdrive on till 3, its terminal played by eftsim on
# the terminal library's folder and a pay-at-table terminal by eftsim connect: a sale of 12.34 paid at
# the terminal (the 32-byte request, the answer's code, amount and tip), a type-9 key refused at the bar
# and lodging table 12, the pending-payment dialogue on it, the table listed, locked and paid over the
# pay-at-table link (closed), and the end of day's steps.
set -u
eftdrive="$1"
eftsim="$2"
query="$3"
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
fail=0
site="$dir/site"
term="$dir/terminal"
mkdir -p "$term"
# An address of this run's own beside the fixed port, so that runs side by side do not meet.
addr="127.3.$(( ($$ >> 8) % 256 )).$(( $$ % 256 ))"
e() { CONCERTSIM_DIR="$term" "$eftdrive" --root "$site" --till 3 "$@"; }
sql() { "$query" --root "$site" --db BRENLODB81 "$1" > /dev/null; }
e settype > /dev/null
sql "UPDATE CfgSys SET Master=3 WHERE Numb=1"
sql "UPDATE CfgTills SET EftType=20, EFTTerminalComPort=4 WHERE TillNo=3"
sql "INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (2, 'Terminal', 2, 0, 0, 0)"
printf '3 %s\r\n' "$addr" > "$site/NetMap.TXT"
mkdir -p "$site/DATA/Till003"
printf '[KWNET]\r\nEFTSAVEFILES=1\r\nEODLOGLEVEL=1\r\nING_PORT=18101\r\n' > "$site/DATA/Till003/Orvant.INI"
. "$(dirname "$0")/check_lines.sh"

# A sale paid at the terminal.
{ echo 'take REQ0001.BIN'; echo 'write ANS0001.BIN 0000          C06123456M041234Y03150\x00'; } > "$dir/sale.sim"
"$eftsim" folder "$term" --script "$dir/sale.sim" --limit 20000 > "$dir/sale.out" 2>&1 &
sim=$!
e pay --method 2 --amount 1234 > "$dir/sale.txt" 2>&1
wait "$sim"
check sale "$dir/sale.out $dir/sale.txt" \
  '< REQ0001.BIN: 03\x0000001234\x00100826\x00ID00300000100;sale 003000001;eftpos_do2 0;AfterPayment 0;payment 1 method 2 type 2 amount 1234 gratuity 150;auth "123456"'
[ "$(cat "$term/START.TXT")" = "4 9600 7 2 0 0" ] || { echo "the port was not opened as it stands"; fail=1; }

# A refund of 5.00: the request with the refund digit; the terminal's amount paid back, the refund closed.
{ echo 'take REQ0001.BIN'; echo 'write ANS0001.BIN 0000          C04R500M040500\x00'; } > "$dir/refund.sim"
"$eftsim" folder "$term" --script "$dir/refund.sim" --limit 20000 > "$dir/refund.out" 2>&1 &
sim=$!
e refund --method 2 --amount 500 --table 20 > "$dir/refund.txt" 2>&1
wait "$sim"
check refund "$dir/refund.out $dir/refund.txt" '< REQ0001.BIN: 03\x0000000500\x00101826\x00ID0030000;eftpos_do2 0;auth "R500";payment 1 method 2 type 2 amount -500 gratuity 0;state paid and closed'

# The card key of type 9: refused at the bar, a table lodged for pay-at-table.
e pay --method 9 --amount 2550 > "$dir/bar.txt" 2>&1
check bar "$dir/bar.txt" 'ok: Payment method not allowed at bar!;eftpos_do2 -457'
e pay --method 9 --amount 2550 --table 12 > "$dir/lodge.txt" 2>&1
check lodge "$dir/lodge.txt" 'sale 0030000;eftpos_do2 0;AfterPayment 1'
printf 'button 0\n' > "$dir/pending.in"
CONCERTSIM_DIR="$term" "$eftdrive" --root "$site" --till 3 --input "$dir/pending.in" pending 12 0 > "$dir/pending.txt" 2>&1
check pending "$dir/pending.txt" 'This transaction has a payment pending.|Proceed?|Suggested action: NO -> yes;ok: Authorization failed;PendingPaymentQuery 0'

# The pay-at-table terminal lists, locks and pays table 12.
e serve 30 > "$dir/serve.txt" 2>&1 &
serve=$!
for _ in $(seq 100); do grep -q '^pay-at-table' "$dir/serve.txt" 2>/dev/null && break; sleep 0.1; done
# Table requests: eleven zeros, the function, four characters and the argument in ten places.
request() { printf 'sendframe 00000000000%s0000%-10s\n' "$1" "$2"; }
{ request 4 ' '; echo recvframe; request 1 12.0; echo recvframe; request 3 ''; echo recvframe
  printf 'sendframe 000000000000%-68s\n' M042550C04AB12; echo recvframe; echo close; } > "$dir/table.sim"
"$eftsim" connect "$addr:18101" --script "$dir/table.sim" --limit 20000 > "$dir/table.out" 2>&1
wait "$serve"
check table "$dir/table.out $dir/serve.txt" \
  "pay-at-table $addr:18101;connected;<TABLE>12</TABLE>;< 00000002550" "0826CONF_OK   ;<EPOS_RECEIPT>\x0A<DT>\x0A<LN LEN=;< 000000000000826CONF_OK   ;served: 1 terminal connection(s)"
log="$site/DATA/LOG/CURRENT.TXT"
check closed "$log" "CYQEftIngPaTSock::OnAccept new terminal address 127.0.0.1;CYQEftIngPaTSock::ProcessTxnOutcome payment 2550 (gratuity 0) added to 12.0, closed"
check xlog "$site/DATA/LOG/EftFiles/EftCurrent003.TXT" '[00] RX 000000000004000;[00] TX <?xml;[00] CLOSE 0'

# The end of day at the terminal, its steps logged.
{ echo 'take REQ0001.BIN'; echo 'write ANS0001.BIN 0000\x00'; } > "$dir/eod.sim"
"$eftsim" folder "$term" --script "$dir/eod.sim" --limit 20000 > "$dir/eod.out" 2>&1 &
sim=$!
e eod > "$dir/eod.txt" 2>&1
wait "$sim"
check eod "$dir/eod.out $dir/eod.txt" '< REQ0001.BIN: 03\x0000000000\x00100826\x00EOD0000000\x0000;CYQEftIngenico1::EOD @10;CYQEftIngenico1::EOD @30;CYQEftIngenico1::EOD @40;CYQEftIngenico1::EOD @50;eod 0'

[ -f "$dir/failed" ] && fail=1
[ $fail = 0 ] || { for f in "$dir"/*.txt "$dir"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
echo "eftdrive terminal library and pay-at-table: ok"
