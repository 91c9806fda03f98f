#!/bin/sh
# Three tills on loopback, each its own root and address, each running its data monitor (exchdrive
# serve): a script dropped into the master's "UPDSQL\NOW" reaches every configuration database; one
# marked "-->NOTMASTER" leaves the master's price alone; an update file left from an earlier fetch
# ("UPD.SQM") is fetched and run first and the outbox ends empty; till 3 takes the master's full
# configuration script on request. Pictures, pages and printer definitions dropped into the master's
# input folder reach till 2's folders; a listed name that would lead out of them is refused. The
# loyalty hot list reaches the master's and till 2's variables; the account events left for the master
# backup till (2) run on its operational database.
# Arguments: exchdrive, BrenloQuery.
set -eu
X="$1"
Q="$2"
BASE=$(mktemp -d)
PIDS=""

cleanup() {
  for n in 1 2 3; do [ -d "$BASE/S$n/DATA" ] && : >"$BASE/S$n/DATA/STOP.TXT"; done
  for P in $PIDS; do
    n=0
    while kill -0 "$P" 2>/dev/null && [ "$n" -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
    kill -KILL "$P" 2>/dev/null || true
  done
  rm -rf "$BASE"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE
fail() {
  echo "FAIL: $*" >&2
  for n in 1 2 3; do
    echo "--- log of till $n" >&2
    tail -n 20 "$BASE/S$n/DATA/LOG/CURRENT.TXT" >&2 2>/dev/null || true
  done
  exit 1
}
# Waits for a command to succeed, polling every tenth of a second; gives up after 1,800 tries (three
# minutes or more): a loaded machine makes the tills slow, not wrong.
wait_for() {
  n=1800
  while ! "$@" >/dev/null 2>&1; do
    n=$((n - 1))
    [ "$n" -gt 0 ] || return 1
    sleep 0.1
  done
}
price() { "$Q" --root "$BASE/S$1" --db BRENLODB81 "SELECT Price1 FROM Products WHERE PLU=1001"; }
price_is() { [ "$(price "$1")" = "$2" ]; }
dept_is() { [ "$("$Q" --root "$BASE/S$1" --db BRENLODB81 "SELECT Name FROM Depts WHERE DptNo=$2")" = "$3" ]; }
outbox_empty() { [ -z "$(ls "$BASE/S1/DistSQL/Till002" | grep -i '^UPD\.')" ]; }
# A file written beside the site and moved whole into a folder the master's monitor reads, as the
# manager hands it over: the monitor takes every file of the folder, so none is ever written in it.
drop_in() {   # FOLDER NAME TEXT
  mkdir -p "$BASE/stage" "$1"
  printf "%b" "$3" >"$BASE/stage/$2"
  mv "$BASE/stage/$2" "$1/$2"
}
drop() { drop_in "$BASE/S1/UPDSQL/NOW" "$1" "$2"; }
serve() {
  (
    export BRENLO_NETPORT="$PORT" BRENLO_COMPUTERNAME="127.0.51.$1"
    exec "$X" --root "$BASE/S$1" --till "$1" serve 3600 >"$BASE/serve$1.out" 2>&1
  ) &
  PIDS="$PIDS $!"
}

PORT=$((20000 + ($$ * 11) % 12000))
export BRENLO_NETPORT="$PORT"
for n in 1 2 3; do
  mkdir -p "$BASE/S$n"
  printf '1 127.0.51.1\r\n2 127.0.51.2\r\n3 127.0.51.3\r\n' >"$BASE/S$n/NetMap.TXT"
  "$(dirname "$0")/../../../scripts/sitekey" "$BASE/SITEKEY" "$BASE/S$n" "$n"   # the site key with the map
  "$X" --root "$BASE/S$n" --till "$n" amount 0 >/dev/null || fail "root $n"
  "$Q" --root "$BASE/S$n" --db BRENLODB81 "INSERT INTO CfgSys (Numb, Vatr, Tills, Master) VALUES (1, '', 3, 1)" >/dev/null
  "$Q" --root "$BASE/S$n" --db BRENLODB81 \
    "INSERT INTO Products (PLU, Description, Dept, Price1) VALUES (1001, 'Tea', 1, 1.20)" >/dev/null
done
"$Q" --root "$BASE/S2" --db BRENLODB81 "UPDATE CfgSys SET MasterBackupTill=2" >/dev/null
mkdir -p "$BASE/S1/DistSQL/Till002/DB2" "$BASE/S1/UPDSQL/NOW"
printf "INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES ('MBUEvents', 0, 7, '')\r\n--->GO\r\n" \
  >"$BASE/S1/DistSQL/Till002/DB2/AccountEvents.SQL"
printf "INSERT INTO Depts (DptNo, Name) VALUES (61, 'Left over')\r\n--->GO\r\n--ENDSEGMENT\r\n" \
  >"$BASE/S1/DistSQL/Till002/UPD.SQM"

for n in 1 2 3; do serve "$n"; done
for n in 1 2 3; do
  wait_for grep -q "ThreadDataMon started" "$BASE/S$n/DATA/LOG/CURRENT.TXT" || fail "till $n's monitor did not start"
done

drop P.SQL 'UPDATE Products SET Price1=9.99 WHERE PLU=1001\r\n--->GO\r\n'
for n in 1 2 3; do wait_for price_is "$n" 9.9900 || fail "till $n's price is $(price "$n")"; done
wait_for dept_is 2 61 "Left over" || fail "till 2 did not run the left-over update file"
wait_for outbox_empty || fail "till 2's outbox: $(ls "$BASE/S1/DistSQL/Till002")"

# Files other than scripts: through the master's input folder into every outbox, fetched by the tills.
mkdir -p "$BASE/S1/COMMSIN/NOW" "$BASE/S1/DistSQL/Till002/Images"
drop_in "$BASE/S1/COMMSIN/NOW" LOGO.JPG 'jpeg'
drop_in "$BASE/S1/COMMSIN/NOW" YQX_7.HTM '<p>page</p>'
drop_in "$BASE/S1/COMMSIN/NOW" PRINTER.DEF 'printers'
# The page's folder is whole before the page arrives.
mkdir -p "$BASE/S1/COMMSIN/NOW/YQX_9_files/img"
printf 'png' >"$BASE/S1/COMMSIN/NOW/YQX_9_files/img/pic.png"
drop_in "$BASE/S1/COMMSIN/NOW" YQX_9.HTM '<img>'
printf 'out' >"$BASE/S1/DistSQL/Till002/Images/..\\..\\EVIL.JPG"
got() { [ "$(cat "$BASE/S2/$1" 2>/dev/null)" = "$2" ]; }
wait_for got DATA/Images/LOGO.JPG jpeg || fail "till 2 has no picture: $(ls -R "$BASE/S2/DATA")"
wait_for got DATA/ProdInfo/YQX_7.HTM '<p>page</p>' || fail "till 2 has no page"
wait_for got DATA/PRINTER.DEF printers || fail "till 2 has no printer definitions"
# A page with its folder travels as one archive and is unpacked on till 2; the master's copy of the
# folder is gone from its input folder.
wait_for got DATA/ProdInfo/YQX_9_files/img/pic.png png || fail "till 2 has no unpacked page: $(ls -R "$BASE/S2/DATA/ProdInfo")"
wait_for got DATA/ProdInfo/YQX_9.HTM '<img>' || fail "till 2 has no page YQX_9.HTM"
no_file() { [ ! -e "$1" ]; }
wait_for no_file "$BASE/S2/DATA/ProdInfo/YQX_9.ZIP" || fail "till 2 kept the archive"
wait_for no_file "$BASE/S1/COMMSIN/NOW/YQX_9_files" || fail "the master kept the page's folder in its input folder"
master_unpacked() {
  [ -f "$BASE/S1/Data/ProdInfo/YQX_9_files/img/pic.png" ] || [ -f "$BASE/S1/DATA/ProdInfo/YQX_9_files/img/pic.png" ]
}
wait_for master_unpacked || fail "the master did not unpack the page"
wait_for grep -q "refused the listed name" "$BASE/S2/DATA/LOG/CURRENT.TXT" || fail "the odd name was not refused"
[ -z "$(find "$BASE/S2" -iname '*EVIL*')" ] || fail "a file named by the master landed: $(find "$BASE/S2" -iname '*EVIL*')"

var_is() { [ "$("$Q" --root "$BASE/S$1" --db BRENLODB82 "SELECT Value FROM TillVars WHERE FieldName='$2'")" = "$3" ]; }
wait_for var_is 2 MBUEvents 7 || fail "the master backup till did not run its account events"
no_events() { [ ! -e "$BASE/S1/DistSQL/Till002/DB2/AccountEvents.SQM" ] && [ ! -e "$BASE/S1/DistSQL/Till002/DB2/AccountEvents.SQL" ]; }
wait_for no_events || fail "the account events stayed on the master: $(ls "$BASE/S1/DistSQL/Till002/DB2")"
drop_in "$BASE/S1/COMMSIN/NOW" LOYHOT.TXT '# hot\r\n00123\r\n'
wait_for var_is 1 LOYHOT.123 1 || fail "the master did not load the hot list"
wait_for var_is 2 LOYHOT.123 1 || fail "till 2 did not load the hot list"
wait_for var_is 3 LOYHOT.123 1 || fail "till 3 did not load the hot list"

drop Q.SQL '-->NOTMASTER\r\nUPDATE Products SET Price1=5.55 WHERE PLU=1001\r\n--->GO\r\n'
for n in 2 3; do wait_for price_is "$n" 5.5500 || fail "till $n's price is $(price "$n")"; done
price_is 1 9.9900 || fail "the master ran a script marked -->NOTMASTER"

# Till 3 stops and asks the master for the whole configuration, which knows a department till 3 never saw.
: >"$BASE/S3/DATA/STOP.TXT"
wait_for grep -q served "$BASE/serve3.out" || fail "till 3 did not stop"
"$Q" --root "$BASE/S1" --db BRENLODB81 "INSERT INTO Depts (DptNo, Name) VALUES (44, 'From master')" >/dev/null
OUT=$(BRENLO_COMPUTERNAME=127.0.51.3 "$X" --root "$BASE/S3" --till 3 dbupdate) || fail "dbupdate: $OUT"
echo "$OUT" | grep -qx "fetch 0" || fail "dbupdate: $OUT"
dept_is 3 44 "From master" || fail "till 3 did not take the master's configuration"
LOADED=$("$Q" --root "$BASE/S3" --db BRENLODB82 "SELECT SValue FROM TillVars WHERE FieldName='DBLoadSource'")
[ "$LOADED" = "Manual Update DB" ] || fail "till 3 did not record the load: $LOADED"
# Fetched, the script that carries the servers' passwords is gone from the master.
[ ! -f "$BASE/S1/DistSQL/Common/DB003.SQL" ] || fail "DB003.SQL stayed on the master once fetched"
# A setting of the master's settings file, asked for by till 3 (command 46).
mkdir -p "$BASE/S1/DATA/Till001"
printf '[KWNET]\r\nSLAVEDATAUPDATEOFF=9\r\nDEMOTEXT=from the master\r\n' >"$BASE/S1/DATA/Till001/Orvant.INI"
"$(dirname "$0")/../../../scripts/sitekey" "$BASE/SITEKEY" "$BASE/S1" 1
OUT=$(BRENLO_COMPUTERNAME=127.0.51.3 "$X" --root "$BASE/S3" --till 3 param --master DEMOTEXT) || fail "param: $OUT"
[ "$OUT" = "DEMOTEXT=from the master" ] || fail "param: $OUT"
# Till 3's network map against the data master's: the same, then one entry changed on till 3.
OUT=$(BRENLO_COMPUTERNAME=127.0.51.3 "$X" --root "$BASE/S3" --till 3 netmap-copy) || fail "netmap-copy: $OUT"
echo "$OUT" | grep -qx "netmap check same" || fail "netmap-copy: $OUT"
printf '1 127.0.51.1\r\n2 127.0.51.2\r\n3 127.0.51.3\r\n4 127.0.51.4\r\n' >"$BASE/S3/NetMap.TXT"
OUT=$(BRENLO_COMPUTERNAME=127.0.51.3 "$X" --root "$BASE/S3" --till 3 netmap-copy) && fail "netmap-copy: $OUT"
echo "$OUT" | grep -qx "netmap check different" || fail "netmap-copy: $OUT"
grep -q "NETMAPCHECK - difference detected to Master (1)" "$BASE/S3/DATA/LOG/CURRENT.TXT" || fail "no NETMAPCHECK line"
echo "ok"
