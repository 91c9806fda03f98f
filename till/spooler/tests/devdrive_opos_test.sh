#!/bin/sh
# devdrive on the OPOS simulator and the pole display: the pole library and its driver on a pseudo-terminal
# pair made by socat (the display's side read as hex), the platform-7 hosts, platform 11's iButtons through
# the card reader and the platform-4 bridge, each through the platform start-up as the till runs it.
set -u
devdrive="$1"
lib="$2"
command -v socat > /dev/null || { echo "socat is not installed (scripts/packages.sh)"; exit 1; }
dir=$(mktemp -d)
socat="" reader=""
trap 'kill $socat $reader 2>/dev/null; rm -rf "$dir"' EXIT
fail=0
expect() {   # expect FILE LINE: the line is in the file
  grep -qxF -- "$2" "$1" || { echo "missing in $(basename "$1"): $2"; fail=1; }
}
pair() {
  rm -f "$dir/A" "$dir/B"
  socat -d -d pty,raw,echo=0,link="$dir/A" pty,raw,echo=0,link="$dir/B" 2> "$dir/socat.log" &
  socat=$!
  for _ in $(seq 100); do [ -e "$dir/A" ] && [ -e "$dir/B" ] && break; sleep 0.1; done
  # the display's side, its bytes as hex (the reader ends with socat)
  xxd -p < "$dir/B" 2>/dev/null | tr -d '\n' > "$dir/B.hex" &
  reader=$!
}
unpair() {
  sleep 0.3
  kill "$socat" 2>/dev/null; wait "$socat" 2>/dev/null
  wait "$reader" 2>/dev/null
  socat="" reader=""
}
blanks() { printf '%*s' "$1" '' | xxd -p | tr -d '\n'; }

# The pole library: a text at a place, the brightness, the clear; the line as it was set.
pair
"$devdrive" --root "$dir/site" --map "COM3=$dir/A" poledisp CDPOpen 3 DisplayTextAt 2 3 HELLO Brightness 100 \
  Brightness 70 ClearText CursorMove 0 > "$dir/lib.txt" 2>&1
unpair
for line in 'CDPOpen 1' 'DisplayTextAt 1' 'Brightness 1' 'ClearText 1' 'CursorMove 1'; do expect "$dir/lib.txt" "$line"; done
want="1b5b4b1b5b4c202048454c4c4f$(blanks 13)1b2a341b2a330c"
[ "$(cat "$dir/B.hex")" = "$want" ] || { echo "the display received $(cat "$dir/B.hex"), not $want"; fail=1; }
pair
"$devdrive" --root "$dir/site" --map "COM3=$dir/A" poledisp CDPOpen 3 wait 1500 > /dev/null 2>&1 &
drive=$!
sleep 0.7
stty -F "$dir/A" -a > "$dir/stty.txt" 2>&1 || true   # a port held by another open (not as root) says so
wait "$drive"
unpair
if ! grep -q 'Device or resource busy' "$dir/stty.txt"; then
  grep -q 'speed 9600 baud' "$dir/stty.txt" || { echo "the line is not at 9600: $(head -1 "$dir/stty.txt")"; fail=1; }
  for flag in cs8 -parenb -cstopb -crtscts -ixon; do
    grep -qw -- "$flag" "$dir/stty.txt" || { echo "the line is not $flag"; fail=1; }
  done
fi

# The pole driver of platform 9: the start's clear, the marquee's clear and frames, a text that ends it.
mkdir -p "$dir/site/EXE"
cp "$lib" "$dir/site/EXE/DevPoleDisp.so"
pair
"$devdrive" --root "$dir/site" --platform 9 --ini LINEDISPLAYPORT=3 --map "COM3=$dir/A" opos start 2 \
  pole DisplayMarquee 2 HELLO wait 1300 pole DisplayText 1 0 Thanks wait 300 > "$dir/pole.txt" 2>&1
unpair
hex=$(cat "$dir/B.hex")
frame1="1b5b4b1b5b4c48454c4c4f$(blanks 15)"
frame6="1b5b4b1b5b4c$(blanks 18)4845"
thanks="1b5b485468616e6b73$(blanks 14)"
case "$hex" in 0c0c"$frame1"*) ;; *) echo "the marquee did not start with the clears and HELLO: $hex"; fail=1 ;; esac
case "$hex" in *"$frame6"*) ;; *) echo "no sixth frame: $hex"; fail=1 ;; esac
case "$hex" in *"$thanks"0c) ;; *) echo "the text did not follow the marquee: $hex"; fail=1 ;; esac

# The hosts of platform 7 on the simulated devices.
mkdir -p "$dir/site/sim/opos"
"$devdrive" --root "$dir/site" --platform 7 opos start 2 inject 'DefaultMsr data 0 |;4929000000006=2512?|' \
  McrRead 40 40 40 McrRead 40 40 40 inject 'OspreyDraw1 drawer 1' DrawerIsOpen 1 DrawerIsOpen 1 \
  DisplayMarquee 1 HI wait 5000 > "$dir/p7.txt" 2>&1
expect "$dir/p7.txt" 'McrRead 1 l1=0 t1= l2=20 t2=;4929000000006=2512? l3=0 t3='
expect "$dir/p7.txt" 'McrRead 0 l1=0 t1= l2=0 t2= l3=0 t3='
[ "$(grep -c '^DrawerIsOpen' "$dir/p7.txt")" = 2 ] && expect "$dir/p7.txt" 'DrawerIsOpen 0' && expect "$dir/p7.txt" 'DrawerIsOpen 1'
for line in 'DefaultMsr Open()' 'OspreyDraw1 Open()' 'OspreyDraw2 Open()' 'DefaultLineDisplay Open()'; do
  expect "$dir/site/sim/opos/calls.log" "$line"
done
grep '^DefaultLineDisplay DisplayTextAt(0,0,' "$dir/site/sim/opos/calls.log" > "$dir/frames.txt"
if [ "$(wc -l < "$dir/frames.txt")" -ge 24 ]; then
  [ "$(sed -n 1p "$dir/frames.txt")" = "$(sed -n 24p "$dir/frames.txt")" ] ||
    { echo "the marquee does not repeat every 23 steps"; fail=1; }
  [ "$(sed -n 1p "$dir/frames.txt")" != "$(sed -n 23p "$dir/frames.txt")" ] || { echo "the marquee repeats early"; fail=1; }
else
  echo "only $(wc -l < "$dir/frames.txt") marquee frames in 5 s"; fail=1
fi

# Platform 11: iButtons on the card reader's track 2.
echo Dunlin-R > "$dir/site/sim/opos/devices.txt"
"$devdrive" --root "$dir/site" --platform 11 --ini Dunlin_IBUT_OPOS=1 --ini Dunlin_MSR_NAME=Dunlin-R opos start 0 \
  inject 'Dunlin-R data 0 |+0000001234ABCD01|' McrIButtonStatus inject 'Dunlin-R data 0 |-|' McrIButtonStatus \
  > "$dir/p11.txt" 2>&1
expect "$dir/p11.txt" 'McrIButtonStatus 1 present=1 key=0000001234ABCD01'
expect "$dir/p11.txt" 'McrIButtonStatus 1 present=0 key=FFFFFFFFFFFFFFFF'

# Platform 4: the bridge opens everything; the keylock's coded key and the card reader's track 2.
"$devdrive" --root "$dir/site" --platform 4 opos start 2 inject 'STA10EKEY key 0A0B0C' KeyLockEStatus 8 \
  inject 'MCRRMS data 0 ||9876543210=99|' McrRead 40 40 40 > "$dir/p4.txt" 2>&1
expect "$dir/p4.txt" 'OposOpenAll 37'
expect "$dir/p4.txt" 'KeyLockEStatus 1 3 0C0B0A'
expect "$dir/p4.txt" 'McrRead 1 l1=0 t1= l2=10 t2=9876543210 l3=0 t3='

[ "$fail" = 0 ] || { for f in "$dir"/*.txt; do echo "== $f"; cat "$f"; done; }
exit "$fail"
