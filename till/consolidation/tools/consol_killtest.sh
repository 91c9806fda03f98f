#!/bin/sh
# consol_killtest.sh: two tills on one machine (a slave, till 2, and its master, till 1, each on its own
# root) sell and fold while their consolidation passes, the master's end and start of day are killed
# with kill -9 at random points; then everything left is passed and folded without kills and the sums
# are compared. Prints the number of kills and of sales and events lost or counted twice (all 0 when
# the consolidation holds). Not part of the test suite: it runs for minutes.
set -eu
. "$(dirname "$0")/killtest_lib.sh"

usage() {
  cat <<'TEXT'
usage: consol_killtest.sh [--bin DIR] [--seconds N] [--keep]
  --bin DIR      the built programs consoltool, trntool, paydrive and BrenloQuery (default: build/test/bin)
  --seconds N    how long to sell and kill (default 180)
  --keep         keep the two sites (their folders are printed) instead of removing them
Build first: cmake --build build/test -j3 --target consoltool trntool paydrive BrenloQuery
Exit status 0 when nothing was lost or counted twice, 1 otherwise, 2 for a usage error.
TEXT
}

BIN=build/test/bin
SECONDS_TO_RUN=180
KEEP=0
killtest_options "$@"
C="$BIN/consoltool"; T="$BIN/trntool"; P="$BIN/paydrive"; Q="$BIN/BrenloQuery"
killtest_built consol_killtest "$C" "$T" "$P" "$Q"

SLAVE=$(mktemp -d)
MASTER=$(mktemp -d)
if [ "$KEEP" = 1 ]; then echo "sites: slave $SLAVE, master $MASTER"; else trap 'rm -rf "$SLAVE" "$MASTER"' EXIT; fi
S="--root $SLAVE --till 2"
M="--root $MASTER --till 1"
export BRENLO_ANSWER=no

# The sites: till 1 the master of both; the product on both; no end of week (the period totals keep
# every sale of the run).
for R in "$MASTER" "$SLAVE"; do
  till=1
  [ "$R" = "$SLAVE" ] && till=2
  killtest_site "$C" "$Q" "$R" "$till" 4 "INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Drinks')" \
    "INSERT INTO Products (PLU, Description, Dept, PriceType, Price1) VALUES (2010, 'Cola', 4, 2, 3.50)"
done

kills=0

# Runs a day operation of the master with paydrive, killed at a random point, then again until it is
# done (or says it was done).
day_cut() {
  op="$1" done_text="$2"
  cut 1500 "$P" $M "$op"
  for _ in 1 2 3 4 5; do
    out=$("$P" $M "$op" 2>/dev/null || true)
    case "$out" in *"$op done"*|*"$done_text"*) return 0 ;; esac
  done
  echo "consol_killtest: $op does not finish: $out" >&2
}

sales=0 events=0 days=0 rounds=0
end=$(( $(date +%s) + SECONDS_TO_RUN ))
while [ "$(date +%s)" -lt "$end" ]; do
  rounds=$((rounds + 1))
  for _ in 1 2; do
    N=$("$T" $S begin 0 7)
    "$T" $S sell "$N" 2010 1 3.50 >/dev/null
    "$T" $S pay "$N" 1 7 | grep -qx settled && sales=$((sales + 1))
  done
  "$C" $S event 0 "NOSALE 7 1" >/dev/null && events=$((events + 1))
  cut 400 "$C" $S pass "$MASTER"
  cut 400 "$C" $M pass
  if [ $((rounds % 15)) -eq 0 ]; then
    day_cut eod "Trading Day has not been started"
    sleep 1   # a new day's stamp (seconds) differs from the last one's
    day_cut sod "Start of Day already performed"
    days=$((days + 1))
  fi
done

# Everything left, without kills.
for _ in 1 2 3; do
  "$C" $S pass "$MASTER" >/dev/null
  "$C" $M pass >/dev/null
done

# A total's quantity from "consoltool totals TYPE TILL" ("till|drawer|field|index|value|quantity").
quantity() {
  "$C" $1 totals "$2" "$3" | awk -F'|' -v t="$3" -v f="$4" '$1 == t && $3 == f && $4 == 0 { q += $6 } END { printf "%d", q }'
}
master_sales=$(quantity "$M" 2 0 sales)
master_events=$(quantity "$M" 2 0 nosls)
slave_sales=$(quantity "$S" 1 2 sales)
eodcnt=$("$Q" --root "$MASTER" "SELECT SUM(EODcnt) FROM NetSalesTotals" | tr -d ' \r')
[ -n "$eodcnt" ] || eodcnt=0
left=$(find "$SLAVE/DATA/QLocal" "$SLAVE/DATA/QMaster" "$MASTER/DATA/QLocal" -type f 2>/dev/null | wc -l)

diff_of() { # made counted -> "lost twice"
  if [ "$2" -lt "$1" ]; then echo "$(( $1 - $2 )) 0"; else echo "0 $(( $2 - $1 ))"; fi
}
set -- $(diff_of "$sales" "$master_sales"); lost=$1 twice=$2
set -- $(diff_of "$sales" "$slave_sales"); slave_lost=$1 slave_twice=$2
set -- $(diff_of "$events" "$master_events"); events_lost=$1 events_twice=$2
set -- $(diff_of "$days" "$eodcnt"); eod_lost=$1 eod_twice=$2

echo "kills $kills in $rounds rounds and $days ends and starts of day"
echo "sales $sales: on the master lost $lost, counted twice $twice; on the slave lost $slave_lost, counted twice $slave_twice"
echo "events $events: lost $events_lost, counted twice $events_twice"
echo "ends of day $days: lost $eod_lost, counted twice $eod_twice"
echo "files left in the queues $left"
bad=$((lost + twice + slave_lost + slave_twice + events_lost + events_twice + eod_lost + eod_twice + left))
[ "$bad" -eq 0 ]
