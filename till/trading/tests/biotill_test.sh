#!/bin/sh
# biotill on a fresh demo site with DevFinger16 over simulated scanners, on the real engine offscreen:
# a server identified by the match both scans share, two left asked again; the enrolment panel taking
# three scans with a poor second one asked for again without starting over; the deletions file.
set -eu
D="$1"
BIN=$(dirname "$D")
SCREEN="$2"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C
fail() { echo "FAIL: $*"; exit 1; }
S="$ROOT/site"
printf '' | "$BIN/tillscript" --root "$S" --new /dev/stdin >/dev/null 2>&1
T() { "$D" --root "$S" --screen "$SCREEN" "sql UPDATE CfgTills SET BioFPLogon=1" bind "$@" 2>/dev/null; }
"$D" --help | grep -q "identify-user " || fail "help"
"$BIN/fpsim" --root "$S" plug s1 score pa s3 100 score pa s8 100 score pb s8 100 score pb s15 100 \
  score pc s3 100 score pc s8 100 score pc s12 100 score pd s12 100 score pd s3 100 >/dev/null
for id in 3 8 12 15; do
  "$BIN/biofpdrive" --lib DevFinger16 --root "$S" Init 1 RegisterLoad Start RecordStart scan s1 s$id RecordUse \
    RecordStoreRegister $id 0 | grep -q "^RecordStoreRegister 1 0" || fail "enrol $id"
done

OUT=$(T "fingerscan s1 pa" "fingerscan s1 pb" identify-user)
printf "%s\n" "$OUT" | grep -qx "identify-user 8" || fail "both scans: $OUT"
OUT=$(T "fingerscan s1 pc" "fingerscan s1 pd" "text MSGBOX.MSG 0" "answer OK" identify-user)
printf "%s\n" "$OUT" | grep -qx 'text MSGBOX.MSG\[0\] More than one match\\nPlease try again' || fail "two left: $OUT"
printf "%s\n" "$OUT" | grep -qx "identify-user 0" || fail "two left's result: $OUT"

# Enrolment: the second scan too poor (lamp 2 flashes, the scan is asked for again), then two good ones.
OUT=$(T "fingerscan s1 eve" "text FP_ENROLL.TXTFINGERCOUNT 0" "fingerscan s1 eve 20" "pause 300" \
  "text FP_ENROLL.TXTFINGERCOUNT 0" "text FP_ENROLL.PROMPT 0" "fingerscan s1 eve" "fingerscan s1 eve" \
  "text MSGBOX.MSG 0" "answer No" "enrol 40 0 Biometric Fingerprint Server Enrolment")
[ "$(printf "%s\n" "$OUT" | grep -c 'TXTFINGERCOUNT\[0\]  1$')" = 2 ] || fail "the poor scan kept the first: $OUT"
printf "%s\n" "$OUT" | grep -qx 'text FP_ENROLL.PROMPT\[0\] Place same finger again on reader' || fail "asked again: $OUT"
printf "%s\n" "$OUT" | grep -qx 'text MSGBOX.MSG\[0\] Finger successfuly registered\\nRegister another for same ID?' ||
  fail "stored: $OUT"
printf "%s\n" "$OUT" | grep -qx "enrol 40 result 1 enrolled 1" || fail "enrol result: $OUT"
[ ! -e "$S/Work/FPTMP.BMP" ] || fail "the scan's picture left"

# Deleted canteen users: the staff and student templates of 17 and 8 go, x5 is no number; no script.
for user in 17:1 8:2 5:2; do
  "$BIN/biofpdrive" --lib DevFinger16 --root "$S" Init 1 RegisterLoad Start RecordStart scan s1 u${user%:*} RecordUse \
    RecordStoreRegister ${user%:*} ${user#*:} | grep -q "^RecordStoreRegister 1 0" || fail "enrol user $user"
done
rm -f "$S/Temp/BioMetrics001.SQL"
DATA=$(find "$S" -mindepth 1 -maxdepth 1 -type d -iname data)
printf '0017,Jones\r\nx5,Bad\r\n8\tLee\r\n' >"$DATA/BioDeletions.TXT"
OUT=$(T "apply-deletions Data\\BioDeletions.TXT")
printf "%s\n" "$OUT" | grep -qx "apply-deletions 2" || fail "deletions: $OUT"
LEFT=$("$BIN/BrenloQuery" --root "$S" --db BRENLODB81 "SELECT Role,ID FROM Biometrics WHERE Role>0")
[ "$LEFT" = "2|5" ] || fail "templates left: $LEFT"
[ ! -e "$S/Temp/BioMetrics001.SQL" ] || fail "a deletion was scripted: $(cat "$S/Temp/BioMetrics001.SQL")"
echo "biotill passed"
