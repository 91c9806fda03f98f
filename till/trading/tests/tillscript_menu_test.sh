#!/bin/sh
# tillscript's "menu": the management menu of a logged-on server driven by the touches and answers
# that follow it, with the day's services of the product: "Fixed File Export", "Export departments"
# writes the departments file into "ExpoFixPath" and tells it was done. The new site takes the rows of
# its own Data/DEMO.SQL (a department renamed there reaches the file).
set -eu
tool="$1"
src="$(cd "$(dirname "$0")/../../.." && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
"$tool" --help 2>&1 | grep -q "startofday | menu |"
mkdir -p "$root/site/FIX" "$root/site/Data"
sed "s/'Draught'/'Own Draught'/" "$src/scripts/demo-site/DEMO.SQL" >"$root/site/Data/DEMO.SQL"
cat >"$root/script" <<'SCRIPT'
sql UPDATE CfgSys SET ExpoFixPath='C:\Tpro\FIX' WHERE Numb=1
logon 1
startofday
menu
touch PICKER.SEL 5
touch PICKER.SEL 5
touch PICKER.SEL 3
answer OK
touch PICKER.SEL 6
text PICKER.SEL 0
SCRIPT
"$tool" --root "$root/site" --new "$root/script" >"$root/out" 2>&1 || { cat "$root/out"; exit 1; }
grep -q "^write PICKER.SEL\[3\] Export departments" "$root/out"
grep -q "^write MSGBOX.MSG\[0\] Fixed file export done" "$root/out"
grep -q "^menu 0" "$root/out"
[ "$(ls "$root/site/FIX")" = "DEPT.CSV" ]
grep -q "Own Draught" "$root/site/FIX/DEPT.CSV" || { echo "the site's own rows were not loaded"; cat "$root/site/FIX/DEPT.CSV"; exit 1; }
echo "tillscript menu: 1 passed, 0 failed"
