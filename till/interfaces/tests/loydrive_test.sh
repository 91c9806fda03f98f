#!/bin/sh
# loydrive and its folder host: till 3's enquiry through its own request file ("LoyType" 1: the file's
# bytes, the answer's fields and lines, an answer without a status), the same card asked for twice at
# once through the worker threads ("LoyType" 2: one request file, the answer read twice, its file gone),
# the scheme checks (a format with a literal, a hot-listed card) and payment permissions, and the loyalty
# log on a share whose folder is away: kept in DATA, handed on once the folder is back and the retry due.
set -eu
D="$1"
Q="$2"
TRN="$3"
W="$(mktemp -d)"
HOST=""
trap 'kill $HOST 2>/dev/null || true; rm -rf "$W"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { "$Q" --root "$W/site" --db BRENLODB81 "$1" >/dev/null; }
mkdir -p "$W/site" "$W/host"
"$D" --root "$W/site" --till 3 permit 1 1 >/dev/null 2>&1 || true
sql "INSERT INTO CfgSys (Numb, Vatr, LoyType, LoyReq, LoyTMO) VALUES (1, 'ABCDEF', 1, '$W/host', 0)"

# No host: the request stays as written, the wait ends at once.
OUT=$("$D" --root "$W/site" --till 3 enquire 6001 || true)
[ "$(od -An -tx1 "$W/host/LOY003.REQ" | tr -s ' ')" = " 36 30 30 31 0d 0a" ] || fail "request bytes"
printf "%s\n" "$OUT" | grep -q "^error: Loyalty: no response$" || fail "no host: $OUT"
rm "$W/host/LOY003.REQ"

serve() {   # the host on the folder with the script's lines
  printf '%s\n' "$@" > "$W/script"
  "$D" host "$W/host" --script "$W/script" > "$W/host.out" 2> "$W/host.err" &
  HOST=$!
  for _ in $(seq 100); do grep -q serving "$W/host.err" 2>/dev/null && break; sleep 0.05; done
}
stop() { kill $HOST; wait $HOST 2>/dev/null || true; HOST=""; }
sql "UPDATE CfgSys SET LoyTMO=5"
serve 'reply 6001,0,250,12,0,0,CardName=Ann Lee\nWelcome back' 'reply 6001'
OUT=$("$D" --root "$W/site" --till 3 enquire 6001)
printf "%s\n" "$OUT" | grep -q "^result 0 status 0 points 250 value 12 spent 0 awarded 0 card 6001 name Ann Lee flags 0x2$" ||
  fail "enquire: $OUT"
printf "%s\n" "$OUT" | grep -q "^line 1: Welcome back$" || fail "line: $OUT"
OUT=$("$D" --root "$W/site" --till 3 enquire 6001 || true)
printf "%s\n" "$OUT" | grep -q "^result 3 " || fail "bad answer: $OUT"
printf "%s\n" "$OUT" | grep -q "^error: Loyalty response error 2$" || fail "bad answer's error: $OUT"
grep -c "^req LOY003.REQ: 6001$" "$W/host.out" | grep -qx 2 || fail "host: $(cat "$W/host.out")"
stop

sql "UPDATE CfgSys SET LoyType=2"
serve 'sleep 300' 'reply 6001,0,250,12'
OUT=$("$D" --root "$W/site" --till 3 enquire 6001 6001)
[ "$(printf "%s\n" "$OUT" | grep -c "^result 0 status 0 points 250 value 12 ")" = 2 ] || fail "twice: $OUT"
[ "$(cat "$W/host.out")" = "req LID6001.REQ: 6001" ] || fail "one request: $(cat "$W/host.out")"
[ ! -e "$W/host/LID6001.RSP" ] || fail "the answer's file is kept"
stop

# Schemes: "ddd?dd" takes any character in its fourth place and leaves it out of the number (123456
# keeps 12356).
sql "INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, PaymentPermissions) VALUES (7, 'Seven', 'ddd?dd', '00000', '99999', 'A,3,')"
sql "IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo, Name) VALUES (3, 'T3') END"
sql "UPDATE CfgTills SET LoySchemeUse1=7 WHERE TillNo=3"
for n in 123X45 123-45 1234456; do
  OUT=$("$D" --root "$W/site" --till 3 scheme $n)
  [ "$OUT" = "accepted scheme 7 card 12345 flags 0x1" ] || fail "scheme $n: $OUT"
done
[ "$("$D" --root "$W/site" --till 3 permit 7 3)" = permitted ] || fail "permit 3"
[ "$("$D" --root "$W/site" --till 3 permit 7 30 || true)" = refused ] || fail "permit 30"
printf '00123\r\n' > "$W/hot.txt"
"$D" --root "$W/site" --till 3 hotlist "$W/hot.txt" >/dev/null || fail "hot list import"
OUT=$("$D" --root "$W/site" --till 3 scheme 001X23 || true)
[ "$OUT" = "$(printf "refused\nbox: Card '00123' is\n deactivated")" ] || fail "hot list: $OUT"

# The log: till 3's folder on the share \\LOYHOST\Tpro is missing at first. A run keeps its failing
# state: one error line for its three records, kept in DATA/LOY003.LOG. In the next run the folder comes
# back: a record before the retry is due still waits; after it the pending records go first, then the
# new one. A run that finds the folder there hands an earlier run's pending records on before its own,
# and so does the trading loop's pass (loydrive pending).
sql "UPDATE CfgSys SET LoyType=1, LoyLogType=1, LoyLogPath='\\\\LOYHOST\\Tpro\\LOG'"
mkdir -p "$W/site/DATA/Till003" "$W/share"
printf '[KWNET]\r\nKWLOYIBSX=0\r\n' > "$W/site/DATA/Till003/Orvant.INI"
T=$("$TRN" --root "$W/site" --till 3 begin)
"$TRN" --root "$W/site" --till 3 card "$T" 6001 7 >/dev/null
drive() { "$D" --root "$W/site" --till 3 --share LOYHOST="$W/share" "$@" >/dev/null || fail "loydrive $*"; }
records() { grep -c '^\$TRAN,6001,' "$1" 2>/dev/null || true; }
errors() { grep -c 'CYQLoyalty::OpenLog error \\\\LOYHOST\\Tpro\\LOG\\LOY003.LOG' "$W/site/DATA/LOG/CURRENT.TXT"; }
drive log "$T" + log "$T" + log "$T"
[ "$(records "$W/site/DATA/LOY003.LOG")" = 3 ] || fail "pending: $(cat "$W/site/DATA/LOY003.LOG")"
[ "$(errors)" = 1 ] || fail "error lines: $(grep OpenLog "$W/site/DATA/LOG/CURRENT.TXT")"
drive log "$T" + mkdir "$W/share/LOG" + log "$T" + tick 30000 + log "$T"
[ "$(errors)" = 2 ] || fail "error lines of the second run"
[ ! -e "$W/site/DATA/LOY003.LOG" ] || fail "the pending file is kept"
[ "$(records "$W/share/LOG/LOY003.LOG")" = 6 ] || fail "remote: $(cat "$W/share/LOG/LOY003.LOG")"
grep -q 'CYQLoyalty::OpenLog OK' "$W/site/DATA/LOG/CURRENT.TXT" || fail "no OK line"
for pass in log pending; do
  rm -rf "$W/share/LOG"
  drive log "$T"
  mkdir -p "$W/share/LOG"
  if [ $pass = log ]; then drive log "$T"; else drive pending; fi
  [ ! -e "$W/site/DATA/LOY003.LOG" ] || fail "$pass: the pending file is kept"
  [ "$(records "$W/share/LOG/LOY003.LOG")" = "$([ $pass = log ] && echo 2 || echo 1)" ] ||
    fail "$pass: $(cat "$W/share/LOG/LOY003.LOG")"
done
echo ok
