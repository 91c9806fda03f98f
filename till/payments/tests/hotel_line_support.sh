# The frame of the scripts that run a hotel link between two tills of a site, till 1 owning the line to
# the hotel system, which hoteldrive pms plays on a socat pseudo-terminal pair (sourced; the script's
# first argument names hoteldrive, LINK the peer's protocol): a temporary folder, entered and removed
# at the end with the programs started; bad; the tills' roots; the line; waitfor and the peer.
set -u
H="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
top="$(cd "$(dirname "$0")/../../.." && pwd)"
command -v socat > /dev/null || { echo "socat is not installed (scripts/packages.sh)"; exit 1; }
T=$(mktemp -d)
pids=""
trap 'kill $pids 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$T"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
cd "$T"
net="127.$(( ($$ >> 8) % 64 + 64 )).$(( $$ % 256 ))"
# hotel_tills OTHER SETTING...: the roots S1 and S<OTHER> of tills 1 and OTHER with the link's settings,
# the site's map and key.
hotel_tills() {
  local other="$1" t
  shift
  for t in 1 "$other"; do
    "$H" --root "S$t" --till "$t" settings "$@" > /dev/null
    printf '1 %s.1\r\n%s %s.%s\r\n' "$net" "$other" "$net" "$other" > "S$t/NetMap.TXT"
    "$top/scripts/sitekey" "$T/KEY" "S$t" "$t"
  done
}
# hotel_line [SETTINGS]: the pseudo-terminal pair S1/ttyA and S1/ttyB, till 1's first serial port on
# ttyA, and SETTINGS (lines with \r\n) after it in till 1's settings file.
hotel_line() {
  socat -d -d pty,raw,echo=0,link=S1/ttyA pty,raw,echo=0,link=S1/ttyB 2> socat.log &
  pids="$pids $!"
  for _ in $(seq 100); do [ -e S1/ttyA ] && [ -e S1/ttyB ] && break; sleep 0.1; done
  printf '[KWNET]\r\nCOMPORT1=%s\r\n%b' "$T/S1/ttyA" "${1:-}" >> S1/DATA/Till001/Orvant.INI
}
# waitfor FILE TEXT: at most 10 s for TEXT in FILE.
waitfor() { for _ in $(seq 100); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# peer SCRIPT: the hotel system answering by SCRIPT's lines, its output in pms.out.
peer() {
  [ -z "${pms:-}" ] || { kill "$pms"; wait "$pms" 2>/dev/null; }
  "$H" pms S1/ttyB "$LINK" --script "$1" > pms.out 2>&1 &
  pms=$!
  pids="$pids $pms"
  waitfor pms.out "pms " || bad "the peer did not start"
}
