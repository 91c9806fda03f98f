#!/bin/sh
# paydrive's remote commands on a master of tills 1 to 3: TILL.TXT handed to the free tills and carried
# out by the master itself, TILLX.TXT without the master, single command words, and the backup command.
set -eu
P="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export TZ=UTC
R="--root $ROOT --now 2024-01-05T14:30:00"
IN="$ROOT/DATA/REMIN"
LOG="$ROOT/DATA/LOG/CURRENT.TXT"
fail() { echo "FAIL: $*"; exit 1; }

"$P" --help | grep -q "remcmd-poll" || fail "help"
"$P" $R sod >/dev/null || fail "sod"
"$P" $R remcmd-status 3 1 || fail "till 3 busy"
mkdir -p "$IN"
printf 'OPEN\r\n' > "$IN/TILL.TXT"
OUT=$("$P" $R remcmd-poll --polls 2)
[ ! -e "$IN/TILL.TXT" ] || fail "TILL.TXT left"
[ "$(cat "$IN/TILL002.TXT")" = "$(printf 'OPEN\r')" ] || fail "TILL002.TXT"
[ ! -e "$IN/TILL003.TXT" ] || fail "till 3 got a file while busy"
grep -q "TILL.TXT for till 3 rejected (st=1)" "$LOG" || fail "rejection not logged"
echo "$OUT" | grep -qx 'remcmd "OPEN" 0' || fail "own OPEN: $OUT"
echo "$OUT" | grep -qx 'counter 1' || fail "counter: $OUT"
echo "$OUT" | grep -qx 'till 1 command status 0' || fail "till 1 status: $OUT"
echo "$OUT" | grep -qx 'till 3 command status 1' || fail "till 3 status: $OUT"
"$P" $R state | grep -q '^row 1 State 1 ' || fail "session not open"

# TILLX.TXT: every till but the master.
rm -f "$IN/TILL002.TXT"
"$P" $R remcmd-status 3 0
printf 'SHIFT 2\r\n' > "$IN/TILLX.TXT"
OUT=$("$P" $R remcmd-poll)
echo "$OUT" | grep -q '^remcmd' && fail "the master took TILLX.TXT: $OUT"
echo "$OUT" | grep -qx 'file TILL002.TXT' || fail "till 2: $OUT"
echo "$OUT" | grep -qx 'file TILL003.TXT' || fail "till 3: $OUT"
echo "$OUT" | grep -q 'file TILL001.TXT' && fail "till 1 got TILLX.TXT"

# Single words.
"$P" $R remcmd "" | grep -qx 'remcmd "" 0' || fail "empty line"
"$P" $R remcmd "SHIFT 3" | grep -qx 'remcmd "SHIFT 3" 0' || fail "shift"
for w in FOO BOSPOST; do
  if OUT=$("$P" $R remcmd "$w"); then fail "$w accepted"; fi
  echo "$OUT" | grep -qx "remcmd \"$w\" -6" || fail "$w: $OUT"
done
grep -q "Remote command <FOO>: Command not allowed at this time" "$LOG" || fail "FOO not logged"
"$P" $R remcmd REBOOT | grep -qx 'remcmd "REBOOT" 0' || fail "reboot"
grep -q "restarting the computer is not available" "$LOG" || fail "reboot not logged"

# The backup command: the archive stamped with the time, the progress for the back office.
mkdir -p "$ROOT/DBBackup"
printf 'DOBACKUPQ %s/DBBackup/b%%s.zip\r\n' "$ROOT" > "$IN/YQBACKUP001.TXT"
"$P" $R remcmd-poll >/dev/null
[ ! -e "$IN/YQBACKUP001.TXT" ] || fail "backup command left"
[ "$(head -c 4 "$ROOT/DBBackup/b202401051430.zip" | od -An -c | tr -d ' ')" = 'PK003004' ] || fail "no zip"
[ "$(tail -n 1 "$ROOT/PublicMsg.TXT" | tr -d '\r')" = "Backup completed" ] || fail "PublicMsg.TXT"
[ ! -e "$ROOT/DATA/YQBackup.ZIP" ] || fail "temporary archive left"
printf 'DOBACKUP /etc/b.zip\r\n' > "$IN/YQBACKUP001.TXT"
"$P" $R remcmd-poll >/dev/null
[ "$(tail -n 1 "$ROOT/PublicMsg.TXT" | tr -d '\r')" = "Backup failed" ] || fail "refused destination"
echo "paydrive remote commands: OK"
