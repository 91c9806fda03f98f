# What the site tests share (wait_for needs nothing; the others SITE, SITE_DIR and BIN).
# Prints what failed, the site's status and the end of each till's log, and ends the test.
fail() {
  echo "FAIL: $*"
  "$SITE" status || true
  for log in "$SITE_DIR"/till*/DATA/LOG/CURRENT.TXT; do
    [ -f "$log" ] || continue
    echo "--- log of ${log#"$SITE_DIR"/}:"
    tail -n 30 "$log" || true
  done
  exit 1
}
# Waits up to $1 tenths of a second until the command after it succeeds.
wait_for() {
  local n="$1"
  shift
  while ! "$@" >/dev/null 2>&1; do
    n=$((n - 1))
    [ "$n" -gt 0 ] || return 1
    sleep 0.1
  done
}
root() { echo "$SITE_DIR/till0$1"; }
reconciled() { "$BIN/siterecon" check "$SITE_DIR"; }
