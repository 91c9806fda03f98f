#!/bin/sh
# opdbtool on a fresh site: literals, a whole-table script, and the real-time backup of the account
# events with its first full backup, added rows and the generations of requested full backups.
set -eu
T="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
R="--root $ROOT --till 1"
fail() { echo "FAIL: $*"; exit 1; }

"$T" --help | grep -q "rtbu TABLE" || fail "help"
[ "$("$T" literal text "O'Neil  ")" = "'O''Neil'" ] || fail "text literal"
[ "$("$T" literal date 2.0)" = "0.000000" ] || fail "date literal"
[ "$("$T" literal int64 5)" = "??20??" ] || fail "int64 literal"
[ "$("$T" literal null)" = "NULL" ] || fail "null literal"
[ "$("$T" literal bool 1)" = "1" ] || fail "bool literal"
[ "$("$T" literal bytes 40 | wc -l)" -eq 2 ] || fail "40 bytes on two lines"
[ "$("$T" literal bytes 40 | head -n 1 | wc -c)" -eq 71 ] || fail "the first line holds 70 characters"
if "$T" literal nonsense 1 >/dev/null 2>&1; then fail "a bad kind"; fi

OUT=$("$T" $R rtbu AccountEvents add 3 wait 30)
echo "$OUT" | grep -qx "error 0" || fail "rtbu: $OUT"
echo "$OUT" | grep -q "^file RTBU_AccountEvents.SQL " || fail "no current generation: $OUT"
F="$ROOT/RTBU/RTBU_AccountEvents.SQL"
[ -f "$F" ] || F=$(find "$ROOT" -iname RTBU_AccountEvents.SQL | head -n 1)
grep -q "^SET IDENTITY_INSERT AccountEvents ON" "$F" || fail "identity lines"
for n in 1 2 3; do grep -q "^ VALUES ($n, 1, $n," "$F" || fail "row $n: $(cat "$F")"; done
OUT=$("$T" $R rtbu AccountEvents full wait 30)
OUT=$("$T" $R rtbu AccountEvents full wait 30)
echo "$OUT" | grep -q "^file RTBU_AccountEvents1.SQL " || fail "generation 1: $OUT"
echo "$OUT" | grep -q "^file RTBU_AccountEvents2.SQL " || fail "generation 2: $OUT"
if echo "$OUT" | grep -q "RTBU_AccountEvents3.SQL"; then fail "generation 3 too early"; fi

"$T" $R script AccountEvents whole.SQL | grep -q "^written" || fail "script"
W=$(find "$ROOT" -iname whole.SQL | head -n 1)
head -n 1 "$W" | grep -q "^-->TABLE: AccountEvents" || fail "table marker"
if "$T" $R script "AccountEvents;DROP" x.SQL >/dev/null 2>&1; then fail "a table name that is not one"; fi
echo ok
