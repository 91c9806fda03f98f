#!/bin/sh
# deposit_killtest.sh: a till (till 1, the master and data master, on a root of its own) sells a 15.00
# product paid with a customer deposit of 20.00 whose change becomes a new deposit, each payment killed
# with kill -9 at a random point of the sale's close; then the till's start finishes what the closes
# left, without kills. Each deposit must be used by 15.00 exactly when a closed sale was paid with it
# (else it is untouched), and each such sale's change must be one deposit of 5.00, confirmed and sold in
# one closed sale. Prints "kills N lost L doubled D": lost counts a deposit used by no closed sale and
# change not made; doubled, a closed sale whose deposit stayed open, a use or a change taken twice.
# A short run of it is in the test suite (--kills 15, about 20 s); the default run makes 100 kills.
set -eu
. "$(dirname "$0")/../../consolidation/tools/killtest_lib.sh"

usage() {
  cat <<'TEXT'
usage: deposit_killtest.sh [--bin DIR] [--kills N] [--keep]
  --bin DIR      the built programs custdrive, consoltool, trntool and BrenloQuery (default: build/test/bin)
  --kills N      how many payments to kill (default 100)
  --keep         keep the site (its folder is printed) instead of removing it
Build first: cmake --build build/test -j4 --target custdrive consoltool trntool BrenloQuery
Exit status 0 when nothing was lost or doubled, 1 otherwise, 2 for a usage error.
TEXT
}

BIN=build/test/bin
KILLS=100
KEEP=0
killtest_options "$@"
D="$BIN/custdrive"; K="$BIN/consoltool"; T="$BIN/trntool"; Q="$BIN/BrenloQuery"
killtest_built deposit_killtest "$D" "$K" "$T" "$Q"

killtest_master_site
C="--root $SITE --till 1 --master 1"
killtest_site "$K" "$Q" "$SITE" 1 1 \
  "INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (8, 'Deposit', 8, 0, 1, 0)" \
  "INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (1, 'Cash', 1, 1, 1, 0)" \
  "INSERT INTO Products (PLU, Description, Dept, ProdType, PriceType, Price1) VALUES (7001, 'Fish', 1, 0, 2, 15.00)" \
  "INSERT INTO Products (PLU, Description, Dept, ProdType, PriceType, Price1) VALUES (7002, 'Booking deposit', 1, 30, 2, 0)" \
  "UPDATE CfgSys SET BookingDepositPLU=7002"
# A network of this till alone, so that it keeps its closed sales as a master does (on a loopback address
# of this run's own, from its process number).
printf '1 127.%d.%d.72\r\n' "$(( ($$ >> 8) % 128 + 128 ))" "$(( $$ % 256 ))" > "$SITE/NetMap.TXT"

kills=0 tries=0
: > "$SITE/deposits.txt"
while [ "$kills" -lt "$KILLS" ] && [ "$tries" -lt $((KILLS * 10)) ]; do
  tries=$((tries + 1))
  dep=$("$D" $C deposit new --value 2000 --name "Kill $tries" | sed -n 's/^id=\([0-9]*\) .*/\1/p')
  "$D" $C deposit status "$dep" 2 >/dev/null
  echo "$dep" >> "$SITE/deposits.txt"
  cut 450 "$D" $C deppay --plu 7001 --deposit "$dep" --method 8 --server "$tries" --change-deposit
done

# The till starts again: what each close left is finished.
waiting=$("$D" $C deposit finish)
[ "$waiting" = "waiting 0" ] || { echo "deposit_killtest: $waiting after the start" >&2; exit 1; }

# Each closed sale on file: the deposit it was paid with, or the deposit it sold. A closed sale's file
# may go once its copy is in the consolidation queue: the copy is read in its place.
for q in "$SITE"/DATA/QLocal/*.TRQ; do
  [ -e "$q" ] || continue
  f="$SITE/DATA/TRN8/$(basename "$q" .TRQ).TRN"
  [ -e "$f" ] || cp "$q" "$f"
done
: > "$SITE/paid.txt"; : > "$SITE/sold.txt"
for f in "$SITE"/DATA/TRN8/*.TRN; do
  [ -e "$f" ] || continue
  n=$(basename "$f" .TRN)
  trn=$(printf '%03d%06d' "$((0x${n%??????}))" "$((0x${n#??}))")
  out=$("$T" --root "$SITE" --till 1 dump "$trn" 2>/dev/null || true)
  echo "$out" | grep -q '^state closed' || continue
  echo "$out" | sed -n 's/^payment .* deposit \([0-9]*\)$/\1/p' >> "$SITE/paid.txt"
  echo "$out" | sed -n 's/^line .* deposit \([0-9]*\)$/\1/p' >> "$SITE/sold.txt"
done

sales=0 lost=0 doubled=0
while read -r dep; do
  paid=$(grep -cx "$dep" "$SITE/paid.txt" || true)
  row=$("$Q" --root "$SITE" "SELECT Status, ValueUsed FROM CustomerDeposits WHERE ID=$dep")
  if [ "$paid" -ge 1 ]; then
    sales=$((sales + 1))
    doubled=$((doubled + paid - 1))
    case "$row" in
      "4|15.0000") ;;
      "4|"*) doubled=$((doubled + 1)) ;;   # taken more than once
      *) doubled=$((doubled + 1)) ;;       # a closed sale whose deposit can still be spent
    esac
  else
    [ "$row" = "2|0.0000" ] || lost=$((lost + 1))   # spent on a sale that is not closed
  fi
done < "$SITE/deposits.txt"

# The change deposits: one per closed sale paid with a deposit, 5.00, confirmed, sold in one closed sale.
made=0
for id in $("$Q" --root "$SITE" "SELECT ID FROM CustomerDeposits WHERE IssueType=1"); do
  made=$((made + 1))
  sold=$(grep -cx "$id" "$SITE/sold.txt" || true)
  row=$("$Q" --root "$SITE" "SELECT Status, Value FROM CustomerDeposits WHERE ID=$id")
  [ "$row" = "2|5.0000" ] && [ "$sold" -eq 1 ] || lost=$((lost + 1))
  [ "$sold" -le 1 ] || doubled=$((doubled + sold - 1))
done
if [ "$made" -lt "$sales" ]; then lost=$((lost + sales - made)); else doubled=$((doubled + made - sales)); fi

echo "deposits $tries paid in, $sales sales closed, $made change deposits"
echo "kills $kills lost $lost doubled $doubled"
[ "$sales" -gt 0 ] || { echo "deposit_killtest: no sale was closed" >&2; exit 1; }
[ $((lost + doubled)) -eq 0 ]
