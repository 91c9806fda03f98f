#!/usr/bin/env bash
# A running site of three tills (scripts/site) with tillnet asking as till 9: a file dropped into the
# master's inbox for tills 1 to 3 and server 7 becomes one time-named message in its store within 5 s;
# it is read for till 2, the confirmation for till 2 is kept in the master's till variable MESSAGET index 2; the file
# is gone after the fourth confirmation; a second message, for till 9, is counted for it by the status
# exchange until it confirms it.
# Arguments: the source folder, BrenloTill, tillnet, BrenloQuery (one folder).
set -euo pipefail
SRC="$1"
BIN="$(cd "$(dirname "$2")" && pwd)"
export SITE_BUILD="$(dirname "$BIN")" SITE_DIR="$(mktemp -d)" SITE_NET=127.0.29 SITE_MANAGER=0 SITE_ASKERS=9
export BRENLO_NETPORT=$((20000 + ($$ * 7) % 12000))
SITE="$SRC/scripts/site"
trap '"$SITE" stop >/dev/null 2>&1 || true; rm -rf "$SITE_DIR"' EXIT
. "$SRC/till/consolidation/tests/site_support.sh"
asker="$SITE_DIR/asker"
# tillnet as till 9 on a root of its own (it reads and confirms for any target through the master);
# r prints only its answer's last line (the result after the error code).
t() { "$BIN/tillnet" --port "$BRENLO_NETPORT" --root "$asker" --till 9 "$@" 2>&1 || true; }
r() { t "$@" | tail -n 1; }
folder() { find "$(root 1)" -maxdepth 2 -ipath "*/data/$1" -print -quit; }
store() { find "$(folder messagestore)" -maxdepth 1 -name '*.YMG' -printf '%f\n' 2>/dev/null | sort; }
stored() { [ "$(store | wc -l)" -eq "$1" ]; }

"$SITE" start 3 >/dev/null || fail "the site did not start"
mkdir -p "$asker"; cp "$(root 1)/NetMap.TXT" "$asker/"; "$SRC/scripts/sitekey" "$SITE_DIR/SITEKEY" "$asker" 9
wait_for 100 sh -c "[ -n \"\$(find '$(root 1)' -maxdepth 2 -ipath '*/data/messages')\" ]" || fail "no inbox"
inbox="$(folder messages)"
printf '$TARGET 1-3\n$TARGETS 7\n$START\nHi\n' > "$inbox/HI.TMP"; mv "$inbox/HI.TMP" "$inbox/HI.TXT"
wait_for 60 stored 1 || fail "not taken into the store within 6 s: $(ls "$inbox")"
name="$(store)"
[[ "$name" =~ ^[0-9]{14}_000\.YMG$ ]] || fail "store name $name"
read_out="$(t msg read T 2)"
grep -q "$name" <<<"$read_out" && grep -q "Hi" <<<"$read_out" || fail "msg read T 2: $read_out"
[ "$(r msg confirm T 2 "$name")" = 1 ] || fail "confirm T 2"
mark="$("$BIN/BrenloQuery" --root "$(root 1)" \
  "SELECT SValue FROM TillVars WHERE FieldName='MESSAGET' AND FieldIndex=2")"
[ "$(echo "$mark" | tr -d ' ')" = "$name" ] || fail "MESSAGET 2 holds '$mark', not $name"
for target in "T 1" "T 3" "S 7"; do
  [ "$(r msg confirm $target "$name")" = 1 ] || fail "confirm $target"
done
wait_for 50 stored 0 || fail "the message stayed after its four confirmations: $(store)"
printf '$TARGET 9\n$START\nfor nine\n' > "$inbox/NINE.TMP"; mv "$inbox/NINE.TMP" "$inbox/NINE.TXT"
wait_for 60 stored 1 || fail "the second message not taken"
second="$(store)"
[ "$(r msg count)" = 1 ] || fail "msg count before the confirmation: $(t msg count)"
[ "$(r msg confirm T 9 "$second")" = 1 ] || fail "confirm T 9"
[ "$(r msg count)" = 0 ] || fail "msg count after the confirmation: $(t msg count)"
echo "site messages: 1 passed, 0 failed"
