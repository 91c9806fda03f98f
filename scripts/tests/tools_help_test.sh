#!/bin/sh
# Every program of the build's bin folder answers --help and does nothing else: exit status 0, a usage
# text on standard output, and no file made in the folder it runs in (no site set up there), with no
# display and no installation root given.
# Argument: the bin folder.
set -eu
BIN=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0
checked=0
for tool in "$BIN"/*; do
  name=$(basename "$tool")
  [ -f "$tool" ] && [ -x "$tool" ] || continue
  # Test programs, benchmarks, fuzz targets and the tests' helpers are no tools.
  case "$name" in *_tests|*_bench|*Fuzz|fake_browser|*.so|*.so.*) continue ;; esac
  mkdir "$WORK/$name"
  rc=0
  out=$(cd "$WORK/$name" && env -u BRENLO_ROOT -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$tool" --help 2>/dev/null) || rc=$?
  made=$(ls -A "$WORK/$name")
  if [ "$rc" != 0 ] || ! printf '%s\n' "$out" | head -1 | grep -qi '^usage: '"$name"; then
    echo "FAIL $name --help: exit $rc, first line: $(printf '%s\n' "$out" | head -1)"
    failed=1
  fi
  if [ -n "$made" ]; then
    echo "FAIL $name --help made: $made"
    failed=1
  fi
  checked=$((checked + 1))
done
[ "$checked" -gt 20 ] || { echo "FAIL only $checked programs found in $BIN"; exit 1; }
[ "$failed" = 0 ] || exit 1
echo "tools --help: $checked programs"
