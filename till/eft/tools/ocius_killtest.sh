#!/bin/sh
# ocius_killtest.sh: a till pays sales by card on the loopback Ocius terminal simulator (each request
# approved) while the payment is killed with kill -9 at random points; then every sale is opened again
# as the till does, its kept approval kept (the operator answers Yes), and each sale whose approval
# reached the till must hold that card payment once. Prints "kills N lost L doubled D" (L and D are
# 0 when the approval is kept on disk before the sale goes on).
# A short run of it is in the test suite (--kills 15, about 15 s); the default (100 kills) takes about 1.5 min.
set -eu
. "$(dirname "$0")/../../consolidation/tools/killtest_lib.sh"

usage() {
  cat <<'TEXT'
usage: ocius_killtest.sh [--bin DIR] [--kills N] [--keep]
  --bin DIR      the built programs eftdrive, eftsim, trntool and BrenloQuery (default: build/test/bin)
  --kills N      how many kills to make (default 100)
  --keep         keep the site (its folder is printed) instead of removing it
Build first: cmake --build build/test -j4 --target eftdrive eftsim trntool BrenloQuery
Exit status 0 when no approval was lost or taken twice, 1 otherwise, 2 for a usage error.
TEXT
}

BIN=build/test/bin
KILLS=100
KEEP=0
killtest_options "$@"
E="$BIN/eftdrive"; S="$BIN/eftsim"; T="$BIN/trntool"; Q="$BIN/BrenloQuery"
killtest_built ocius_killtest "$E" "$S" "$T" "$Q"

DIR=$(mktemp -d)
sim=""
if [ "$KEEP" = 1 ]; then echo "site: $DIR/site"; trap '[ -z "$sim" ] || kill "$sim" 2>/dev/null || true' EXIT
else trap '[ -z "$sim" ] || kill "$sim" 2>/dev/null || true; rm -rf "$DIR"' EXIT; fi
# The terminal listens on the fixed Ocius port: a loopback address of this run's own (from its process
# number), as the eftdrive tests take theirs.
net="127.$(( ($$ >> 8) % 128 + 128 )).$(( $$ % 256 ))"
terminal="$net.74"
SITE="$DIR/site"
"$E" --root "$SITE" settype > /dev/null
"$Q" --root "$SITE" --db BRENLODB81 "UPDATE CfgTills SET EftType=9, EFTTerminalIPA='$terminal' WHERE TillNo=1" > /dev/null
printf '1 %s.71\r\n' "$net" > "$SITE/NetMap.TXT"
printf 'approve\n' > "$DIR/approve.sim"
printf 'button 0\n' > "$DIR/yes.txt"

# Starts the simulator for one sale and waits until it listens.
start_sim() {
  "$S" tcp "$terminal:25000" --script "$DIR/approve.sim" --limit 20000 > "$DIR/sim.out" 2>&1 &
  sim=$!
  i=0
  while ! grep -q '^listening' "$DIR/sim.out" 2>/dev/null; do
    i=$((i + 1))
    if ! kill -0 "$sim" 2>/dev/null || [ $i -gt 300 ]; then echo "ocius_killtest: eftsim did not start" >&2; exit 2; fi
    sleep 0.05
  done
}

kills=0 tries=0
while [ "$kills" -lt "$KILLS" ] && [ "$tries" -lt $((KILLS * 10)) ]; do
  tries=$((tries + 1))
  start_sim
  cut 700 "$E" --root "$SITE" pay --method 9 --amount 1234
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  sim=""
  # The sales the terminal approved (its request names the sale).
  if grep -q 'APPROVED' "$DIR/sim.out"; then
    sed -n 's/^< T,.*,\([0-9]\{9\}\),$/\1/p' "$DIR/sim.out" >> "$DIR/approved.txt"
  fi
done
touch "$DIR/approved.txt"

# Every sale opened again, as the till opens it; the operator keeps a kept approval.
xlog="$SITE/DATA/LOG/EftFiles/EftCurrent.TXT"
sales=0 reached=0 lost=0 doubled=0
for f in "$SITE"/DATA/TRN8/*.TRN; do
  [ -e "$f" ] || continue
  n=$(basename "$f" .TRN)
  trn=$(printf '%03d%06d' "$((0x${n%??????}))" "$((0x${n#??}))")
  sales=$((sales + 1))
  "$E" --root "$SITE" --input "$DIR/yes.txt" opened "$trn" > /dev/null 2>&1 || true
  card=$("$T" --root "$SITE" --till 1 dump "$trn" 2>/dev/null | grep -c '^payment .* method 9 ' || true)
  # The terminal's approval reached the till when the exchange log holds its answer for the sale.
  if grep -q "IN  $trn T 0,," "$xlog" 2>/dev/null; then
    reached=$((reached + 1))
    [ "$card" -ge 1 ] || lost=$((lost + 1))
  fi
  # More than one card payment, or one the terminal never approved, is taken twice.
  if [ "$card" -gt 1 ]; then doubled=$((doubled + card - 1)); fi
  if [ "$card" -ge 1 ] && ! grep -qx "$trn" "$DIR/approved.txt"; then doubled=$((doubled + 1)); fi
done
echo "sales $sales, approvals that reached the till $reached"
echo "kills $kills lost $lost doubled $doubled"
[ $((lost + doubled)) -eq 0 ]
