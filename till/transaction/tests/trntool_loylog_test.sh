#!/bin/sh
# trntool's loyalty log of a sale with a card and a 10% subtotal promotion: the discount line carries the
# promotion's percentage in hundredths (1000), read from the promotions the tool loads as the till does.
set -e
trntool="$1"; query="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
q() { "$query" --root "$root" --db BRENLODB81 "$1" >/dev/null; }
"$trntool" --root "$root" --till 1 dump 001000001 >/dev/null 2>&1 || true   # makes the site
q "INSERT INTO CfgSys (Numb, Vatr, LoyLogType) VALUES (1, '', 2)"
q "INSERT INTO PayMeths (PymNo, Name, PaymentType) VALUES (1, 'Cash', 0)"
q "INSERT INTO Products (PLU, Description, Dept, VAT, Price1, PriceType) VALUES (123, 'Fish', 4, 'A', 5.20, 2)"
q "INSERT INTO Promos (PromNo, Type, pcValue, Description) VALUES (9, 0, 10, 'Ten off')"
trn="$("$trntool" --root "$root" --till 1 begin 0 7)"
"$trntool" --root "$root" sell "$trn" 123 >/dev/null
"$trntool" --root "$root" promo "$trn" 9 >/dev/null
"$trntool" --root "$root" card "$trn" LOY9 1 >/dev/null
"$trntool" --root "$root" loylog "$trn" "$root/loy.txt" >/dev/null
grep -q '^\$[SL]DISC,LOY9,-52,D,1000' "$root/loy.txt" || { cat "$root/loy.txt"; exit 1; }
echo "trntool loylog: 1 passed, 0 failed"
