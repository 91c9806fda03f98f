#!/bin/sh
# datamon_killtest.sh: the data master (till 1 of three, on a root of its own) takes change scripts
# from its input folder, runs them and hands them out to the outboxes of tills 2 and 3, while its
# monitor is killed with kill -9 at random points; then the monitor runs without kills until every
# script is through, and each script must be applied on the master and in each outbox once. Prints
# "kills N lost L doubled D" (L and D are 0 when the run and the hand-out hold).
# A short run of it is in the test suite (--kills 30, about 10 s); the default (300 kills) takes about 3.5 min.
set -eu
. "$(dirname "$0")/../../consolidation/tools/killtest_lib.sh"

usage() {
  cat <<'TEXT'
usage: datamon_killtest.sh [--bin DIR] [--kills N] [--keep]
  --bin DIR      the built programs exchdrive, consoltool and BrenloQuery (default: build/test/bin)
  --kills N      how many kills to make (default 300)
  --keep         keep the site (its folder is printed) instead of removing it
Build first: cmake --build build/test -j4 --target exchdrive consoltool BrenloQuery
Exit status 0 when no script was lost or doubled, 1 otherwise, 2 for a usage error.
TEXT
}

BIN=build/test/bin
KILLS=300
KEEP=0
killtest_options "$@"
X="$BIN/exchdrive"; C="$BIN/consoltool"; Q="$BIN/BrenloQuery"
killtest_built datamon_killtest "$X" "$C" "$Q"

killtest_master_site

killtest_site "$C" "$Q" "$SITE" 1 3
mkdir -p "$SITE/UPDSQL/NOW" "$SITE/stage"

kills=0 tries=0

# Each script adds a department of its own (a second run fails on the existing row and is rolled back
# and rejected, so a script run twice shows as lost from the outboxes) and a row to each outbox.
scripts=0
while [ "$kills" -lt "$KILLS" ] && [ "$tries" -lt $((KILLS * 20)) ]; do
  tries=$((tries + 1))
  for _ in 1 2 3 4; do
    scripts=$((scripts + 1))
    n=$((1000 + scripts))
    {
      printf "INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (%d, 9, 'K%d')\r\n--->GO\r\n" "$n" "$n"
      # Statements enough for the run to take a while (kills land in it).
      i=0
      while [ $i -lt 40 ]; do printf "UPDATE Depts SET GrpNo=9 WHERE DptNo=%d\r\n--->GO\r\n" "$n"; i=$((i + 1)); done
      printf "UPDATE Depts SET Name='K%d' WHERE DptNo=%d\r\n--->GO\r\n" "$n" "$n"
    } > "$SITE/stage/S$n.SQL"
    mv "$SITE/stage/S$n.SQL" "$SITE/UPDSQL/NOW/S$n.SQL"
  done
  cut 150 "$X" $M cycle 2
done

# Everything left, without kills (four files a cycle).
rest=0
while [ "$rest" -lt $((scripts + 10)) ]; do
  rest=$((rest + 1))
  "$X" $M cycle 3 >/dev/null 2>&1
  [ -n "$(find "$SITE/UPDSQL/NOW" "$SITE/DistSQL" -maxdepth 1 -type f)" ] || break
done

applied=$("$Q" --root "$SITE" --db BRENLODB81 "SELECT COUNT(*) FROM Depts WHERE DptNo>1000" | tr -d ' \r')
rejected=$(find "$SITE/INRejects" -type f 2>/dev/null | wc -l)
left=$(find "$SITE/UPDSQL/NOW" -type f | wc -l)
lost=$((scripts - applied)) doubled=0
for till in 002 003; do
  box="$SITE/DistSQL/Till$till/UPD.SQL"
  [ -f "$box" ] || box=/dev/null
  # Each script's segment ends in its own UPDATE line: count them per script.
  set -- $(awk -v n="$scripts" '/^UPDATE Depts SET Name=/ { c[$0]++ } END {
    l = 0; d = 0
    for (i = 1001; i <= 1000 + n; i++) { k = "UPDATE Depts SET Name='\''K" i "'\'' WHERE DptNo=" i "\r"; if (!(k in c)) l++; else if (c[k] > 1) d += c[k] - 1 }
    print l, d }' "$box")
  lost=$((lost + $1)) doubled=$((doubled + $2))
done
echo "scripts $scripts, applied on the master $applied, rejected $rejected, left in the input folder $left"
echo "kills $kills lost $lost doubled $doubled"
[ $((lost + doubled + rejected + left)) -eq 0 ]
