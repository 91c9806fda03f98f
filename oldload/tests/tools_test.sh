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
# The fixed-format and configuration files through the loaders (relicdump's result and fields).
for word in cfgsys cfgtill cfgprt plumod paymeth preset mm exch loyalty kmac funcctrl prom sched prod8; do
  "$bin/relicdump" --help | grep -q "^  $word" || fail "relicdump --help: $word"
done
for word in cfgsys cfgtill cfgprt printerdef plumod paymeth preset mm exch loyalty kbmac funcctrl funcnew prom sched; do
  $fix --help | grep -q "oldfix.py $word " || fail "oldfix.py --help: $word"
done
field() { "$bin/relicdump" "$@" 2>&1 | tr '\n' '|'; }
$fix cfgsys D "4 1 2000 50 99 1 3 7 1F 2 0 1 0"
got="$(field --base D cfgsys)"
for want in "result 0" "Tills 4" "EowDay 1" "PluMax 2000" "SrvMax 50" "TblMax 99" "Master 1" "DayCnt 3" \
            "WkCnt 7" "RepFlags 31" "SysFlags 2" "Eft 1" "Loyalty 0"; do
  case "|$got" in *"|$want|"*) ;; *) fail "cfgsys: no [$want] in [$got]" ;; esac
done
$fix cfgsys D "4 1 2000 50 99" "17.5,5,0,0,0"
[ "$("$bin/relicdump" --base D cfgsys | head -1)" = "result 3" ] || fail "five rates"
$fix cfgprt D 3 "# till 3" "A RECEIPT COM2 THERM80 40 2 1" "B KITCHEN RPT4"
$fix orvant D/drives/c "[RMDEV]" "rprinter=12 4"
$fix printerdef D "[therm80]" "CUT=1B 69"
got="$(field --base D --cdrive D/drives/c cfgprt 3)"
case "$got" in "result 0|Count 2|entry 0|"*"TypeTable 43 55 54 00 02 1b 69 00|Size 221|Bytes213 00 00 00 00 00 00 00 00|entry 1|"*) ;;
  *) fail "cfgprt: $got" ;; esac
case "$got" in *"entry 1|Active 0|TillNo 3|"*"Chan 4|"*"Link 3|"*"remote 12|"*) ;; *) fail "cfgprt remote: $got" ;; esac
$fix prom D 2 "0:2:150:1000:1:3:Lunch"
case "$(field --base D prom 2)" in "result 0|entry 0|PromNo 11|"*) ;; *) fail "prom" ;; esac
$fix sched D 3 "2 * 11:00 14:30 PRICE 4"
case "$(field --base D sched 3)" in "result 0|Count 1|entry 0|"*"IPam1 24|"*) ;; *) fail "sched" ;; esac
[ "$("$bin/relicdump" --base D sched 3 3 | sed -n 2p)" = "result 999" ] || fail "sched twice"
$fix mm D "0:1000:1:0:366:400:2:0:0:0:0:150"
case "$(field --base D mm)" in *"DateStart 19010101|"*) ;; *) fail "mm" ;; esac
$fix plumod D A:1 B:1 C:1 D:1 E:1 F:1 G:1 H:2
got="$(field --base D plumod)"
case "$got" in "result 2|entry 0 null|entry 1|"*"entry 8|ModNo 8|Name H|Mult 2|entry 9 null|") ;; *) fail "plumod: $got" ;; esac
case "$(field --base D prod8)" in "entry 5|PLU 5|Description Tea|"*) ;; *) fail "prod8" ;; esac
echo "tools: ok"
