#!/bin/sh
# The reader library, devdrive and the till's reader thread against a PC/SC service of the run's own
# (scripts/vpcd: pcscd with the virtual reader vpcd in a mount namespace of its own); vcard puts a card
# on. Skipped (77), saying why, where the service cannot start.
#   pcsc_test.sh DEVDRIVE VCARD
set -eu
devdrive="$1" vcard="$2"
if [ -z "${VPCD_PORT:-}" ]; then
  exec "$(dirname "$0")/../../../scripts/vpcd" sh "$0" "$@"
fi
port=$VPCD_PORT
card=""
trap '[ -z "$card" ] || kill $card 2>/dev/null; wait 2>/dev/null; true' EXIT
i=0
until "$devdrive" smartcard Init "Virtual PCD" | grep -q '^Init 1'; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "Skipped: the PC/SC service did not start"; cat "$VPCD_LOG"; exit 77; }
  sleep 0.1
done
fail=0
expect() {   # expect LINE OUTPUT
  printf '%s\n' "$2" | grep -qxF "$1" || { echo "FAILED: no line '$1' in:"; printf '%s\n' "$2"; fail=1; }
}
out="$("$devdrive" smartcard Init "Virtual PCD" IsCardPresent IsCardRemoved)"
expect "IsCardPresent 0 0" "$out"
expect "IsCardRemoved 1 0" "$out"
# vpcd offers two readers, "Virtual PCD 00 00" on the port and "Virtual PCD 00 01" on the next: the
# library takes the last whose name holds the pattern, so the card goes on the second.
"$vcard" --port $((port + 1)) --uid 0A1B2C3D --seconds 20 > /run/vcard.log 2>&1 &
card=$!
i=0
until "$devdrive" smartcard Init "Virtual PCD" IsCardPresent | grep -q '^IsCardPresent 1'; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "FAILED: the card never came on"; cat /run/vcard.log "$VPCD_LOG"; exit 1; }
  sleep 0.1
done
out="$("$devdrive" smartcard Init "Virtual PCD" Connect GetUID 8 GetAtrString 32 GetUID 2 Disconnect)"
expect "GetUID 1 0 4 0A1B2C3D" "$out"
printf '%s\n' "$out" | grep -q '^GetUID 0 -3$' || { echo "FAILED: a UID longer than the room is not refused:"; printf '%s\n' "$out"; fail=1; }
expect "GetAtrString 1 0 20 3B8F8001804F0CA0000003060300030000000068" "$out"
printf '%s\n' "$out" | grep -q '^Disconnect 1 ' || { echo "FAILED: the card is not let go:"; printf '%s\n' "$out"; fail=1; }
# The till's reader thread, every reader in turn: the card put on, taken off and put on again is
# read twice.
kill $card; wait $card 2>/dev/null || true
card=""
"$devdrive" sccontrol -1 8 > /run/sccontrol.out 2>&1 &
control=$!
for round in 1 2; do
  "$vcard" --port $((port + 1)) --uid 0A1B2C3D --seconds 20 > /run/vcard.log 2>&1 &
  card=$!
  i=0
  until [ "$(grep -c '^new 0A1B2C3D$' /run/sccontrol.out)" -ge $round ]; do
    i=$((i + 1))
    [ $i -lt 60 ] || { echo "FAILED: placement $round was not read"; cat /run/sccontrol.out /run/vcard.log; fail=1; break; }
    sleep 0.1
  done
  kill $card; wait $card 2>/dev/null || true
  card=""
  sleep 1   # the thread sees the card gone
done
wait $control || { echo "FAILED: devdrive sccontrol ended with an error:"; cat /run/sccontrol.out; fail=1; }
[ "$(grep -c '^new ' /run/sccontrol.out)" = 2 ] || { echo "FAILED: not one read a placement:"; cat /run/sccontrol.out; fail=1; }
[ $fail = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
