#!/bin/sh
# The back-office exports through exchdrive on a fresh site: the house totals record and the product
# sales record byte by byte, three end-of-day exports of one day naming the department file anew each
# time, and the fixed-data export of barcodes and departments only.
set -e
tool="$1"
paydrive="$2"
query="$3"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
"$tool" --help | grep -q "eod-export"
"$tool" --help | grep -q "fixed-export CHOICE"
"$paydrive" --root "$root" total 1 0 0 sales 0 12.34 3 >/dev/null
"$tool" --root "$root" export CFGT999.CON "$root/c.con" | grep -q "^CFGT999.CON written"
[ "$(wc -c <"$root/c.con")" -eq 9739 ]
[ "$(od -An -tx1 -j5209 -N8 "$root/c.con" | tr -d ' \n')" = "00004040d2040000" ]
[ "$(tr -d '\000' <"$root/c.con" | wc -c)" -eq 4 ]   # 40 40 d2 04: every other byte is zero
"$query" --root "$root" "INSERT INTO ProdSales (TotType, TillNo, Day, Plu, PriceBand, TotQty, TotValue) VALUES (1, 1, 2, 123, 1, 2, 5.00)" >/dev/null
"$tool" --root "$root" export PRDSALES.CON "$root/p.con" | grep -q "written"
[ "$(wc -c <"$root/p.con")" -eq 264 ]
[ "$(od -An -tx1 -N8 "$root/p.con" | tr -d ' \n')" = "7b00000000000000" ]
[ "$(od -An -tx1 -j40 -N8 "$root/p.con" | tr -d ' \n')" = "00000040f4010000" ]
if "$tool" --root "$root" export NOSUCH.CSV "$root/x" >/dev/null 2>&1; then exit 1; fi
# SysFlags 0x1000 (0x40000: the flags are converted): DPTSALES.CSV, then .CS1 and .CS2 on the same day.
"$query" --root "$root" --db BRENLODB81 "UPDATE CfgSys SET SysFlags=266240, ExpoPath='' WHERE Numb=1" >/dev/null
for run in 1 2 3; do "$tool" --root "$root" --now 2026-01-05T22:00:00 eod-export >/dev/null; done
day="$(find "$root" -ipath '*/commsout/20260105' -type d)"
[ "$(ls "$day" | tr '\n' ' ')" = "DPTSALES.CS1 DPTSALES.CS2 DPTSALES.CSV " ]
head -1 "$day/DPTSALES.CSV" | grep -q '^\$DPTSALES '
# The fixed data: choice 6 writes the barcodes and departments, whatever the settings say.
"$query" --root "$root" --db BRENLODB81 "INSERT INTO Depts (DptNo, Name, GrpNo) VALUES (4, 'Drinks', 2)" >/dev/null
"$tool" --root "$root" fixed-export 6 | grep -q "^result=0"   # no ExpoFixPath
"$query" --root "$root" --db BRENLODB81 "UPDATE CfgSys SET ExpoFixPath='C:\\Tpro\\FIX', ExpoFixProd=1 WHERE Numb=1" >/dev/null
mkdir -p "$root/FIX"
"$tool" --root "$root" fixed-export 6 | grep -q "^result=1"
[ "$(ls "$root/FIX" | tr '\n' ' ')" = "BARC.CSV DEPT.CSV " ]
grep -q '^4,"Drinks",2' "$root/FIX/DEPT.CSV"
echo "exchdrive export: 1 passed, 0 failed"
