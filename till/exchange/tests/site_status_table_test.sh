#!/usr/bin/env bash
# A running site of two tills (scripts/site): within 10 s of each sale rung up on till 2 (sitedrive), the
# master's till status table "Data\REMOUT\PoSStatus.bin" counts it in till 2's record; till 2 logs its
# posting flag off (the system setting "UsePexonBOS" is off).
# Arguments: the source folder, BrenloTill, sitedrive, exchdrive (one folder).
set -euo pipefail
SRC="$1"
BIN="$(cd "$(dirname "$2")" && pwd)"
export SITE_BUILD="$(dirname "$BIN")" SITE_DIR="$(mktemp -d)" SITE_NET=127.0.28 SITE_MANAGER=0
export BRENLO_NETPORT=$((20000 + ($$ * 5) % 12000))
SITE="$SRC/scripts/site"
trap '"$SITE" stop >/dev/null 2>&1 || true; rm -rf "$SITE_DIR"' EXIT
. "$SRC/till/consolidation/tests/site_support.sh"
trans() { "$BIN/exchdrive" --root "$(root 1)" status-file | sed -n 's/^till 2 .* trans \([0-9]*\) .*/\1/p'; }
counted() { [ "$(trans)" = "$1" ]; }

"$SITE" start 2 >/dev/null || fail "the site did not start"
grep -q "CGlobalStatus::UsePexonBOS enable: OFF (0  1)" "$(root 2)/DATA/LOG/CURRENT.TXT" || fail "no posting line"
wait_for 100 sh -c "[ -n \"\$('$BIN/exchdrive' --root '$(root 1)' status-file | grep '^till 2 ')\" ]" ||
  fail "no record of till 2: $("$BIN/exchdrive" --root "$(root 1)" status-file)"
before="$(trans)"
for n in 1 2 3; do
  "$BIN/sitedrive" --root "$(root 2)" --till 2 run 60 1 | grep -q "^till 2: sold 1 " || fail "sale $n"
  wait_for 100 counted $((before + n)) || fail "sale $n not counted within 10 s: $("$BIN/exchdrive" --root "$(root 1)" status-file)"
done
echo "site status table: 1 passed, 0 failed"
