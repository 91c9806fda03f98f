#!/bin/sh
# The reader library and devdrive against a PC/SC service of the run's own: pcscd with the virtual
# reader vpcd on a port of its own, in a mount namespace whose /run is the run's (pcscd keeps its socket
# in /run/pcscd and has no option for it), so a PC/SC service of the machine is never met; vcard puts a
# card on. Skipped (77), saying why, where the service cannot start.
#   pcsc_test.sh DEVDRIVE VCARD
set -eu
devdrive="$1" vcard="$2"
driver=/usr/lib/pcsc/drivers/serial/libifdvpcd.so
command -v pcscd >/dev/null 2>&1 || { echo "Skipped: pcscd is not installed"; exit 77; }
[ -e "$driver" ] || { echo "Skipped: the virtual reader's driver $driver is not installed (vsmartcard-vpcd)"; exit 77; }
[ "$(id -u)" = 0 ] && command -v unshare >/dev/null 2>&1 || { echo "Skipped: a mount namespace needs root"; exit 77; }
if [ -z "${PCSC_TEST_INSIDE:-}" ]; then
  unshare -m true 2>/dev/null || { echo "Skipped: no mount namespace here"; exit 77; }
  exec env PCSC_TEST_INSIDE=1 unshare -m sh "$0" "$@"
fi
mount --make-rprivate / 2>/dev/null || true
mount -t tmpfs brenlo-pcsc /run
mkdir -p /run/pcscd /run/conf
port=$((20000 + $$ % 20000))
cat > /run/conf/vpcd <<CONF
FRIENDLYNAME "Virtual PCD"
DEVICENAME /dev/null:$port
LIBPATH $driver
CHANNELID $port
CONF
pcscd -f ${PCSC_TEST_DEBUG:+-d} -c /run/conf > /run/pcscd.log 2>&1 &
pcscd=$!
card=""
trap 'kill $pcscd 2>/dev/null; [ -z "$card" ] || kill $card 2>/dev/null; wait 2>/dev/null; true' EXIT
export PCSCLITE_CSOCK_NAME=/run/pcscd/pcscd.comm
i=0
until [ -S /run/pcscd/pcscd.comm ] && "$devdrive" smartcard Init "Virtual PCD" | grep -q '^Init 1'; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "Skipped: the PC/SC service did not start"; cat /run/pcscd.log; exit 77; }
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
  [ $i -lt 100 ] || { echo "FAILED: the card never came on"; cat /run/vcard.log /run/pcscd.log; exit 1; }
  sleep 0.1
done
out="$("$devdrive" smartcard Init "Virtual PCD" Connect GetUID 8 GetAtrString 32 GetUID 2 Disconnect)"
expect "GetUID 1 0 4 0A1B2C3D" "$out"
printf '%s\n' "$out" | grep -q '^GetUID 0 -3$' || { echo "FAILED: a UID longer than the room is not refused:"; printf '%s\n' "$out"; fail=1; }
expect "GetAtrString 1 0 20 3B8F8001804F0CA0000003060300030000000068" "$out"
printf '%s\n' "$out" | grep -q '^Disconnect 1 ' || { echo "FAILED: the card is not let go:"; printf '%s\n' "$out"; fail=1; }
[ $fail = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
