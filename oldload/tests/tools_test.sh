#!/bin/sh
# The old-format tools end to end on files written by oldfix.py: relicdump through libRelicload.so,
# recfiletool, btreetool (the split of 15 keys, a file left in use), and every tool's --help.
# usage: tools_test.sh BIN_DIR TOOLS_DIR
set -eu
bin="$(cd "$1" && pwd)"
fix="python3 $(cd "$2" && pwd)/oldfix.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
expect() {   # expect "what" "expected output" actual...
  what="$1"; want="$2"; shift 2
  got="$("$@" 2>&1)" || true
  [ "$got" = "$want" ] || fail "$what: expected [$want] got [$got]"
}

for tool in relicdump recfiletool btreetool; do
  "$bin/$tool" --help | grep -q usage || fail "$tool --help"
done
$fix --help | grep -q oldfix.py || fail "oldfix.py --help"

$fix srvr D 7:Ann 3:Bob 5:Cy:ZZ
expect "servers" "$(printf '3 Bob\n7 Ann\nend -10')" "$bin/relicdump" --base D srvr
$fix dept D 15:2:Fish
$fix orvant D/drives/c "[KWNET]" "DEPTTICKET2=15" "deptqtydp=15"
expect "departments" "$(printf '15 grp 2 Fish tickets 2 flags 0x0001\nend -10')" \
  "$bin/relicdump" --base D --cdrive D/drives/c dept
expect "no settings file" "open 1" "$bin/relicdump" --base D dept
expect "card pack" "49 29 f0 00 00 00 00 00 00 00" "$bin/relicdump" cardpack 4929
expect "card unpack" "4929" "$bin/relicdump" cardunpack 4929f000000000000000

$fix prod D 1000:Cola:150 5:Tea:120 70000:Cake:250
expect "products" "$(printf '5 Tea\n1000 Cola\n70000 Cake\nend 2')" "$bin/relicdump" --base D prod
[ "$(wc -c < D/DATA/PROD.dt)" -eq 781 ] || fail "PROD.dt size"
[ "$(wc -c < D/DATA/PROD.nx0)" -eq 372 ] || fail "PROD.nx0 size"
expect "no barcodes" "open -37" "$bin/relicdump" --base D barc
"$bin/btreetool" create E 156 146:9 --unique >/dev/null
"$bin/btreetool" add E 000003e8 00000005 00011170
cmp -i 65 E.nx0 D/DATA/PROD.nx0 || fail "engine and fixture index differ"

"$bin/btreetool" create T 30 0:4 --unique >/dev/null
"$bin/btreetool" add T k01 k02 k03 k04 k05 k06 k07 k08 k09 k10 k11 k12 k13 k14 k15
dump="$("$bin/btreetool" dump T.nx0)"
echo "$dump" | grep -q "inuse 3" || fail "three nodes: $dump"
echo "$dump" | grep -q "count 1 left 1: k08(r9 c2)" || fail "root k08: $dump"
[ "$(echo "$dump" | grep -c 'count 7 left 0')" -eq 2 ] || fail "two leaves of 7: $dump"
expect "check" "check ok" "$bin/btreetool" check T
"$bin/btreetool" add --nosync T k16
[ "$(od -An -tx1 -j89 -N2 T.dt | tr -d ' ')" = "0100" ] || fail "in-use flag"
expect "walk of a file in use" "open 107" "$bin/btreetool" walk T

expect "write" "write 0" "$bin/recfiletool" --base D srvr write 9 Dan
[ "$(wc -c < D/DATA/SRVR.DAT)" -eq $((4 * 758)) ] || fail "appended 758 bytes"
expect "marker" 'marker DATA\SRVR.UPD' "$bin/recfiletool" --base D srvr marker
printf 'DATA\\SRVR.DAT\r\n' | cmp -s - D/DATA/SRVR.UPD || fail "marker text"
"$bin/recfiletool" --base D srvr write 9 Dan >/dev/null
[ "$(wc -c < D/DATA/SRVR.DAT)" -eq $((4 * 758)) ] || fail "written again in place"
expect "new file" "write 0" "$bin/recfiletool" --base N cctab write 4929 12
expect "card list" "$(printf '4929 12\ncount 1')" "$bin/recfiletool" --base N cctab list
echo "tools: ok"
