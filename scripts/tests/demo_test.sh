#!/usr/bin/env bash
# A scene of scripts/demo run as a test: demo_test.sh BUILD SCENE runs scripts/demo SCENE headless on the
# programs of the build folder BUILD (nothing is built), on a demo site of its own, and passes when the scene
# ends by itself within its limit, exits 0 and prints every line its check file scripts/tests/demo/SCENE.lines
# asks for. A check file holds one check a line: text that a line of the output contains, or after "~ " an
# extended regular expression a line matches. Lines starting with "#" are comments, or say:
#   # limit N          the seconds the scene may take (120 unless said); at the limit it is ended and fails
#   # env NAME=VALUE   a setting of its run
#   # stop REGEX       the test stops the scene's till (its STOP.TXT) once the site's log has a matching line
#   # needs PROGRAM    a program only some builds have (the benchmarks): without it the test is skipped
#                      (exit 77), saying so
#   # lock NAME...     read by scripts/tests/CMakeLists.txt: addresses it listens on that another scene does
#   # fault TEXT       a fault outside the scene (a tool's) that keeps it from ending well: the test is
#                      skipped at once (exit 77), saying so, until the fault is mended and the line goes
set -euo pipefail
build="$(cd "$1" && pwd)" scene="$2"
src="$(cd "$(dirname "$0")/../.." && pwd)"
checks="$src/scripts/tests/demo/$scene.lines"
[ -f "$checks" ] || { echo "The scene $scene has no check file: $checks lists the lines that prove what it shows"; exit 1; }
fault="$(sed -n 's/^# fault //p' "$checks" | head -1)"
[ -z "$fault" ] || { echo "Skipped: the scene $scene meets a fault outside it: $fault"; exit 77; }
for need in $(sed -n 's/^# needs //p' "$checks"); do
  [ -e "$build/bin/$need" ] || { echo "Skipped: $need is not built in $build (the scene needs it)"; exit 77; }
done
limit="$(sed -n 's/^# limit \([0-9][0-9]*\).*/\1/p' "$checks" | head -1)"
work="$(mktemp -d)" watcher=""
trap '[ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT
settings=(DEMO_BUILT="$build" BRENLO_ROOT="$work/site" SITE_DIR="$work/site-tills" QT_QPA_PLATFORM=offscreen)
while IFS= read -r setting; do settings+=("$setting"); done < <(sed -n 's/^# env //p' "$checks")

stop="$(sed -n 's/^# stop //p' "$checks" | head -1)"
if [ -n "$stop" ]; then
  log="$work/site/Data/LOG/CURRENT.TXT"
  ( for _ in $(seq $(( ${limit:-120} * 5 ))); do
      grep -qE -- "$stop" "$log" 2>/dev/null && { : > "$work/site/Data/STOP.TXT"; exit 0; }
      sleep 0.2
    done ) &
  watcher=$!
fi

start=$SECONDS
status=0
# timeout signals the scene's whole process group: the scene's own end (lib.sh) then stops what it started.
env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" timeout -k 30 "${limit:-120}" "$src/scripts/demo" "$scene" \
  </dev/null >"$work/out" 2>&1 || status=$?
cat "$work/out"
echo "--- scripts/demo $scene: exit status $status after $((SECONDS - start)) s (limit ${limit:-120} s)"
[ "$status" = 124 ] || [ "$status" = 137 ] && { echo "FAILED: the scene did not end within its limit"; exit 1; }
# A scene that needs what this machine cannot give (a service of its own needing root) says so and ends 77.
[ "$status" = 77 ] && { echo "Skipped: the scene $scene cannot run here (its output says why)"; exit 77; }
[ "$status" = 0 ] || { echo "FAILED: the scene ended with status $status"; exit 1; }
missing=0 checked=0
while IFS= read -r check; do
  case "$check" in
    '#'*|'') continue ;;
    '~ '*) checked=$((checked + 1))
            grep -qE -- "${check#\~ }" "$work/out" || { echo "MISSING (a line matching): ${check#\~ }"; missing=1; } ;;
    *) checked=$((checked + 1))
       grep -qF -- "$check" "$work/out" || { echo "MISSING: $check"; missing=1; } ;;
  esac
done <"$checks"
[ "$checked" -gt 0 ] || { echo "FAILED: $checks names no line to check"; exit 1; }
[ "$missing" = 0 ] || { echo "FAILED: lines that prove what the scene shows are missing"; exit 1; }
