#!/usr/bin/env bash
# scripts/site start --hosts puts each till on a host of its own: a network namespace with the till's
# address of the network map, the till's program inside it; status shows each host's address and link;
# partition cuts a host's link and heal joins it again; impair puts it on a faulty wire and heal back on
# its cable with its address; stop removes every namespace the site made. Where no namespace can be
# made (not root), the site says so and runs on loopback addresses. The tills are stand-ins
# (site_stubs.sh): only the hosts are tested here.
# Argument: the source folder.
set -euo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d)"
export SITE_DIR="$work/site" SITE_BUILD="$work/build" SITE_MANAGER=0 BRENLO_NETPORT=0 SITE_NET=127.0.47
trap 'scripts/site stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cd "$src"
. "$src/scripts/tests/site_stubs.sh"
site_stubs
failed=0
check() {   # what, then the command that must succeed
  local what="$1"
  shift
  if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}
link() { scripts/site status | grep -E "^$1 +127\.0\.47\.$1 +$2 +running"; }
namespaces() { ip netns list 2>/dev/null | awk '{ print $1 }' | grep -c "^$prefix" || true; }

out="$(scripts/site start 3 --hosts)"
if [ ! -f "$SITE_DIR/hosts" ]; then
  check "without namespaces the site says it runs on loopback" grep -q "run on loopback addresses" <<<"$out"
  check "and its status shows no link" link 2 -
  exit "$failed"
fi
# The site's namespaces, as the start names them ("brenlo-...-t*"): their names are the site's own.
prefix="$(sed -n 's/.*network namespaces \(brenlo-[^ ]*-\)t\*.*/\1/p' <<<"$out")"
check "the start names the site's namespaces" test -n "$prefix"
check "a namespace a till and one for the bridge" test "$(namespaces)" = 4
for n in 1 2 3; do
  check "till $n up on its address" link "$n" up
  check "till $n's program runs in its host" test "$(readlink "/proc/$(cat "$SITE_DIR/till0$n/site.pid")/ns/net")" = \
    "$(ip netns exec "${prefix}t$n" readlink /proc/self/ns/net)"
done
check "exec runs on the till's host" test "$(scripts/site exec 2 ip -o -4 addr show eth0 | awk '{ print $4 }')" = 127.0.47.2/24
# Whether a datagram from till $1's host reaches till $2's (socat on both; tries for about two seconds).
reaches() {
  local got="$work/got$1-$2" i
  rm -f "$got"
  scripts/site exec "$2" timeout 3 socat -u UDP4-RECV:47110,reuseaddr OPEN:"$got",creat,append &
  local listener=$!
  for i in $(seq 1 10); do
    sleep 0.2
    echo "from $1" | scripts/site exec "$1" socat -u - UDP4-SENDTO:127.0.47.$2:47110 2>/dev/null || true
    grep -qs "from $1" "$got" && break
  done
  kill "$listener" 2>/dev/null || true
  wait "$listener" 2>/dev/null || true
  grep -qs "from $1" "$got"
}
unreached() { ! reaches "$@"; }
if command -v socat >/dev/null; then check "till 2 reaches the master" reaches 2 1; fi
out="$(scripts/site partition 2)"
check "partition cuts till 2" link 2 cut
check "and no other" link 3 up
if command -v nft >/dev/null; then
  check "by nftables drop rules on the bridge, as it says" grep -q "nftables drop rules on the bridge" <<<"$out"
  check "its link stays up in the bridge" bash -c "ip -n '${prefix}sw' link show t2 | grep -q ',UP'"
else
  check "by its link down, as it says" grep -q "nftables is not available" <<<"$out"
fi
if command -v socat >/dev/null; then
  check "a cut till reaches no other" unreached 2 1
  check "and the others still reach each other" reaches 3 1
fi
scripts/site heal 2 >/dev/null
check "heal joins till 2 again" link 2 up
if command -v socat >/dev/null; then check "and it reaches the master again" reaches 2 1; fi
if command -v wirefilter >/dev/null && command -v vde_switch >/dev/null; then
  scripts/site impair 3 5 50 10 >/dev/null
  check "impair puts till 3 on a wire" link 3 wire
  check "its address on the wire" test "$(scripts/site exec 3 ip -o -4 addr show wire0 | awk '{ print $4 }')" = 127.0.47.3/24
  scripts/site heal 3 >/dev/null
  check "heal puts it back on its cable" link 3 up
  check "with its address on eth0" test "$(scripts/site exec 3 ip -o -4 addr show eth0 | awk '{ print $4 }')" = 127.0.47.3/24
fi
scripts/site stop >/dev/null
check "stop removes every namespace of the site" test "$(namespaces)" = 0
exit "$failed"
