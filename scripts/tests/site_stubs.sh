# Stand-in programs for scripts/site's tests, in SITE_BUILD/bin: a till that logs its start at once (as
# a till does, long before it is ready), pauses, logs the consolidation thread's line (rolling its log
# first when its root holds "roll"), writes its process id to "ready" in its root, then runs until its
# stop file; a BrenloQuery that says the day is started; a consoltool that does nothing. The stand-ins
# have no databases: the site has no system PC.
site_stubs() {
  export SITE_SYSPC=0
  mkdir -p "$SITE_BUILD/bin"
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
  printf '#!/bin/sh\necho "2026-01-01 10:00:00"\n' >"$SITE_BUILD/bin/BrenloQuery"
  printf '#!/bin/sh\nexit 0\n' >"$SITE_BUILD/bin/consoltool"
  chmod +x "$SITE_BUILD/bin/"*
}
