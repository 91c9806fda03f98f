#!/bin/sh
# bbdrive on a demo site: the layouts, the two customer lines of each customer-display event (plain
# and canteen trading), the billboard's windows by state on a second offscreen screen (its slide show,
# an invalid layout, the billboard switched off), the video player's command and the mirror window.
set -u
bbdrive="$1"
tillscript="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
site="$dir/site"
fail=0
expect() {   # expect FILE LINE: the line is in the file
  grep -qxF -- "$2" "$1" || { echo "missing in $(basename "$1"): $2"; fail=1; }
}
ts() { printf '%s\n' "$@" | QT_QPA_PLATFORM=offscreen "$tillscript" --root "$site" /dev/stdin > /dev/null; }
bb() { "$bbdrive" --root "$site" --till 1 "$@" 2>/dev/null; }
mkdir -p "$site"
printf '' | QT_QPA_PLATFORM=offscreen "$tillscript" --root "$site" --new /dev/stdin > /dev/null
ts "sql UPDATE Products SET Description='LAGER' WHERE PLU=1001"

# The layouts of a billboard of 800 x 600.
bb layout --w 800 --h 600 --split 25 1 > "$dir/layout1.txt"
bb layout --w 800 --h 600 4 > "$dir/layout4.txt"
bb layout --w 800 --h 600 9 > "$dir/layout9.txt"
[ "$(cat "$dir/layout1.txt")" = "$(printf '1 0,0,800,450\n2 0,450,800,600')" ] || { echo "layout 1: $(cat "$dir/layout1.txt")"; fail=1; }
[ "$(cat "$dir/layout4.txt")" = "$(printf '1 0,528,800,600\n2 0,0,400,528\n3 400,0,800,528')" ] ||
  { echo "layout 4: $(cat "$dir/layout4.txt")"; fail=1; }
[ "$(cat "$dir/layout9.txt")" = 0 ] || { echo "layout 9: $(cat "$dir/layout9.txt")"; fail=1; }

# The customer lines per event: event and value, the sale's words, then the two lines.
sale="--currency \$ --item 1001 2 475"
while IFS='|' read -r words one two; do
  # shellcheck disable=SC2086
  bb text $words > "$dir/text.txt"
  expect "$dir/text.txt" "line1 \"$one\""
  expect "$dir/text.txt" "line2 \"$two\""
done <<EOF
$sale --event 2 0|LAGER               X 2      \$9.50 |                         SUBTOTAL \$9.50 
--currency \$ --item 1001 1 250 --event 2 0|LAGER                             \$2.50 |                         SUBTOTAL \$2.50 
$sale --void 0 --event 2 0|LAGER                * VOID *     \$9.50 |                         SUBTOTAL \$0.00 
$sale --event 5| 2 ITEMS|                         SUBTOTAL \$9.50 
$sale --event 2 5||
--event 1 2|YOU ARE BEING SERVED BY Anna|
--event 1 999||
--event 0||
EOF
ts 'setting LOGGEDONNODISPLAY 1'
bb text --event 1 2 > "$dir/nodisplay.txt"
expect "$dir/nodisplay.txt" 'line1 ""'
ts 'setting LOGGEDONNODISPLAY -'
# Canteen trading: halves of the lines; a negative remainder to be paid in cash.
ts 'setting ApplicationCanteen 1'
bb text --event 8 -350 > "$dir/canteen.txt"
expect "$dir/canteen.txt" 'line2 "Pay cash:     3.50                      "'
bb text --event 7 1234 > "$dir/balance.txt"
expect "$dir/balance.txt" 'line1 "Ac Balance:   12.34                     "'
ts 'setting ApplicationCanteen -'

# The billboard on the second of two offscreen screens.
cat > "$dir/screens.json" <<EOF
{ "screens": [ { "name": "1-touch", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96 },
               { "name": "2-customer", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96 } ] }
EOF
export QT_QPA_PLATFORM="offscreen:configfile=$dir/screens.json"
bb show 1 > "$dir/off.txt"
expect "$dir/off.txt" 'billboard off'
mkdir -p "$site/Slides"
python3 - "$site/Slides" <<'EOF'
import struct, sys
def bmp(path, rgb):
    row = bytes([rgb[2], rgb[1], rgb[0]]) * 8
    data = row * 8
    open(path, 'wb').write(b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54) +
                           struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 24, 0, len(data), 2835, 2835, 0, 0) + data)
bmp(sys.argv[1] + '/a.jpg', (255, 0, 0))
bmp(sys.argv[1] + '/c.Bmp', (0, 0, 255))
open(sys.argv[1] + '/b.txt', 'w').write('not a picture')
EOF
ts "sql UPDATE CfgTills SET BillBoardEnable=1, BBLoggedOffLayout=1, BBLoggedOffContentArea1=1, BBLoggedOffContentArea2=4, BBTradingLayout=2, BBPaymentLayout=3, BBPaymentContentArea2=2 WHERE TillNo=1" \
  'setting BB_WIDTH 800' 'setting BB_HEIGHT 600' 'setting BB_ROLLTIME 1' "setting BBLOGON_SLIDEFOLDER $site/Slides" \
  "setting BBLOGON_IMAGEFILE $site/Slides/c.Bmp" "setting BBPAYMENT_VIDEOFILE $site/My_Video.mp4"
# The video's name has a blank, which a settings line keeps.
ini=$(find "$site" -ipath '*till001/orvant.ini' | head -1)
sed -i 's|My_Video|My Video|' "$ini"
bb show 1 --grab "$dir/grabs" --seconds 2.5 > "$dir/show1.txt"
expect "$dir/show1.txt" 'layout 1'
expect "$dir/show1.txt" "area 1 kind=1 rect=0,0,800,420 text=$site/Slides"
expect "$dir/show1.txt" "area 2 kind=4 rect=0,420,800,600 text=$site/Slides/c.Bmp"
[ "$(grep -c '^grab .*/area1-' "$dir/show1.txt")" -ge 3 ] || { echo "the slides did not change twice"; fail=1; }
# The idle time run out: the billboard's own thread posts the stop and returns at once (it never waits
# for its own end); the windows' thread then closes the windows and lets the timer's thread go.
bb show 1 --seconds 0 --idle-stop > "$dir/idle.txt"
expect "$dir/idle.txt" 'idle tick returned=1 running=1'
expect "$dir/idle.txt" 'idle stop running=0 windows=0'
# An invalid trading layout: the log line and every area left empty.
bb show 2 > "$dir/show2.txt"
expect "$dir/show2.txt" 'area 1 kind=0 rect=0,0,0,0 text='
grep -rqs 'Billboard: Trading invalid layout 2' "$site" || { echo "no invalid layout line in the log"; fail=1; }
# The payment's video: the player's options and the file as one argument, blanks kept.
cat > "$dir/vlc.sh" <<EOF
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done > "$dir/vlc.args"
EOF
chmod +x "$dir/vlc.sh"
ts "setting VLCPATH $dir/vlc.sh"
bb show 3 --seconds 1 > "$dir/show3.txt"
expect "$dir/show3.txt" "area 2 kind=2 rect=0,72,400,600 text=$site/My Video.mp4"
want="--qt-minimal-view --qt-start-minimized --no-qt-system-tray --no-qt-name-in-title --no-video-title-show --no-qt-video-autoresize --no-video-deco --rc-quiet -R $site/My Video.mp4"
[ "$(tr '\n' ' ' < "$dir/vlc.args" 2>/dev/null | sed 's/ $//')" = "$want" ] || { echo "the player got: $(cat "$dir/vlc.args" 2>/dev/null)"; fail=1; }
[ "$(wc -l < "$dir/vlc.args" 2>/dev/null)" = 10 ] || { echo "the player's arguments are not ten"; fail=1; }

# The receipt window: the lines in view of an inner height, a name's ampersand, a portion's marker.
bb receipt --style 2 --inner-height 300 --items 20 > "$dir/receipt2.txt"
expect "$dir/receipt2.txt" 'L=8 R=37 first=12'
expect "$dir/receipt2.txt" 'line 20 |Item 20| 1 |  £2.50||'
bb receipt --style 1 --inner-height 400 --items 30 --name 3 'Bangers & Mash' --portion 4 1 3 --void 5 > "$dir/receipt1.txt"
expect "$dir/receipt1.txt" 'L=16 R=25 first=14'
expect "$dir/receipt1.txt" 'line 4 |   |Bangers && Mash| 1 |   2.50|'
expect "$dir/receipt1.txt" 'line 5 |1/3*    |Item 5| 1 |   2.50|'
expect "$dir/receipt1.txt" 'line 6 strike | V |Item 6| 1 |   2.50|'
# A trading layout with a receipt area takes the sale the item list hands it.
ts "sql UPDATE CfgTills SET BBTradingLayout=3, BBTradingContentArea2=0, BBTradingContentArea3=6 WHERE TillNo=1"
bb show 2 --sale 25 --seconds 0.5 > "$dir/show2sale.txt"
expect "$dir/show2sale.txt" 'area 3 kind=6 rect=400,72,800,600 text='
expect "$dir/show2sale.txt" 'receipt 3 lines=25 first=11 inview=14'
# tillscript on the real touch engine: the billboard starts with the logged-off layout and takes the
# trading layout at a logon, with the server on the customer lines.
screen="$(cd "$(dirname "$0")/../../.." && pwd)/scripts/demo-site/KWGUI2005.KWF"
printf '%s\n' billboard 'logon 2' billboard | "$tillscript" --root "$site" --till 1 --screen "$screen" /dev/stdin > "$dir/tillscript.txt" 2>/dev/null
expect "$dir/tillscript.txt" 'layout 1'
expect "$dir/tillscript.txt" 'area 1 kind=1 rect=0,0,800,420'
expect "$dir/tillscript.txt" 'logon 2 state 2'
expect "$dir/tillscript.txt" 'layout 3'
expect "$dir/tillscript.txt" 'area 3 kind=6 rect=400,72,800,600'
expect "$dir/tillscript.txt" 'line1 "YOU ARE BEING SERVED BY Anna"'
expect "$dir/tillscript.txt" 'mirror mode=-1 rect=0,0,0,0 hold=0'
# The layout read again within one run of the till: a changed row of the till, then a changed settings
# file, each shown at the next change of state.
printf '%s\n' 'logon 0' "sql UPDATE CfgTills SET BBLoggedOffLayout=2, BBLoggedOffContentArea1=4 WHERE TillNo=1" \
  'logon 0' billboard 'setting BB_LOGONSPLIT 50' 'logon 0' billboard |
  "$tillscript" --root "$site" --till 1 --screen "$screen" /dev/stdin > "$dir/changed.txt" 2>/dev/null
[ "$(grep -a -E '^(layout|area 1)' "$dir/changed.txt" | tr '\n' ' ')" = \
  "layout 2 area 1 kind=4 rect=0,180,800,600 layout 2 area 1 kind=4 rect=0,300,800,600 " ] ||
  { echo "the layouts after changes: $(grep -a -E '^(layout|area 1)' "$dir/changed.txt" | tr '\n' ' ')"; fail=1; }
ts "sql UPDATE CfgTills SET BBLoggedOffLayout=1, BBLoggedOffContentArea1=1 WHERE TillNo=1" 'setting BB_LOGONSPLIT -'
# Trading on the real engine: Anna's key on the logon screen, a Lager and the subtotal played as steps;
# the billboard read in its turn among them shows the payment layout, and the logged-off layout again
# once trading has ended.
ts startofday "sql UPDATE CfgTills SET BBPaymentLayout=5, BBPaymentContentArea2=4 WHERE TillNo=1"
printf '%s\n' 'touch FUNC5X3#V.K 1' 'post 5376 1001' 'post 261' 'ahead billboard' trading billboard |
  "$tillscript" --root "$site" --till 1 --screen "$screen" /dev/stdin > "$dir/trading.txt" 2>/dev/null
expect "$dir/trading.txt" 'layout 5'
expect "$dir/trading.txt" 'area 2 kind=4 rect=0,72,800,600'
expect "$dir/trading.txt" 'line1 " 1 ITEMS"'
expect "$dir/trading.txt" 'trading 1 state 3'
[ "$(grep -a '^layout' "$dir/trading.txt" | tr '\n' ' ')" = "layout 5 layout 1 " ] ||
  { echo "the layouts through trading: $(grep -a '^layout' "$dir/trading.txt" | tr '\n' ' ')"; fail=1; }

# The viewer: a text page with Print and no switch; a web address comes first (the recording browser's
# navigation); a product's information pages as the item list's information mode sends them.
printf 'Steak and chips\r\nServed with peas\r\n' > "$site/info.txt"
bb viewer 2 info.txt 0 Menu open > "$dir/viewer1.txt"
for line in 'title Menu' 'view 2' 'button 1012 Print' 'text Steak and chips' 'text Served with peas'; do
  expect "$dir/viewer1.txt" "$line"
done
grep -q '^button 1010' "$dir/viewer1.txt" && { echo "the text page has a switch"; fail=1; }
bb viewer 2 info.txt 0 Menu 1 http://x/ open > "$dir/viewer2.txt"
expect "$dir/viewer2.txt" 'view 1'
expect "$dir/viewer2.txt" 'browser Navigate http://x/ _top'
mkdir -p "$site/DATA/ProdInfo"
cp "$site/info.txt" "$site/DATA/ProdInfo/YQX_PLU1001.txt"
cp "$site/Slides/c.Bmp" "$site/DATA/ProdInfo/YQX_PLU1001.bmp"
bb viewer --plu 1001 toggle > "$dir/viewer3.txt"
expect "$dir/viewer3.txt" 'title PLU 1001 - LAGER'
expect "$dir/viewer3.txt" 'button 1010 Show image'
expect "$dir/viewer3.txt" 'view 2'

# The mirror window: no place stored yet, so its client area opens at 200,200 at the copied size, which
# is kept for mode 1; the picture mode without a picture stays hidden.
bb mirror show 1 10 20 310 220 > "$dir/mirror1.txt"
expect "$dir/mirror1.txt" 'mirror mode=1 client=200,200 size=300x200 shown=1'
expect "$dir/mirror1.txt" 'BillBoardDefaultWidth[1]=300'
expect "$dir/mirror1.txt" 'BillBoardDefaultHeight[1]=200'
bb mirror show 0 > "$dir/mirror0.txt"
expect "$dir/mirror0.txt" 'mirror mode=0 client=0,0 size=100x100 shown=0'

[ "$fail" = 0 ] || { for f in "$dir"/*.txt; do echo "== $f"; cat "$f"; done; }
exit "$fail"
