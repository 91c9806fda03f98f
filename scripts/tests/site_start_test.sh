#!/usr/bin/env bash
# scripts/site start waits for this run's readiness line in a till's log, never for an earlier run's:
# on a first start, on a restart with the old run's line still in the log, and on a restart whose
# till moved its full log to PREVIOUS.TXT as it began. The tills are stand-ins (site_stubs.sh) that log
# the line only after a pause, then say they did; a start that returned before that is the fault.
# Argument: the source folder.
set -euo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d)"
export SITE_DIR="$work/site" SITE_BUILD="$work/build" SITE_MANAGER=0 BRENLO_NETPORT=0
trap 'scripts/site stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cd "$src"
. "$src/scripts/tests/site_stubs.sh"
site_stubs

failed=0
root="$SITE_DIR/till01"
for case in "a first start" "a restart, the old run's line in the log" "a restart that rolls the log"; do
  rm -f "$root/ready" "$root/roll"
  [ "$case" = "a restart that rolls the log" ] && { mkdir -p "$root"; : >"$root/roll"; }
  scripts/site start 1 >/dev/null
  pid="$(cat "$root/site.pid")"
  if [ "$(cat "$root/ready" 2>/dev/null || true)" != "$pid" ]; then
    echo "FAIL $case: the start returned before this run's till was ready"
    failed=1
  else
    echo "ok   $case"
  fi
  scripts/site stop >/dev/null
done
exit "$failed"
