#!/bin/sh
# close_killtest.sh: a till (the master, till 1, on a root of its own) closes sales while the payment
# that closes each one and its consolidation passes are killed with kill -9 at random points; then
# everything left is passed without kills, and every sale whose file says it is closed must be in the
# totals once. Prints "kills N lost L doubled D" (L and D are 0 when the close and its queue copy hold).
# A short run of it is in the test suite (--seconds 8, about 15 s); the default run takes about 2.5 min.
set -eu
. "$(dirname "$0")/killtest_lib.sh"

usage() {
  cat <<'TEXT'
usage: close_killtest.sh [--bin DIR] [--seconds N] [--keep]
  --bin DIR      the built programs consoltool, trntool and BrenloQuery (default: build/test/bin)
  --seconds N    how long to sell and kill (default 120)
  --keep         keep the site (its folder is printed) instead of removing it
Build first: cmake --build build/test -j4 --target consoltool trntool BrenloQuery
Exit status 0 when no closed sale was lost or counted twice, 1 otherwise, 2 for a usage error.
TEXT
}

BIN=build/test/bin
SECONDS_TO_RUN=120
KEEP=0
killtest_options "$@"
C="$BIN/consoltool"; T="$BIN/trntool"; Q="$BIN/BrenloQuery"
killtest_built close_killtest "$C" "$T" "$Q"

killtest_master_site

killtest_site "$C" "$Q" "$SITE" 1 1 "INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Drinks')" \
  "INSERT INTO Products (PLU, Description, Dept, PriceType, Price1) VALUES (2010, 'Cola', 4, 2, 3.50)"

kills=0

rounds=0
end=$(( $(date +%s) + SECONDS_TO_RUN ))
while [ "$(date +%s)" -lt "$end" ]; do
  rounds=$((rounds + 1))
  N=$("$T" $M begin 0 7)
  "$T" $M sell "$N" 2010 1 3.50 >/dev/null
  cut 120 "$T" $M pay "$N" 1 7
  if [ $((rounds % 4)) -eq 0 ]; then cut 300 "$C" $M pass; fi
done

# Everything left, without kills.
for _ in 1 2 3; do "$C" $M pass >/dev/null; done

# The sales whose file says closed (a payment killed before its save leaves the sale open and unpaid).
closed=0
for f in "$SITE"/DATA/TRN8/*.TRN; do
  [ -e "$f" ] || continue
  n=$(basename "$f" .TRN)
  trn=$(printf '%03d%06d' "$((0x${n%??????}))" "$((0x${n#??}))")
  if "$T" $M dump "$trn" 2>/dev/null | grep -qx 'state closed cashed-off'; then closed=$((closed + 1)); fi
done
counted=$("$C" $M totals 1 0 | awk -F'|' '$1 == 1 && $3 == "sales" && $4 == 0 { q += $6 } END { printf "%d", q }')
left=$(find "$SITE/DATA/QLocal" -type f 2>/dev/null | wc -l)
pending=0
[ -s "$SITE/DATA/QPENDING.TXT" ] && pending=$(wc -l < "$SITE/DATA/QPENDING.TXT")

lost=0 doubled=0
if [ "$counted" -lt "$closed" ]; then lost=$((closed - counted)); else doubled=$((counted - closed)); fi
echo "sales $rounds begun, $closed closed, $counted counted; files left in the queue $left, pending $pending"
echo "kills $kills lost $lost doubled $doubled"
[ $((lost + doubled + left + pending)) -eq 0 ]
