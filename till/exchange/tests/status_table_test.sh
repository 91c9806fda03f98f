#!/bin/sh
# Two tills on loopback. The master's till status table: till 2 sets its state by message 92
# sub-operation 3 and learns the state the master's record held; the master's "PoSStatus.bin" shows it.
# The master's promotion rules: till 2 takes them (command 46), not its own.
# Arguments: exchdrive, BrenloQuery.
set -eu
X="$1"
Q="$2"
BASE=$(mktemp -d)
PID=""
cleanup() {
  [ -d "$BASE/S1/DATA" ] && : >"$BASE/S1/DATA/STOP.TXT"
  if [ -n "$PID" ]; then
    n=0
    while kill -0 "$PID" 2>/dev/null && [ "$n" -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
    kill -KILL "$PID" 2>/dev/null || true
  fi
  rm -rf "$BASE"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE
fail() {
  echo "FAIL: $*" >&2
  for n in 1 2; do tail -n 20 "$BASE/S$n/DATA/LOG/CURRENT.TXT" >&2 2>/dev/null || true; done
  exit 1
}
wait_for() {
  n=1800
  while ! "$@" >/dev/null 2>&1; do
    n=$((n - 1))
    [ "$n" -gt 0 ] || return 1
    sleep 0.1
  done
}
PORT=$((20000 + ($$ * 13) % 12000))
export BRENLO_NETPORT="$PORT"
mkdir -p "$BASE/S1/DATA/Till001" "$BASE/S2/DATA/Till002"
printf '[KWNET]\r\nPROMORULES2018=1\r\nMMACTIONS_BREAKDOWN=3,-5\r\n' >"$BASE/S1/DATA/Till001/Orvant.INI"
printf '[KWNET]\r\nPROMORULES2017=2\r\n' >"$BASE/S2/DATA/Till002/Orvant.INI"
for n in 1 2; do
  mkdir -p "$BASE/S$n"
  printf '1 127.0.52.1\r\n2 127.0.52.2\r\n' >"$BASE/S$n/NetMap.TXT"
  "$(dirname "$0")/../../../scripts/sitekey" "$BASE/SITEKEY" "$BASE/S$n" "$n"   # the site key with the map
  "$X" --root "$BASE/S$n" --till "$n" amount 0 >/dev/null || fail "root $n"
  "$Q" --root "$BASE/S$n" --db BRENLODB81 "INSERT INTO CfgSys (Numb, Vatr, TillLow, Tills, Master) VALUES (1, '', 1, 2, 1)" >/dev/null
done
(
  export BRENLO_COMPUTERNAME=127.0.52.1
  exec "$X" --root "$BASE/S1" --till 1 serve 600 >"$BASE/serve1.out" 2>&1
) &
PID=$!
wait_for grep -q "ThreadDataMon started" "$BASE/S1/DATA/LOG/CURRENT.TXT" || fail "the master did not start"
slave() { BRENLO_COMPUTERNAME=127.0.52.2 "$X" --root "$BASE/S2" --till 2 "$@"; }
# The master starts without a status file: every till's state is 4.
out="$(slave till-state 3)" || fail "till-state: $out"
[ "$out" = "till 2 state 3, was 4" ] || fail "first answer: $out"
out="$(slave till-state 5)" || fail "till-state: $out"
[ "$out" = "till 2 state 5, was 3" ] || fail "second answer: $out"
record() { "$X" --root "$BASE/S1" status-file | grep -q "^till 2 state 5 logon 8 "; }
wait_for record || fail "the master's table: $("$X" --root "$BASE/S1" status-file)"
"$X" --root "$BASE/S1" status-file | grep -q "^trading .*ended" || fail "header"
out="$(slave promo-rules)" || fail "promo-rules: $out"
[ "$out" = "PROMORULES2017=0 PROMORULES2018=1 MMACTIONS_BREAKDOWN=3,-5 level=3" ] || fail "the slave's rules: $out"
out="$("$X" --root "$BASE/S1" promo-rules)"
[ "$out" = "PROMORULES2017=0 PROMORULES2018=1 MMACTIONS_BREAKDOWN=3,-5 level=3" ] || fail "the master's rules: $out"
echo "two tills: 1 passed, 0 failed"
