#!/usr/bin/env bash
# scripts/site start waits for this run's readiness line in a till's log, never for an earlier run's:
# on a first start, on a restart with the old run's line still in the log, and on a restart whose
# till moved its full log to PREVIOUS.TXT as it began. The tills are stand-ins that log the line only
# after a pause, then say they did; a start that returned before that is the fault.
# Argument: the source folder.
set -euo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d)"
export SITE_DIR="$work/site" SITE_BUILD="$work/build" SITE_MANAGER=0 BRENLO_NETPORT=0
trap 'scripts/site stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cd "$src"
mkdir -p "$SITE_BUILD/bin"
# The stand-in till: logs its start at once (as a till does, long before it is ready), pauses, logs the consolidation thread's line (rolling its log first when told),
# marks that it did, then runs until its stop file.
cat >"$SITE_BUILD/bin/BrenloTill" <<'TILL'
#!/usr/bin/env bash
log="$BRENLO_ROOT/DATA/LOG"
mkdir -p "$log"
echo "Till started" >>"$log/CURRENT.TXT"
sleep 1.5
[ -f "$BRENLO_ROOT/roll" ] && mv "$log/CURRENT.TXT" "$log/PREVIOUS.TXT"
echo "Thread ThreadConsol" >>"$log/CURRENT.TXT"
echo "$$" >"$BRENLO_ROOT/ready"
while [ ! -f "$BRENLO_ROOT/DATA/STOP.TXT" ]; do sleep 0.1; done
TILL
# The day is started already: the start asks nothing of the tables.
printf '#!/bin/sh\necho "2026-01-01 10:00:00"\n' >"$SITE_BUILD/bin/BrenloQuery"
printf '#!/bin/sh\nexit 0\n' >"$SITE_BUILD/bin/consoltool"
chmod +x "$SITE_BUILD/bin/"*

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
