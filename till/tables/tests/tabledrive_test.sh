#!/bin/sh
# tabledrive on a fresh demo site: one row per table at load, then till 1 serving its table states on
# loopback while till 2 sets, gets and fetches them; a level's time-out; the status-level products.
set -eu
P="$1"
SRC="$(cd "$(dirname "$0")/../../.." && pwd)"
ROOT=$(mktemp -d)
SERVER=""
trap '[ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null; rm -rf "$ROOT"' EXIT
export TZ=UTC
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$ROOT/Data"
cp "$SRC/scripts/demo-site/DEMO.SQL" "$ROOT/Data/"
# Two tills on loopback addresses of this test, on a port of its own.
NET="127.0.$(( ($$ % 200) + 20 ))"
PORT=$(( 20000 + ($$ * 5) % 12000 ))
printf '1 %s.1\r\n2 %s.2\r\n' "$NET" "$NET" >"$ROOT/NetMap.TXT"
"$SRC/scripts/sitekey" "$ROOT/SITEKEY" "$ROOT" 1 2   # the site key with the map
T() { "$P" --root "$ROOT" --port "$PORT" "$@"; }

"$P" --help | grep -q "fetch SINCE" || fail "help"
OUT=$(T --till 1 fetch -1)
echo "$OUT" | head -1 | grep -qx "12 more=0" || fail "fresh load: $OUT"
DB=$(find "$ROOT" -iname 'BRENLODB82*' -type f | grep -iv -e journal -e wal -e shm | head -1)
[ "$(sqlite3 "$DB" 'SELECT COUNT(*),COUNT(DISTINCT UpdateID),MIN(TblNo),MAX(TblNo) FROM TableStates')" = "12|12|1|12" ] ||
  fail "rows: $(sqlite3 "$DB" 'SELECT COUNT(*),COUNT(DISTINCT UpdateID),MIN(TblNo),MAX(TblNo) FROM TableStates')"

T --till 1 serve 120 >"$ROOT/serve.out" 2>&1 &
SERVER=$!
for _ in $(seq 100); do grep -q "serving" "$ROOT/serve.out" 2>/dev/null && break; sleep 0.1; done
OUT=$(T --till 2 set 4 0 1 3)
echo "$OUT" | grep -q "^4.0 level=0 covers=3 " || fail "covers from till 2: $OUT"
T --till 2 get 4 0 | grep -q "covers=3" || fail "get"
U1=$(T --till 2 set 4 0 6 1500 | sed 's/.*upd=\([0-9]*\).*/\1/')
U2=$(T --till 2 set 4 0 6 1500 | sed 's/.*upd=\([0-9]*\).*/\1/')
[ "$U1" = "$U2" ] || fail "the same total twice: $U1 $U2"
T --till 2 set 4 0 2 7 >/dev/null
T --till 2 set 4 0 0 2 >/dev/null
OUT=$(T --till 2 set 4 0 0 0)
echo "$OUT" | grep -qx "4.0 level=0 covers=0 srv=7 cust=0 upd=[0-9]* total=0" || fail "level 0: $OUT"
T --till 2 fetch -1 | head -1 | grep -qx "12 more=0" || fail "fetch from till 2"
OUT=$(T --till 2 cmd90 5a 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00)
echo "$OUT" | grep -q "^5a 00 01 00 00 00 " || fail "raw get: $OUT"
touch "$ROOT/Data/STOP.TXT"
wait "$SERVER" || true
SERVER=""
rm -f "$ROOT/Data/STOP.TXT"

# Level 4 times out into level 1 after 5 minutes.
sqlite3 "$(find "$ROOT" -iname 'BRENLODB81*' -type f | grep -iv -e journal -e wal -e shm | head -1)" \
  "UPDATE TableStatusLevels SET TimeOut=5, TimedOutLevel=1 WHERE LevelNo=4"
T --till 1 --now "2025-03-01 09:00" set 4 0 0 4 | grep -q "level=4" || fail "level 4"
T --till 1 --now "2025-03-01 09:04" poll | grep -q "^4.0 level=4 " || fail "not yet"
T --till 1 --now "2025-03-01 09:05" poll | grep -q "^4.0 level=1 " || fail "timed out"

OUT=$(T --till 1 levels-load)
[ "$(echo "$OUT" | grep -c " Z ")" -eq 5 ] || fail "levels: $OUT"
echo "$OUT" | grep -qx "100000000000004 Z Bill printed" || fail "level 4: $OUT"
# The type character 'Z' stands in an INTEGER column.
CFG=$(find "$ROOT" -iname 'BRENLODB81*' -type f | grep -iv -e journal -e wal -e shm | head -1)
[ "$(sqlite3 "$CFG" "SELECT COUNT(*) FROM Products WHERE PLU>=100000000000000 AND PLU<=100000000000030 AND ProdType=90")" = 5 ] ||
  fail "products"
# A floor without its file: the view says it cannot show it, and the run is refused.
OUT=$(T --till 1 floor run 1 --touch-table 1 2>/dev/null) && fail "a floor without its file shown"
printf '%s\n' "$OUT" | grep -qxF 'box: Could not show Floor 1' || fail "no floor file: $OUT"
# Floors: numbered titles only, each with its name or "Floor %d".
mkdir -p "$ROOT/Floors"
printf '[General]\r\nFloorName=Bar\r\n[1]\r\nTblNo=5\r\nLeft=10\r\n[2]\r\nTblNo=6\r\nLeft=90\r\n' >"$ROOT/Floors/Floor1.yqp"
printf '[1]\r\nTblNo=7\r\n' >"$ROOT/Floors/Floor3.yqp"
printf '[GENERAL]\r\nFloorName=Terrace\r\n' >"$ROOT/Floors/FLOOR12.YQP"
: >"$ROOT/Floors/Floor.yqp"
[ "$(T --till 1 floor list | tr '\n' '|')" = "1 Bar|3 Floor 3|12 Terrace|" ] || fail "floors: $(T --till 1 floor list)"
[ "$(T --till 1 floor run 1 --touch-table 6 2>/dev/null | head -1)" = "258 6 0" ] || fail "floor touch"
OUT=$(T --till 1 floor run 1 --menu 5 TF6 ST3 2>/dev/null)
[ "$(echo "$OUT" | head -1)" = "0 0 0" ] || fail "status menu: $OUT"
T --till 1 get 5 0 | grep -q "level=3 " || fail "level from the status menu"

# Groups: a new group accepted, then a refusal with a group led by 3 selected.
OUT=$(T --till 1 grouping run NEW t7 t8 ACCEPT 2>/dev/null)
echo "$OUT" | grep -qx "7 7" && echo "$OUT" | grep -qx "8 7" || fail "new group: $OUT"
OUT=$(T --till 1 grouping run NEW t3 t4 ACCEPT t3 ADD t8 2>/dev/null)
printf '%s\n' "$OUT" | grep -qxF 'box: Table 8 is already\nin group 7' || fail "add refused: $OUT"
[ "$(T --till 1 groups | tr '\n' '|')" = "3 3|4 3|7 7|8 7|" ] || fail "groups: $(T --till 1 groups)"
# Pre-ordering on a fresh root of its own: the floor's number taken and its file, command 85 read back, a
# settled sale's slip on the held kitchen printer.
PO="$ROOT/po"
mkdir -p "$PO/Data"
cp "$SRC/scripts/demo-site/DEMO.SQL" "$PO/Data/"
"$P" --help | grep -q "preorder settle TRNNO" || fail "preorder help"
P1() { "$P" --root "$PO" --port "$PORT" "$@"; }
[ "$(P1 --ini PREORDERFLOOR=1 --ini PREORDERTILLS=1 --ini PREORDERKP=1 preorder take 1)" = 1 ] || fail "take"
CNT=$(find "$PO" -maxdepth 2 -iname PREORD1.TXT | head -1)
[ "$(od -An -c "$CNT" | tr -s ' ')" = " T R A Y = 2 \r \n" ] || fail "counter: $(od -c "$CNT")"
[ "$(P1 cmd85 55000300 01000000 00000000)" = "5500 0000 01000000 02000000" ] || fail "cmd85: $(P1 cmd85 55000300 01000000 00000000)"
N=$(P1 preorder sell 1 1001 1002)
OUT=$(P1 preorder settle "$N")
[ "$(echo "$OUT" | tr '\n' '|')" = "1 2|1 2|printer 00KITCHEN1 held=1|" ] || fail "settle: $OUT"
JOB=$(find "$PO" -ipath '*/KITCHEN1/*' -type f | head -1)
grep -q "^Tray 2" "$JOB" && grep -q "^TOTAL ITEMS 2" "$JOB" || fail "slip: $(cat "$JOB")"
OUT=$(P1 preorder 5 2>/dev/null)
printf '%s\n' "$OUT" | grep -qxF 'box: Next tray number for\nFLOOR 1\nis 3' || fail "next: $OUT"
OUT=$(P1 --ini PREORDERFLOOR= preorder 1 2>/dev/null) || true
printf '%s\n' "$OUT" | grep -qxF 'box: Pre-ordering not correctly configured' || fail "configuration: $OUT"
echo "tabledrive: all passed"
