#!/bin/sh
# accdrive's time and attendance: actions stored on the data master as the table holds them, the
# queries' order and cursor, a manager's changes, a day's events, the purge; then till 1 serving
# command 97 on loopback: a post, the events and the T&A manager lock from tills 2 and 4, and a lock
# asked of a data master that does not answer.
set -eu
D="$1"
Q="$2"
T=$(mktemp -d)
SERVER=""
cleanup() {
  if [ -n "$SERVER" ]; then kill "$SERVER" 2>/dev/null || true; fi
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export TZ=UTC
"$D" --help | grep -q "att-lock take|release" || fail "help"
"$D" --help | grep -q "att-edit MGR SRV DATE" || fail "help of att-edit"
"$D" --help | grep -q "att-add MGR SRV \[STEP...\]" || fail "help of att-add"
S="$T/site"
mkdir -p "$S"
C="--root $S --till 1 --master 1"
for p in "7 1 2026-03-02T07:30:00" "7 3 2026-03-02T09:00:00" "7 4 2026-03-02T09:20:00" "8 1 2026-03-02T09:20:00" \
         "7 2 2026-03-02T16:00:00" "7 1 2026-03-03T08:00:00"; do
  "$D" $C att-post $p | grep -q "^id=[0-9]*$" || fail "att-post $p"
done
[ "$("$D" $C att-events 7 2)" = "6|7|1|1|2026-03-03T08:00:00|0|0|2026-03-03T08:00:00
5|7|2|1|2026-03-02T16:00:00|0|0|2026-03-02T16:00:00" ] || fail "the newest two: $("$D" $C att-events 7 2)"
[ "$("$D" $C att-events 7 9 2026-03-02T09:20:00 3)" = "2|7|3|1|2026-03-02T09:00:00|0|0|2026-03-02T09:00:00
1|7|1|1|2026-03-02T07:30:00|0|0|2026-03-02T07:30:00" ] || fail "older than event 3"
[ "$("$D" $C att-range 7 2026-03-02T09:00:00 2026-03-02T16:00:00 | cut -d'|' -f1 | tr '\n' ' ')" = "3 2 " ] ||
  fail "the period holds its start, not its end"
[ "$("$D" $C att-next 7 2026-03-02T09:00:00 | cut -d'|' -f1)" = "3" ] || fail "next"
[ "$("$D" $C att-prev 7 2026-03-02T09:00:00 | cut -d'|' -f1)" = "1" ] || fail "previous"
[ "$("$D" $C att-next 7 2026-03-03T08:00:00)" = "none" ] || fail "nothing after the last"
"$D" $C att-modify 1 2026-03-02T07:35:00 | grep -qx done || fail "modify"
"$D" $C att-modify 1 2026-03-02T07:40:00 | grep -qx done || fail "modify again"
[ "$("$D" $C att-events 7 9 2026-03-02T09:00:00 2)" = "1|7|1|1|2026-03-02T07:40:00|2|99|2026-03-02T07:30:00" ] ||
  fail "the first change keeps the time first recorded"
[ "$("$D" $C att-day 7 2026-03-03)" = "6|7|1|1|2026-03-03T08:00:00|0|0|2026-03-03T08:00:00
before 5|7|2|1|2026-03-02T16:00:00|0|0|2026-03-02T16:00:00" ] || fail "a day and the event before it"
"$D" $C att-delete 4 | grep -qx done || fail "delete"
[ "$("$D" $C att-delete 4 || true)" = "failed" ] || fail "a row deleted twice"
"$Q" --root "$S" --db BRENLODB81 "UPDATE CfgSys SET AttendanceKeepFor=0" >/dev/null
[ "$("$D" $C --now 2026-04-10T10:00:00 att-purge)" = "kept" ] || fail "purge off"
"$Q" --root "$S" --db BRENLODB81 "UPDATE CfgSys SET AttendanceKeepFor=38" >/dev/null
[ "$("$D" $C --now 2026-04-10T23:59:00 att-purge)" = "purged" ] || fail "purge"
[ "$("$Q" --root "$S" "SELECT ID FROM AttendanceEvents ORDER BY ID" | tr '\n' ' ')" = "6 " ] ||
  fail "the events before local midnight 38 days back go: $("$Q" --root "$S" "SELECT ID FROM AttendanceEvents")"

# The clock, the shift's minutes, the reports and the slip of servers 11 and 12.
"$Q" --root "$S" --db BRENLODB81 "UPDATE CfgSys SET AttendanceEnable=1; INSERT INTO Servers (SrvNo, Name, Auth, Password) VALUES (11, 'Anna', 1, 1234); INSERT INTO Servers (SrvNo, Name, Auth, Password) VALUES (12, 'Ben', 1, 1); INSERT INTO CfgTills (TillNo, Name, PrRpt) VALUES (1, 'Bar', '01REPORT')" >/dev/null
for p in "11 1 2026-05-04T08:00:00" "11 3 2026-05-04T10:00:00" "11 4 2026-05-04T10:15:00" "12 1 2026-05-03T22:00:00" \
         "12 2 2026-05-04T06:00:00" "12 1 2026-05-04T09:00:00" "12 3 2026-05-04T12:00:00" "12 4 2026-05-04T12:30:00" \
         "12 2 2026-05-04T17:00:00" "12 1 2026-05-04T22:00:00"; do
  "$D" $C att-post $p >/dev/null || fail "att-post $p"
done
for c in "2026-05-04T12:00:29 225" "2026-05-04T12:00:31 225" "2026-05-04T12:10:00 235"; do
  [ "$("$D" $C --now ${c% *} att-shift 11)" = "${c#* }" ] || fail "shift minutes at ${c% *}: $("$D" $C --now ${c% *} att-shift 11)"
done
OUT=$("$D" $C --now 2026-05-04T12:00:29 att-clock 11)
echo "$OUT" | grep -qx "TOTALTIME 03:45 hours" || fail "the clock's total: $OUT"
echo "$OUT" | grep -qx "button 0 TIMEOUT Time Out on" || fail "time out offered: $OUT"
echo "$OUT" | grep -qx "button 1 BREAKSTART Break on" || fail "a break offered: $OUT"
OUT=$("$D" $C --now 2026-05-04T12:01:00 att-clock 11 BREAKSTART)
echo "$OUT" | grep -q "^clock 1 id=[0-9]*$" || fail "a break started: $OUT"
echo "$OUT" | sed -n '/^clock/,$p' | grep -qx "button 1 BREAKEND Break end on" || fail "during a break only its end: $OUT"
OUT=$("$D" $C --now 2026-05-04T23:00:00 att-report server 12 2026-05-04 1)
for line in "TIME IN was before midnight" "  1 TIME OUT             06:00" "Server is IN at end of report period" \
            " TOTAL HOURS IN:                 15:00" " TOTAL HOURS BREAK:              00:30" " TOTAL HOURS NET:                14:30"; do
  echo "$OUT" | grep -qxF "$line" || fail "the day's report has no line '$line': $OUT"
done
OUT=$("$D" $C --now 2026-05-06T12:00:00 att-report server 12 2026-05-04 1)
echo "$OUT" | grep -qxF " TOTAL HOURS IN:                 16:00" || fail "a past day ends at its midnight: $OUT"
OUT=$("$D" $C --now 2026-05-05T09:00:00 att-report status)
echo "$OUT" | grep -qx "TIME IN:               04/05/2026 22:00" || fail "in since yesterday: $OUT"
echo "$OUT" | grep -qx "TIME IN:               04/05/2026B 08:00" || fail "on a break since yesterday: $OUT"
ID=$("$D" $C att-events 12 1 | cut -d'|' -f1)
JOB=$("$D" $C att-slip "$ID")
SLIP=$(tr -d '\r' < "${JOB#job }")
echo "$SLIP" | grep -qx "           Time & Attendance" || fail "the slip's title: $SLIP"
echo "$SLIP" | grep -qx "      TIME IN" || fail "the action centred: $SLIP"
echo "$SLIP" | grep -qx "Server: 12 Ben" || fail "the slip's server: $SLIP"

# Till 1 serves tills 2 and 4 on loopback.
A=127.0.$(( $$ % 200 + 20 ))
export BRENLO_NETPORT=$(( 20000 + ($$ * 3) % 12000 ))
printf '1 %s.1\r\n2 %s.2\r\n4 %s.4\r\n' "$A" "$A" "$A" > "$S/NetMap.TXT"
"$(dirname "$0")/../../../scripts/sitekey" "$T/SITEKEY" "$S" 1 2 4
"$D" $C att-serve 120 > "$T/serve.out" 2>&1 &
SERVER=$!
for i in $(seq 1 150); do grep -q "serving" "$T/serve.out" 2>/dev/null && break; sleep 0.2; done
"$D" --root "$S" --till 2 att-postnow 7 2 | grep -q "^id=[0-9]*$" || fail "a post from till 2"
[ "$("$Q" --root "$S" "SELECT SrvNo,OpType,TillNo,ManagedCount FROM AttendanceEvents ORDER BY ID DESC" | head -1)" = "7|2|2|0" ] ||
  fail "till 2's row on the data master"
[ "$("$D" --root "$S" --till 2 att-events 7 1 | cut -d'|' -f2-4)" = "7|2|2" ] || fail "events from till 2"
"$D" --root "$S" --till 2 att-delete 6 | grep -qx done || fail "a delete from till 2"
[ "$("$D" --root "$S" --till 2 att-delete 6 || true)" = "failed" ] || fail "a failed delete reaches till 2"
[ "$("$D" --root "$S" --till 4 att-lock take)" = "0" ] || fail "till 4 takes the lock"
[ "$("$D" --root "$S" --till 2 att-lock take)" = "4" ] || fail "till 2 is refused"
[ "$("$D" --root "$S" --till 2 att-lock release)" = "4" ] || fail "till 2 cannot release it"
[ "$("$D" --root "$S" --till 4 att-lock take)" = "0" ] || fail "till 4 again"
[ "$("$D" --root "$S" --till 4 att-lock release)" = "0" ] || fail "till 4 releases it"
kill "$SERVER"
wait "$SERVER" 2>/dev/null || true
SERVER=""
[ "$("$D" --root "$S" --till 2 att-lock take)" = "-1" ] || fail "no data master: no lock granted"
echo "1 passed, 0 failed"
