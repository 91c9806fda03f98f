#!/usr/bin/env bash
# The ten-minute form of the site's simulated day (scripts/sitesoak): six tills on hosts of their own at
# 300 sales a minute, the master's databases on the system PC's server; the start of day, a fault a
# round, two back-office changes from the manager a round, every round reconciled within two minutes of
# its fault's end and every till with the round's last change, then the end of day on every till.
# Arguments: the source folder, the build folder.
set -euo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SITE_BUILD="$(cd "$2" && pwd)" SITE_DIR="$work/site" SITE_NET=127.0.44 SITE_TILLS=6 SOAK_RATE=300
export BRENLO_NETPORT=$((20000 + ($$ * 17) % 12000))
"$src/scripts/sitesoak" 10
