#!/bin/sh
# outreachdrive over the test server as a person runs it: the connection test, an upload of three files
# through the launch pad with the server stopped and started again, the numbered name, a download of
# today's files with their removal, and the passive and active data connections.
# Usage: drive_test.sh BIN_DIR TOOLS_DIR
set -u
BIN=$1
TOOLS=$2
W=$(mktemp -d)
S=$W/S
R=$W/R
SERVER=
trap '[ -n "$SERVER" ] && kill $SERVER 2>/dev/null; rm -rf "$W"' EXIT
fail() { echo "FAIL: $*"; [ -f "$W/out" ] && cat "$W/out"; exit 1; }

start_server() {   # start_server PORT [OPTIONS]: sets SERVER and PORT
  port=$1; shift
  : > "$W/server.out"
  python3 "$TOOLS/ftpserver.py" --root "$S" --user u --password Sesame7 --port "$port" --record "$S/cmds" "$@" \
    > "$W/server.out" 2>&1 &
  SERVER=$!
  i=0
  while ! grep -q '^PORT ' "$W/server.out"; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "the FTP server did not start: $(cat "$W/server.out")"
    sleep 0.1
  done
  PORT=$(awk '/^PORT /{print $2}' "$W/server.out")
}
stop_server() { kill "$SERVER"; wait "$SERVER" 2>/dev/null; SERVER=; }
drive() { "$BIN/outreachdrive" --lib "$BIN/libKWOutReach.so" --root "$R" "$@" > "$W/out" 2>&1 || fail "outreachdrive $*"; }
has() { grep -qxF -- "$1" "$W/out" || fail "no line \"$1\""; }
count() { n=$(grep -cF -- "$1" "$W/out"); [ "$n" -eq "$2" ] || fail "$n lines \"$1\", not $2"; }

mkdir -p "$S" "$R"
start_server 0
"$BIN/outreachdrive" --help | grep -q 'remoteremove FOLDER NAME' || fail "--help"

drive params 1 1 init "$R" 127.0.0.1 u Sesame7 "$PORT" status test
has "status 0 step 1"
has "TEST 1"
count "LOG CKWOutReach OK: [10]: 10a02" 1
grep -A1 -xF "LOG CKWOutReach OK: [10]: 10a02" "$W/out" | tail -1 | grep -qx "STATUS 0x10a02" || fail "STATUS after OK"
count Sesame7 0

mkdir -p "$R/Export/Till004"
for f in a b c; do echo "file $f" > "$R/Export/Till004/$f.csv"; cp "$R/Export/Till004/$f.csv" "$W/$f.csv"; done
drive params 1 1 init "$R" 127.0.0.1 u Sesame7 "$PORT" to 'C:\Tpro\Export\Till004' - '/in/${SF}' 1 0 kick wait 10
for f in a b c; do
  cmp -s "$S/in/Till004/$f.csv" "$W/$f.csv" || fail "$f.csv on the server"
  count "LOG KWOutReach::XferFileTo OK $f.csv to /in/Till004" 1
done
[ -e "$R/Export/Till004/RemoteLaunchPad" ] && fail "a launch pad is left"
[ -z "$(ls "$R/Export/Till004")" ] || fail "the local folder is not empty"

# The server goes after the first send (it takes one upload whole, then refuses and goes): one file
# waits in the launch pad, the next stays.
rm -rf "$S/in"
for f in a b c; do cp "$W/$f.csv" "$R/Export/Till004/"; done
stop_server
start_server "$PORT" --stores 1
"$BIN/outreachdrive" --lib "$BIN/libKWOutReach.so" --root "$R" params 1 1 init "$R" 127.0.0.1 u Sesame7 "$PORT" \
  to 'C:\Tpro\Export\Till004' - '/in/${SF}' 1 0 kick kick wait 4 > "$W/out" 2>&1
cmp -s "$S/in/Till004/a.csv" "$W/a.csv" || fail "no first send"
stop_server
[ "$(ls "$R/Export/Till004/RemoteLaunchPad")" = "b.csv" ] || fail "b.csv does not wait in the launch pad"
[ -f "$R/Export/Till004/c.csv" ] || fail "c.csv moved"
count "LOG CKWOutReach error: XferFilesTo[0]: " 1
start_server "$PORT"
drive params 1 1 init "$R" 127.0.0.1 u Sesame7 "$PORT" to 'C:\Tpro\Export\Till004' - '/in/${SF}' 1 0 kick kick wait 1
grep "XferFileTo OK" "$W/out" | head -1 | grep -q "OK b.csv" || fail "b.csv did not go first"

# Names and downloads.
mkdir -p "$S/in" "$R/Local" "$S/out/$(date +%Y%m%d)"
echo old > "$S/in/DATA.CSV"; echo new > "$R/Local/DATA.CSV"
for f in x y; do echo "$f" > "$S/out/$(date +%Y%m%d)/$f.SQL"; done
: > "$S/cmds"
drive params 1 1 init "$R" 127.0.0.1 u Sesame7 "$PORT" to 'C:\Tpro\Local' - /in 1 256 \
  from '/out/${DATE}' '*.SQL' "$R/Import" 3 4 kick kick wait 1
[ "$(cat "$S/in/DATA.CS1" 2>/dev/null)" = new ] && [ "$(cat "$S/in/DATA.CSV")" = old ] || fail "DATA.CSV not sent as DATA.CS1"
for f in x y; do [ -f "$R/Import/$f.SQL" ] || fail "$f.SQL not fetched"; done
[ -z "$(ls "$S/out/$(date +%Y%m%d)")" ] || fail "fetched files left on the server"
grep -q '^DELE ' "$S/cmds" || fail "no DELE"
n=$(grep -B1 -c 'STATUS 0x00001' "$W/out"); [ "$n" -ge 2 ] || fail "STATUS 0x00001 before each file"
grep -qE '^(EPRT|PORT) ' "$S/cmds" || fail "active without EPRT or PORT"
: > "$S/cmds"
echo again > "$R/Local/again.csv"
drive params 1 1 init "$R" 127.0.0.1 u Sesame7 $((PORT + 1000000)) to 'C:\Tpro\Local' - /in 1 0 kick kick wait 1
grep -qE '^(EPSV|PASV)' "$S/cmds" || fail "passive without EPSV or PASV"
grep -qE '^(EPRT|PORT) ' "$S/cmds" && fail "passive sent EPRT or PORT"
echo "outreachdrive: 1 passed, 0 failed"
