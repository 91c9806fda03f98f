# The frame of the scripts that run brdrive's loopback card server (sourced; BRDRIVE names brdrive): a
# temporary folder, entered and removed at the end with the server still running; fail; serve and stop.
T=$(mktemp -d)
PEER=""
cleanup() {
  if [ -n "$PEER" ]; then kill "$PEER" 2>/dev/null || true; fi
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"
# Below the system's ephemeral ports (32768 on), which a busy machine's own connections may hold.
PORT=$(( 20000 + ($$ * 7) % 12000 ))
# The peer answering with file $1 (and its --reply options), once it listens; a new peer numbers its
# connections from 1, so the files of the one before are removed.
serve() {
  rm -f peer.err conn-*.bin
  "$BRDRIVE" peer "$PORT" "$@" > peer.out 2> peer.err &
  PEER=$!
  for _ in $(seq 400); do
    grep -q "serving" peer.err 2>/dev/null && return 0
    kill -0 "$PEER" 2>/dev/null || fail "the peer ended: $(cat peer.err)"
    sleep 0.05
  done
  fail "the peer does not listen: $(cat peer.err)"
}
stop() { kill "$PEER"; wait "$PEER" 2>/dev/null || true; PEER=""; }
