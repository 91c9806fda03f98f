#!/bin/sh
# brdrive and its loopback card server: a card enquiry (the request's bytes as the server got them and
# as the exchange log keeps them, the reply cut after its end tag), and a queued confirmation delivered
# by prtdrive's spooler run (first the empty test request, then the job).
set -eu
D="$1"
P="$2"
T=$(mktemp -d)
PEER=""
cleanup() {
  if [ -n "$PEER" ]; then kill "$PEER" 2>/dev/null || true; fi
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"
PORT=$(( 30000 + $$ % 20000 ))
mkdir site
"$D" --root site --till 3 setup | grep -q "^timeout=30000 wsid=POS.3$" || fail "setup"
mkdir -p site/DATA/Till003
printf '[KWNET]\r\nBR_PORT=%s\r\n' "$PORT" > site/DATA/Till003/Orvant.INI
printf '<response type="ENQCRD"><code>1</code><rmno>6001</rmno><name>Ann Lee</name><balance>12.349</balance><cardtype>304</cardtype></response>trailing junk' > enq.xml
serve() {   # the peer answering with file $1, once it listens
  rm -f peer.err
  "$D" peer "$PORT" "$1" > peer.out 2> peer.err &
  PEER=$!
  for _ in $(seq 400); do grep -q "serving" peer.err 2>/dev/null && return 0; sleep 0.05; done
  fail "the peer does not listen"
}
serve enq.xml
OUT=$("$D" --root site --till 3 enqcrd 6001)
echo "$OUT" | grep -q "^code=1 type=2 balance=1234 points=0 promo=0,0,0,0$" || fail "enqcrd: $OUT"
printf '  <request type="ENQCRD">\n    <wsid>POS.3</wsid>\n    <history>0</history>\n    <swipe>6001</swipe>\n  </request>\n' > want.txt
for _ in $(seq 200); do [ -f conn-001.bin ] && break; sleep 0.05; done
cmp -s want.txt conn-001.bin || fail "request bytes"
cmp -s want.txt site/DATA/LOG/BR/BRTX003_0000.XML || fail "request log"
[ "$(tail -c 11 site/DATA/LOG/BR/BRRX003_0000.XML)" = "</response>" ] || fail "reply log ends with its tag"
grep -q "^conn 1 111$" peer.out || fail "peer: $(cat peer.out)"
kill "$PEER"; wait "$PEER" 2>/dev/null || true; PEER=""

# A confirmation queued while the server was down, delivered once it is up.
mkdir -p site/SPOOL/003/BLUER
printf '  <request type="CNFTXN">\r\n    <hIV>V2</hIV>\r\n  </request>\r\n' > site/SPOOL/003/BLUER/030001.SP1
printf '<response type="CNFTXN"><code>1</code></response>' > cnf.xml
rm -f conn-*.bin
serve cnf.xml
"$P" --root site --till 3 spool 20 > spool.out || fail "spool: $(cat spool.out)"
for _ in $(seq 200); do grep -q "^conn 2 " peer.out && break; sleep 0.05; done
[ "$(cat peer.out)" = "$(printf 'conn 1 0\nconn 2 60')" ] || fail "delivery: $(cat peer.out)"
[ -z "$(ls site/SPOOL/003/BLUER)" ] || fail "the job is still queued"
echo ok
