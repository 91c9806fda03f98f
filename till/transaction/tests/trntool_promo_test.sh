#!/bin/sh
# trntool on a fresh site with an offer "2 for 5.00" and a time plan: the deal line of two units, its
# breakdown record, an offer switched on by hand for one sale, and the band and promotions of the plan
# at two moments of the day.
set -eu
T="$1"
Q="$2"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
R="--root $ROOT --till 2"
fail() { echo "FAIL: $*"; exit 1; }
cfg() { "$Q" --root "$ROOT" --db BRENLODB81 "$1" >/dev/null || fail "statement: $1"; }

"$T" --help | grep -q "schedule TIME" || fail "help"
N=$("$T" $R begin 0 7)
cfg "INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (1, 1, 2010)"
cfg "INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, OfferGroupID1, Count1) VALUES (1, 1, 0, '20000101', '99991231', 2, 500, 1, 2)"
cfg "INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, OfferGroupID1, Count1) VALUES (2, 1, 2, '20000101', '99991231', 2, 400, 1, 2)"
mkdir -p "$ROOT/DATA/Till002"
printf "[KWNET]\r\nMMACTIONS_BREAKDOWN=*\r\n" > "$ROOT/DATA/Till002/Orvant.INI"

"$T" $R sell "$N" 2010 3 3.50 >/dev/null || fail "sell"
OUT=$("$T" $R mm "$N")
echo "$OUT" | grep -qx "line 1 plu 100000000001001 qty 1 price -2.00 amount -2.00" || fail "deal line: $OUT"
echo "$OUT" | grep -qx "total 8.50" || fail "total: $OUT"
echo "$OUT" | grep -qx "mm offer 1 action 2 gx 1 plu 2010 units 2 value 7.00 share 2.00" || fail "record: $OUT"
OUT=$("$T" $R recalc "$N")
echo "$OUT" | grep -qx "total 8.50" || fail "recalc: $OUT"

# Offer 2 (by hand only, 2 for 4.00) is worth more once it is on for this sale.
"$T" $R mmon "$N" 2 | grep -qx "total 7.50" || fail "mmon"
if "$T" $R mmon "$N" 2 >/dev/null; then fail "switched on twice"; fi
# Switched off, its deal goes with it and the other offer takes the units again.
"$T" $R mmoff "$N" 2 | grep -qx "total 8.50" || fail "mmoff"
"$T" $R mm "$N" regenerate | grep -qx "total 8.50" || fail "regenerate"

# The loyalty log record of the sale with a card of scheme 1 (a point per 2.00).
cfg "INSERT INTO Loyalty5 (SchemeNo, Name, Points) VALUES (1, 'Club', 200)"
cfg "INSERT INTO Products (PLU, Description, Dept, PriceType, Price1) VALUES (2010, 'Cola', 4, 2, 3.50)"
cfg "INSERT INTO CfgSys (Numb, Vatr, LoyLogType) VALUES (1, '', 2)"
"$T" $R card "$N" CARD77 1 >/dev/null || fail "card"
OUT=$("$T" $R loylog "$N" "$ROOT/LOYALTY.CON")
echo "$OUT" | grep -q '^\$TRAN,CARD77,2,7,002000001,850,4,2,.*,4$' || fail "loylog header: $OUT"
echo "$OUT" | grep -qx '\$ITEM,CARD77,00002010,3,350' || fail "loylog item: $OUT"
grep -q '^\$TRAN,CARD77' "$ROOT/LOYALTY.CON" || fail "loylog file"

# A subtotal promotion of 10 % over the sale: its detail per product and its difference.
cfg "INSERT INTO Promos (PromNo, Type, pcValue, Usage, Description) VALUES (5, 0, 10, 3, 'Ten off')"
"$T" $R promo "$N" 5 >/dev/null || fail "promo"
OUT=$("$T" $R detail "$N")
echo "$OUT" | grep -qx "promo 5 plu 2010 band 1 base 10.50 discount -1.05" || fail "detail: $OUT"
echo "$OUT" | grep -qx "difference 5 0.00" || fail "difference: $OUT"

# A package of the 10 % promotion deferred and a bottle of cola, once per sale.
cfg "INSERT INTO Promos (PromNo, Type, pcValue, Usage, Description) VALUES (6, 0, 10, 6, 'Later')"
cfg "INSERT INTO PromoPackages (PackageNo, Description, Type1, TypeID1, Type2, TypeID2) VALUES (2, 'Party', 1, 6, 3, 2010)"
OUT=$("$T" $R package "$N" 2)
echo "$OUT" | grep -qx "line 3 plu 100000000040002 qty 1 price 0.00 amount 0.00" || fail "package line: $OUT"
echo "$OUT" | grep -qx "line 4 plu 100000000003006 qty 1 price 0.00 amount 0.00" || fail "package promotion: $OUT"
echo "$OUT" | grep -qx "line 5 plu 2010 qty 1 price 3.50 amount 3.50" || fail "package product: $OUT"
OUT=$("$T" $R package "$N" 2) && fail "package twice: $OUT"
echo "$OUT" | grep -q "^refused .*Promo Package 2 is already used" || fail "package twice: $OUT"
"$T" $R package "$N" 9 | grep -qx "refused 0 Invalid promo package (9)" || fail "unknown package"

cfg "DELETE FROM CfgTills WHERE TillNo=2"
cfg "INSERT INTO CfgTills (TillNo, PrcDflt, TimePlan) VALUES (2, 1, 1)"
for e in "1, 0, 3" "2, 1, 5"; do
  cfg "INSERT INTO TimePlanEntrys (PlanNo, EntryNo, Type, IPam1, Active, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, StartHours, StartMins, EndHours, EndMins) SELECT 1, $(echo "$e" | cut -d, -f1), $(echo "$e" | cut -d, -f2), $(echo "$e" | cut -d, -f3), 1, 1, 1, 1, 1, 1, 1, 1, 17, 0, 19, 0"
done
OUT=$("$T" $R schedule "2026-12-18 16:00" "2026-12-18 18:00" "2026-12-18 20:00")
echo "$OUT" | grep -qx "at 2026-12-18 16:00 band 1 promos - offers - gates -" || fail "before: $OUT"
echo "$OUT" | grep -qx "at 2026-12-18 18:00 band 3 promos 5 offers - gates -" || fail "during: $OUT"
echo "$OUT" | grep -qx "at 2026-12-18 20:00 band 1 promos - offers - gates -" || fail "after: $OUT"
echo ok
