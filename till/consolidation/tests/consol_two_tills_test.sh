#!/bin/sh
# Two running tills on one machine, each on its own root and loopback address: till 1 the master, till 2
# a till of its network. A sale closed on till 2 (trntool) is folded by till 2's consolidation thread into
# its session totals and passed on over the inter-till network to till 1, whose thread folds it into the
# all-tills totals and archives it in its transaction history.
# Arguments: BrenloTill, trntool, consoltool, BrenloQuery, the demo data file.
set -eu
TILL="$1"
T="$2"
C="$3"
Q="$4"
DEMO="$5"
MASTER=$(mktemp -d)
SLAVE=$(mktemp -d)
MPID=""
SPID=""

# Waits up to $1 tenths of a second for a till process to end; its exit status, 255 when it did not end.
wait_end() {
  n=0
  while kill -0 "$2" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -le "$1" ] || return 255
    sleep 0.1
  done
  rc=0
  wait "$2" || rc=$?
  return "$rc"
}
# Whatever happened, both tills are stopped (a signal, then a kill after 10 seconds) and the roots removed.
cleanup() {
  for P in $MPID $SPID; do
    kill -TERM "$P" 2>/dev/null || true
    wait_end 100 "$P" || kill -KILL "$P" 2>/dev/null || true
  done
  rm -rf "$SLAVE" "$MASTER"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE
. "$(dirname "$0")/site_support.sh"   # wait_for
fail() {
  echo "FAIL: $*"
  for R in "$MASTER" "$SLAVE"; do
    echo "--- log of $R:"
    tail -n 40 "$R/DATA/LOG/CURRENT.TXT" 2>/dev/null || true
    cat "$R/stderr.txt" 2>/dev/null || true
  done
  exit 1
}
logged() { grep -q "$2" "$1/DATA/LOG/CURRENT.TXT"; }
# The till program on a root, headless, answering its questions yes (the demo data on a new root); till
# n is 127.0.23.n on the port of this test.
start_till() {
  (
    cd "$1"
    export BRENLO_ROOT="$1" BRENLO_HEADLESS=1 QT_QPA_PLATFORM=offscreen BRENLO_ANSWER=yes BRENLO_NETPORT="$PORT" \
      BRENLO_COMPUTERNAME="127.0.23.$2"
    exec "$TILL" -u >"$1/stderr.txt" 2>&1
  ) &
}

for R in "$MASTER" "$SLAVE"; do
  mkdir -p "$R/DATA"
  cp "$DEMO" "$R/DATA/DEMO.SQL"
  printf '1 127.0.23.1\r\n2 127.0.23.2\r\n' >"$R/NetMap.TXT"
  "$(dirname "$0")/../../../scripts/sitekey" "$MASTER/SITEKEY" "$R" 1 2   # the site key with the map
done

# A port below the system's range of ports handed out on request, so that the network tests that take
# a free one never meet it; another one when the master cannot have it.
for TRY in 1 2 3 4 5; do
  PORT=$((20000 + ($$ * 7 + TRY * 997) % 12000))
  start_till "$MASTER" 1
  MPID=$!
  wait_for 300 logged "$MASTER" "Thread ThreadConsol\|YQNet.Start failed" || fail "till 1 did not start"
  logged "$MASTER" "YQNet.Start failed" || break
  wait_end 100 "$MPID" || true
  MPID=""
  rm -rf "$MASTER/DATA/LOG" "$MASTER/BrenloTill.lock"
done
[ -n "$MPID" ] || fail "no port for the inter-till network"
"$Q" --root "$MASTER" --db BRENLODB81 "SELECT Master FROM CfgSys" | grep -qx 1 || fail "till 1 is not the master"

# Till 2 checks the network with its master as it starts.
start_till "$SLAVE" 2
SPID=$!
wait_for 300 logged "$SLAVE" "Thread ThreadConsol" || fail "till 2 did not start"
logged "$SLAVE" "CheckNet: OK" || fail "till 2 did not reach its master"

# Closed sales wait in the queue until the trading day is started.
"$C" --root "$MASTER" --till 1 startday | grep -qx "day started" || fail "till 1's start of day"
"$C" --root "$SLAVE" --till 2 startday | grep -qx "day started" || fail "till 2's start of day"

# Two Pints of Lager (PLU 1001 of the demo data at 5.20) paid with 20.00 in cash on till 2.
N=$("$T" --root "$SLAVE" --till 2 begin)
"$T" --root "$SLAVE" --till 2 sell "$N" 1001 2 >/dev/null || fail "sell"
"$T" --root "$SLAVE" --till 2 pay "$N" 1 20 | grep -qx "settled" || fail "pay"

sales() {   # root, total type, till: the sales total as value|quantity
  "$Q" --root "$1" "SELECT SUM(TotValue), SUM(TotQty) FROM TillTotals WHERE TotType=$2 AND TillNo=$3 AND FieldName='sales'"
}
is_sales() { [ "$(sales "$1" "$2" "$3")" = "10.4000|1.000" ]; }
archived() { [ "$("$Q" --root "$MASTER" "SELECT TotValue FROM TranHistory")" = "10.4000" ] && ls "$MASTER/TRANHIST/"*.TRN; }

wait_for 200 is_sales "$SLAVE" 0 2 || fail "till 2's session totals: $(sales "$SLAVE" 0 2)"
wait_for 200 is_sales "$MASTER" 1 0 || fail "till 1's all-tills day totals: $(sales "$MASTER" 1 0)"
is_sales "$MASTER" 1 2 || fail "till 2's day totals on till 1: $(sales "$MASTER" 1 2)"
wait_for 100 archived || fail "till 1's transaction history: $("$Q" --root "$MASTER" "SELECT TrnNo, TotValue FROM TranHistory")"
[ -z "$("$Q" --root "$SLAVE" "SELECT TrnNo FROM TranHistory")" ] || fail "till 2 archived the sale itself"
if ls "$SLAVE/DATA/QLocal/"*.TRQ "$MASTER/DATA/QLocal/"*.TRQ "$SLAVE/DATA/QMaster/"* >/dev/null 2>&1; then
  fail "a file is still queued or parked"
fi

# Both tills stop in order on their stop files, till 2 first: it tells its master of its state as it
# stops, which waits out the network's time limit when the master has gone before it.
printf 'STOPNOW\r\n' >"$SLAVE/DATA/STOP.TXT"
RC=0
wait_end 150 "$SPID" || RC=$?
[ "$RC" = 0 ] || fail "till 2 ended with $RC"
SPID=""
printf 'STOPNOW\r\n' >"$MASTER/DATA/STOP.TXT"
RC=0
wait_end 150 "$MPID" || RC=$?
[ "$RC" = 0 ] || fail "till 1 ended with $RC"
MPID=""
echo ok
