#!/usr/bin/env bash
# A site of two running tills made by scripts/site: till 2 sells (sitedrive), its master is killed with
# kill -9 while it sells on, the sales wait parked, and once the master is started again every sale of
# till 2 reaches the master's history and totals (siterecon) without till 2 being restarted.
# Arguments: the source folder, BrenloTill, sitedrive, siterecon, consoltool, BrenloQuery (one folder).
set -euo pipefail
SRC="$1"
BIN="$(cd "$(dirname "$2")" && pwd)"
export SITE_BUILD="$(dirname "$BIN")" SITE_DIR="$(mktemp -d)" SITE_NET=127.0.24 SITE_MANAGER=0
export BRENLO_NETPORT=$((20000 + ($$ * 11) % 12000))
SITE="$SRC/scripts/site"
trap '"$SITE" stop >/dev/null 2>&1 || true; rm -rf "$SITE_DIR"' EXIT
. "$(dirname "$0")/site_support.sh"
drive() { "$BIN/sitedrive" --root "$(root 2)" --till 2 run 1200 "$1" | grep -q "^till 2: sold [1-9]"; }
parked() { [ -n "$(ls "$(root 2)/DATA/QMaster/" 2>/dev/null)" ]; }

"$SITE" start 2 >/dev/null || fail "the site did not start"
grep -q "CheckNet: OK" "$(root 2)/DATA/LOG/CURRENT.TXT" || fail "till 2 did not reach its master"
slave="$(cat "$(root 2)/site.pid")"
drive 2 || fail "till 2 sold nothing"
wait_for 600 reconciled || fail "first sales: $(reconciled)"

kill -KILL "$(cat "$(root 1)/site.pid")"
drive 2 || fail "till 2 sold nothing without its master"
wait_for 600 parked || fail "nothing was parked for the lost master"
"$SITE" status | grep -E "^2 +[0-9.]+ +[-a-z]+ +running .* lost " >/dev/null || fail "status does not show the master lost"

"$SITE" start 2 >/dev/null || fail "the master did not start again"
wait_for 1200 reconciled || fail "after the master came back: $(reconciled)"
[ "$(cat "$(root 2)/site.pid")" = "$slave" ] && kill -0 "$slave" || fail "till 2 was restarted"
grep -q "master 1 reachable again" "$(root 2)/DATA/LOG/CURRENT.TXT" || fail "till 2 did not log the master's return"
grep -q "parked files passed on to the master" "$(root 2)/DATA/LOG/CURRENT.TXT" || fail "no parked file was passed on"
"$SITE" status
echo "OK"
