#!/usr/bin/env bash
# The system PC of a site on hosts of their own (on loopback where namespaces cannot be made): its
# PostgreSQL server holds the master's databases; the manager on a host of its own renames a department
# through it (quil8drive connected to SYSPC); the change is on the server at once and reaches every
# till as a change script through the master's data monitor. A restart of the site finds the server's
# databases again (the change still there); remove leaves no server and no folder.
# Arguments: the source folder, the build folder.
set -euo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d)"
export SITE_BUILD="$(cd "$2" && pwd)" SITE_DIR="$work/site" SITE_NET=127.0.46 SITE_MANAGER=0 SITE_SYSPC=1
export BRENLO_NETPORT=$((20000 + ($$ * 13) % 12000))
cd "$src"
trap 'scripts/site remove >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
failed=0
check() {   # what, then the command that must succeed
  local what="$1"
  shift
  if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}
dept() { scripts/site exec "$1" "$SITE_BUILD/bin/BrenloQuery" --root "$SITE_DIR/till0$1" --db BRENLODB81 \
           "SELECT Name FROM Depts WHERE DptNo=4"; }
has() { [ "$(dept "$1")" = "$2" ]; }
# Waits up to a minute for every till to have department 4 named $1.
every_till_has() {
  local n
  for n in 1 2 3; do
    for _ in $(seq 600); do has "$n" "$1" && break; sleep 0.1; done
    has "$n" "$1" || return 1
  done
}

out="$(scripts/site start 3 --hosts)"
server=127.0.0.1 hosts=""
grep -q "on hosts of their own" <<<"$out" && server=127.0.46.200 hosts=--hosts
check "the start names the system PC and its server" grep -q "the system PC SYSPC .*PostgreSQL at $server:" <<<"$out"
check "status shows the system PC running" bash -c "scripts/site status | grep -E '^pc +$server +[a-z-]+ +running'"
check "the master's databases are on the server, none on its root" \
  bash -c "[ -z \"\$(find '$SITE_DIR/till01' -iname 'brenlodb8*.db')\" ] && [ -n \"\$(find '$SITE_DIR/till02' -iname 'brenlodb81.db')\" ]"
check "the master's configuration there has a row for every till" \
  bash -c "[ \"\$(scripts/site syspc 'SELECT COUNT(*) FROM CfgTills')\" = 3 ]"
before="$(dept 2)"
scripts/site manager "tool ID_Departments" "setcell 4 Name Cellar Spirits" close >"$work/manager.txt" 2>&1 || true
check "the manager logs on at the system PC and changes the cell" grep -q '^setcell Name "Cellar Spirits"' "$work/manager.txt"
check "the change is on the system PC's server at once" bash -c "[ \"\$(scripts/site syspc 'SELECT Name FROM Depts WHERE DptNo=4')\" = 'Cellar Spirits' ]"
check "till 2 had another name before" test "$before" != "Cellar Spirits"
check "every till has the change" every_till_has "Cellar Spirits"
scripts/site stop >/dev/null
check "stop stops the server too" bash -c "! scripts/site status | grep -E '^pc .* running'"
scripts/site start 3 $hosts >/dev/null
check "a restart finds the server's databases, the change there" every_till_has "Cellar Spirits"
pgdir="$(ls -d /tmp/brenlo-site-pg-*"$(printf '%s' "$SITE_DIR" | cksum | cut -c1-6)" 2>/dev/null | head -n 1)"
scripts/site remove >/dev/null
check "remove leaves no server folder and no site" bash -c "[ ! -e '$SITE_DIR' ] && { [ -z '$pgdir' ] || [ ! -e '$pgdir' ]; }"
exit "$failed"
