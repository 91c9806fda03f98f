#!/bin/sh
# A sale end to end: with the export on at version 3 into S\out, trntool sells PLU 123 (dept 4, 2.50,
# VAT A) on till 1 for server 7 as sale 001000005 and pays 2.50 cash; the spooler run of prtdrive then
# writes S/out/01000005.001 with its three records, each line ended CR LF. Then at version 34, with no day
# started, exchdrive's no-sale at --now carries that moment as its date and as its trading date.
set -e
trntool="$1"; prtdrive="$2"; query="$3"; exchdrive="$4"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
q() { "$query" --root "$root" --db BRENLODB81 "$1" >/dev/null; }
"$trntool" --root "$root" --till 1 dump 001000001 >/dev/null 2>&1 || true   # makes the site
q "INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRspVers, CashRsp) VALUES (1, '', 1, 0, 'S\\out')"
q "INSERT INTO PayMeths (PymNo, Name, PaymentType) VALUES (1, 'Cash', 0)"
q "INSERT INTO Products (PLU, Description, Dept, VAT, Price1, PriceType) VALUES (123, 'Fish', 4, 'A', 2.50, 2)"
for n in 1 2 3 4; do "$trntool" --root "$root" cancel "$("$trntool" --root "$root" --till 1 begin 0 7)" >/dev/null; done
trn="$("$trntool" --root "$root" --till 1 begin 0 7)"
[ "$trn" = 001000005 ]
"$trntool" --root "$root" sell "$trn" 123 >/dev/null
"$trntool" --root "$root" pay "$trn" 1 2.50 | grep -q settled
"$prtdrive" --root "$root" spool 10 | grep -q "^0 jobs waiting"
file="$root/S/out/01000005.001"
stamp="$(head -1 "$file" | cut -d, -f8,9)"
printf '$TRAN,001000005,0,1,0,1,250,%s,7\r\n$PAYM,1,Cash,250,250,0\r\n$ITEM,00000123,4,1,0,250,A,,\r\n' "$stamp" | cmp -s - "$file"
echo "$stamp" | grep -Eq '^[0-9]{2}/[0-9]{2}/[0-9]{2},[0-9]{2}:[0-9]{2}:[0-9]{2}$'

q "UPDATE CfgSys SET CashRspVers = 34"
n="$("$exchdrive" --root "$root" --now 2024-01-05T14:30:00 cashrsp-nosale 7 29 Change | sed -n 's/^no-sale //p')"
[ -n "$n" ]
"$prtdrive" --root "$root" spool 10 | grep -q "^0 jobs waiting"
nosale="$(find "$root/S/out" -type f ! -name 01000005.001 | head -1)"
grep -q "^\$NOSALE,$n,05/01/24,14:30:00,7,05/01/24,29,'Change'" "$nosale" || { cat "$nosale"; exit 1; }
echo "cashrsp sale: 2 passed, 0 failed"
