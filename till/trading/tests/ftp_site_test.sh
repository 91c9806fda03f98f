#!/usr/bin/env bash
# A till whose transaction exports go to the back office by FTP: one headless till (scripts/site) with
# CashRspUseFtp and the test FTP server (outreach/tools/ftpserver.py) starts without a box, and a sale
# rung up by sitedrive lands on the server in "CashRspFtpDirectory" within 10 seconds. Then a transfer
# library that lacks "KWOutReach_SetParams" in the till's Exe folder: the till says it is missing.
# Arguments: the source folder, BrenloTill, sitedrive, BrenloQuery (one folder).
set -euo pipefail
SRC="$1"
BIN="$(cd "$(dirname "$2")" && pwd)"
export SITE_BUILD="$(dirname "$BIN")" SITE_DIR="$(mktemp -d)" SITE_NET=127.0.26 SITE_MANAGER=0
export BRENLO_NETPORT=$((20000 + ($$ * 7) % 12000))
SITE="$SRC/scripts/site"
S="$SITE_DIR/ftp"
SERVER=""
trap '"$SITE" stop >/dev/null 2>&1 || true; [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$SITE_DIR"' EXIT
. "$SRC/till/consolidation/tests/site_support.sh"
log() { echo "$(root 1)/DATA/LOG/CURRENT.TXT"; }
mkdir -p "$S/cash"
python3 "$SRC/outreach/tools/ftpserver.py" --root "$S" --user u --password Sesame7 --port 0 >"$SITE_DIR/ftp.out" 2>&1 &
SERVER=$!
wait_for 300 grep -q '^PORT ' "$SITE_DIR/ftp.out" || fail "the FTP server did not start: $(cat "$SITE_DIR/ftp.out")"
PORT=$(awk '/^PORT /{print $2}' "$SITE_DIR/ftp.out")

"$SITE" start 1 >/dev/null || fail "the site did not start"
"$SITE" stop >/dev/null
"$BIN/BrenloQuery" --root "$(root 1)" --db BRENLODB81 "UPDATE CfgSys SET CashRspEnable=1, CashRsp='C:\\Tpro\\CashOut', \
CashRspUseFtp=-1, RemoteProtocol=1, RemoteUrl='127.0.0.1', RemoteFtpPort=$PORT, RemoteUserName='u', \
CashRspFtpDirectory='/cash' WHERE Numb=1" >/dev/null
# The password is kept where the till keeps its secrets: its own settings file, which only it may read.
ini="$(find "$(root 1)" -ipath '*/data/till001/orvant.ini' | head -1)"
(umask 077; printf '[REMOTE]\r\nPASSWORD=Sesame7\r\n' >>"$ini")
"$SITE" start 1 >/dev/null || fail "the till did not start with FTP"
wait_for 300 grep -q "CKWOutReach OK: \[10\]" "$(log)" || fail "no connection test"
grep -q "Remote ftp configuration error" "$(log)" && fail "a box at the start"
"$BIN/sitedrive" --root "$(root 1)" --till 1 run 60 1 | grep -q "^till 1: sold [1-9]" || fail "no sale"
wait_for 100 sh -c "ls '$S/cash' | grep -q ." || fail "no export file on the server within 10 s: $(ls -R "$S")"
grep -q "KWOutReach::XferFileTo OK .* to /cash" "$(log)" || fail "no upload line"
grep -q "Sesame7" "$(log)" && fail "the password is in the log"

"$SITE" stop >/dev/null
mkdir -p "$(root 1)/Exe"
cp "$BIN/libKWOutReachNoParams.so" "$(root 1)/Exe/libKWOutReach.so"
: >"$(log)"
"$SITE" start 1 >/dev/null || fail "the till did not start without the library"
wait_for 300 grep -q "InitFtp Load error - KWOutReach.dll missing" "$(log)" || fail "no load error"
echo "ftp site: 2 passed, 0 failed"
