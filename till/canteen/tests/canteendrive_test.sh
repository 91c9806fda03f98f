#!/bin/sh
# canteendrive against canteenpeer on a fresh demo site: the request file and its sequence number, a
# fetched user and its payer rights, the off-line offer of a silent system, the account text, two
# fingerprint scans narrowed to the users both matched, and the admin number that off-line entry needs.
set -eu
D="$1"
PEER="$2"
ROOT=$(mktemp -d)
PID=""
trap '[ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$ROOT"' EXIT
export LC_ALL=C
fail() { echo "FAIL: $*"; exit 1; }
T() { "$D" --root "$ROOT/site" "$@"; }
# The request folder as the demo site names it ("LoyReq"), on this root.
FOLDER="$ROOT/site/DATA/LOG"
peer() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null || true
  "$PEER" --folder "$FOLDER" "$@" >"$ROOT/peer.out" 2>&1 &
  PID=$!
  for _ in $(seq 100); do grep -q "canteenpeer on" "$ROOT/peer.out" 2>/dev/null && break; sleep 0.1; done
}

"$D" --help | grep -q "canteen fetch ID" || fail "help"
"$D" --help | grep -q "touch PANEL.GROUP CELL" || fail "tillscript's lines in the help"

OUT=$(printf 'tillvar CanteenUserSeqNo 0 10\ncanteen request id 42\nfile Data\\Log\\LOY005000A.REQ\ntillvar CanteenUserSeqNo 0\n' |
  T --new --till 5)
printf "%s\n" "$OUT" | grep -qx 'file Data\\Log\\LOY005000A.REQ ID=42\\r\\n' || fail "request file: $OUT"
printf "%s\n" "$OUT" | tail -1 | grep -qx "tillvar CanteenUserSeqNo 0 11" || fail "sequence number: $OUT"
rm -f "$FOLDER"/LOY*

cat >"$ROOT/users.txt" <<'EOF'
id=7,ty=1,N1=Smith,N2=Ann,AS=700,P1=5000,P2=1000,DLP1=3
ID=42,TY=1,N1=Smith,N2=Ann,AS=1250
ID=9,TY=1,N1=Jones,N2=Bob
ID=11,TY=1,N1=Brown,N2=Cy
EOF
peer --users "$ROOT/users.txt"
OUT=$(printf 'canteen fetch 7\ncanteen user\ncanteen deptpay 3 1\ncanteen deptpay 3 0\n' | T --till 5)
printf "%s\n" "$OUT" | grep -q "^Temporary=0 Id=7 CardId=7 .* Purse1Balance=4000 .* Valid=1 " || fail "user: $OUT"
[ "$(printf "%s\n" "$OUT" | tail -2 | tr '\n' ' ')" = "0 1 " ] || fail "payer rights: $OUT"
ls "$FOLDER" | grep -qi '\.rsp$' && fail "an answer left: $(ls "$FOLDER")"

# The account of user 42 (till 1 has the receipt printer).
OUT=$(printf 'canteen fetch 42\ncanteen account\n' | T --till 1 | sed -n 's/^view //p')
DATE=$(printf "%s\n" "$OUT" | grep -n '^[0-9][0-9]/[0-9][0-9]/20[0-9][0-9]  ' | cut -d: -f1)
[ -n "$DATE" ] || fail "account date: $OUT"
ADMIN=$(printf '%-32s %06d' 'Admin No:' 42)
EXPECT=$(printf '\nAnn Smith\n%s\n' "$ADMIN")
[ "$(printf "%s\n" "$OUT" | sed -n "$((DATE + 1)),$((DATE + 3))p")" = "$EXPECT" ] || fail "account names: $OUT"
printf "%s\n" "$OUT" | sed -n "$((DATE + 4))p" | grep -q "^Available spend:                .*12\.50$" || fail "spend: $OUT"
printf "%s\n" "$OUT" | sed -n "$((DATE + 5))p" | grep -qx -- '---------------------------------------' || fail "rule: $OUT"

# Two scans: the users both matched, in the first scan's order, on the pick screen.
OUT=$(printf 'ini CANTEEN LOGLEVEL 2\nmode bio\nfinger ids 5,9,11\nfinger ids 9,11,20\nanswer Jones\ncanteen identify\nwrites\nlog ScanToIdentity 3\n' |
  T --till 5)
printf "%s\n" "$OUT" | grep -qx "identify 9 Bob Jones" || fail "identify: $OUT"
printf "%s\n" "$OUT" | grep -qx "write MEMBERPICK.SOURCE\[0\] Multiple recognition" || fail "pick source: $OUT"
[ "$(printf "%s\n" "$OUT" | sed -n 's/^write MEMBERPICK.LASTNAMES\[[01]\] //p' | tr '\n' ' ')" = "Jones Brown " ] || fail "names: $OUT"
printf "%s\n" "$OUT" | grep -qx "log CCanteenControl::ScanToIdentity 3 match id=5,9,11" || fail "log: $OUT"
grep -q "answered LOY005.... 2$" "$ROOT/peer.out" || fail "one request of both: $(cat "$ROOT/peer.out")"

# A silent system: the off-line offer once per on-line period; off-line entry wants the number.
peer --silent
OUT=$(printf 'sql UPDATE CfgSys SET LoyTMO=1\ncanteen setup\nanswer OK\nanswer No\ncanteen fetch 42 offer\nanswer OK\ncanteen fetch 42 offer\n' |
  T --till 5)
FAILED='MSG "Pexon Canteen Application" "Response failed -1\nNo response from external system"'
EXPECT=$(printf '%s\nMSG "Pexon Canteen Application" "Start off-line Operation?"\nfetch none\n%s\nfetch none' "$FAILED" "$FAILED")
[ "$(printf "%s\n" "$OUT" | grep -e '^MSG' -e '^fetch')" = "$EXPECT" ] || fail "off-line offer: $OUT"
OUT=$(printf 'sql UPDATE CfgSys SET LoyTMO=1\ncanteen setup\nanswer OK\nanswer Yes\ncanteen fetch 42 offer\nstatus\nanswer Continue\nanswer OK\nkeys 42\nanswer Continue\ncanteen manual Who\n' |
  T --till 5)
printf "%s\n" "$OUT" | grep -qx "status 6 Offline mode!" || fail "off-line slot: $OUT"
printf "%s\n" "$OUT" | grep -qx 'MSG "Pexon Canteen Application" "In Off-Line mode you\\nmust enter the ID!"' || fail "entry: $OUT"
printf "%s\n" "$OUT" | tail -1 | grep -qx "manual 42 Offline No: 42 offline" || fail "off-line user: $OUT"
# A box that no queued answer takes ends the run at once with its title and text; the next line never runs.
OUT=$(printf 'sql UPDATE CfgSys SET LoyTMO=1\ncanteen setup\ncanteen fetch 42 offer\nstatus\n' | T --till 5 2>/dev/null ||
  echo "exit $?")
printf "%s\n" "$OUT" | grep -qx 'canteendrive: no answer queued for the box "Pexon Canteen Application": Response failed -1 No response from external system' ||
  fail "unanswered box: $OUT"
printf "%s\n" "$OUT" | tail -1 | grep -qx "exit 1" || fail "unanswered box's exit: $OUT"
printf "%s\n" "$OUT" | grep -q '^status' && fail "the line after an unanswered box ran: $OUT"
echo "canteendrive: all passed"
