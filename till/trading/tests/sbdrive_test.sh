#!/usr/bin/env bash
# The sports booking program beside a demo till, through sbdrive: an order rung up as a booking sale and
# its result handed back when paid or voided, a faulty order refused whole, the product import with the
# export command's exit codes, the program started by extended function 70 on the till (tillscript).
# Arguments: sbdrive, BrenloQuery, tillscript.
set -euo pipefail
sbdrive="$1" query="$2" tillscript="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
site="$work/site" stub="$work/stub"
mkdir -p "$stub"
fail() { echo "FAIL: $*"; exit 1; }
expect() {   # expect TEXT OUTPUT...
  local want="$1"; shift
  grep -qF -- "$want" <<<"$*" || fail "expected \"$want\" in: $*"
}
# The program's three commands: each writes its arguments beside it; the export writes the product
# file named in $stub/products (if any) into its area and exits with the code in $stub/exit.
cat >"$stub/book.sh" <<EOF
#!/bin/sh
exec >/dev/null 2>&1 </dev/null
echo "\$@" > "$stub/book.args"
sleep 20
EOF
cat >"$stub/result.sh" <<EOF
#!/bin/sh
echo "\$@" > "$stub/result.args"
EOF
cat >"$stub/export.sh" <<EOF
#!/bin/sh
echo "\$@" > "$stub/export.args"
[ -f "$stub/products" ] && cp "$stub/products" "\$1/Products.xml"
exit \$(cat "$stub/exit")
EOF
chmod 755 "$stub"/*.sh
settings=("setting SB_ON 1" "setting SB_FILEAREA1 $work/area1" "setting SB_FILEAREA2 $work/area2"
  "setting SB_FILEAREA3 $work/area3" "setting SB_EXE1 $stub/book.sh" "setting SB_EXE2 $stub/result.sh"
  "setting SB_EXE3 $stub/export.sh" "setting SB_TEMPLATEPLU 1001" "setting SB_SAVE 1")
printf '%s\n' "${settings[@]}" | "$tillscript" --root "$site" --new >/dev/null
printf '%s\n' "${settings[@]}" | "$tillscript" --root "$site" --till 2 >/dev/null
sb() { "$sbdrive" --root "$site" "$@" 2>&1; }
products() { "$query" --root "$site" --db BRENLODB81 "SELECT COUNT(*) FROM Products"; }

order() {   # order ID ITEMS...: the order file of area 1
  { echo '<?xml version="1.0"?>'
    echo "<PexonPOSTransfer><Booking><OrderId>$1</OrderId><UserId>7</UserId>"
    shift
    printf '%s\n' "$@"
    echo '</Booking><AdditionalInformation><xml><Order><User><Name>Ann Lee</Name></User></Order></xml>'
    echo '</AdditionalInformation></PexonPOSTransfer>'; } >"$work/area1/OrderData.Xml"
}
court='<Item><PLUID>9001</PLUID><Desc>Court 1</Desc><DeptID>3</DeptID><UnitPrice>1250</UnitPrice><Qty>1</Qty><Price>1250</Price><VAT>1</VAT><Date>Sat 10:00</Date></Item>'

# An order of one item with a date: waiting, rung up as two lines, marked, its file gone; paid: the
# result says 1 and the value, and the result command had area 2.
mkdir -p "$work/area1"
order 4711 "$court"
expect "order waiting" "$(sb probe)"
out="$(sb post)"
expect "items 2" "$out"
trn="$(sed -n 's/^tran \([0-9]*\) items.*/\1/p' <<<"$out")"
[ ! -e "$work/area1/OrderData.Xml" ] || fail "the posted order's file is still there"
expect "booking 1 order 4711 user 7 name Ann Lee" "$(sb sale "$trn")"
expect "Court 1|3" "$("$query" --root "$site" --db BRENLODB81 "SELECT Description, Dept FROM Products WHERE PLU=9001")"
sb pay "$trn" 1 >/dev/null
result="$(cat "$work/area2/ReturnedOrderData.Xml")"
expect "<Result>1</Result>" "$result"
expect "<TransactionValue>12.50</TransactionValue>" "$result"
expect "<ReceiptNumber>$trn</ReceiptNumber>" "$result"
for i in 1 2 3 4 5 6 7 8 9 10; do [ -f "$stub/result.args" ] && break; sleep 0.2; done
expect "$work/area2" "$(cat "$stub/result.args")"
ls "$work/area1/Save" | grep -q '^ORDER[0-9]\{14\}_1\.xml$' || fail "no ORDER copy"
ls "$work/area2/Save" | grep -q '^RESULT[0-9]\{14\}_1\.xml$' || fail "no RESULT copy"

# Voided instead: result 0 and no value, kept as a RESULT copy too.
order 4712 "${court/9001/9002}"
trn="$(sb post | sed -n 's/^tran \([0-9]*\) items.*/\1/p')"
[ -n "$trn" ] || fail "the second order was not rung up"
expect "voided $trn" "$(sb void "$trn")"
result="$(cat "$work/area2/ReturnedOrderData.Xml")"
expect "<Result>0</Result>" "$result"
expect "<TransactionValue>0.00</TransactionValue>" "$result"
grep -lq "<Result>0</Result>" "$work"/area2/Save/RESULT*.xml || fail "no RESULT copy of the void"

# A third item without VAT: refused whole, the file deleted, logged, no product written.
before="$(products)"
order 4713 "${court/9001/9010}" "${court/9001/9011}" "$(sed 's|<VAT>1</VAT>||; s/9001/9012/' <<<"$court")"
expect "error 10106" "$(sb probe)"
[ ! -e "$work/area1/OrderData.Xml" ] || fail "the faulty order's file is still there"
[ "$(products)" = "$before" ] || fail "a faulty order wrote products"
grep -rq "SportsBooker error 10106" "$site/DATA/LOG" || fail "the fault is not logged"

# The product import: an export that fails is not read; one that succeeds imports both products and
# hands the data master one script that this till does not run again.
echo 3 >"$stub/exit"
expect "box: Product Import error (3)" "$(sb import)"
cat >"$stub/products" <<'EOF'
<PexonPOSTransfer><Products>
<Product><PLUID>9100</PLUID><VAT>2</VAT><Description>Squash court</Description><DeptID>3</DeptID></Product>
<Product><PLUID>abc</PLUID><Desc>skipped</Desc></Product>
<Product><PLUID>9101</PLUID><Desc>Sauna</Desc></Product>
</Products></PexonPOSTransfer>
EOF
echo 0 >"$stub/exit"
expect "imported 2" "$(sb import)"
expect "Squash court|B" "$("$query" --root "$site" --db BRENLODB81 "SELECT Description, VAT FROM Products WHERE PLU=9100")"
expect "Sauna" "$("$query" --root "$site" --db BRENLODB81 "SELECT Description FROM Products WHERE PLU=9101")"
scripts=("$site"/UPDSQL/NOW/SB_PRODUCTS_001_*.SQL)
[ "${#scripts[@]}" = 1 ] && [ -f "${scripts[0]}" ] || fail "not one SB_PRODUCTS script: ${scripts[*]}"
head -1 "${scripts[0]}" | grep -q '^-->NOT001' || fail "the script does not begin -->NOT001"
# Another till is not the master: its import is refused with -2.
expect "box: Product Import error (-2)" "$(sb --till 2 import)"

# On the demo till: extended function 70 starts the program (area 1, screen 0, not on top), and an
# order left then becomes the open sale at the next idle poll.
order 4714 "${court/9001/9003}"
out="$(printf '%s\n' "logon 1" "entry 70" "post 340" "poll" "lines" | "$tillscript" --root "$site")"
for i in 1 2 3 4 5 6 7 8 9 10; do [ -f "$stub/book.args" ] && break; sleep 0.2; done
[ "$(cat "$stub/book.args")" = "$work/area1 0 0" ] || fail "the program's arguments: $(cat "$stub/book.args")"
expect "line 1 PLU 9003 Qty 1.0 Value 1250" "$out"
expect "line 2 PLU 100000000050000" "$out"
pkill -f "$stub/book.sh" 2>/dev/null || true
echo "sbdrive: orders, results and the product import as expected"
