#!/bin/sh
# prtdrive on a fresh site: it answers --help, finds no jobs, and a job closed into the folder of a file
# printer is written into its target, in the printer's own folder (the loyalty log's), by the spooler run.
set -e
tool="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
"$tool" --help | grep -q "usage: prtdrive"
"$tool" --root "$root" jobs | grep -q "^0 jobs waiting"
mkdir -p "$root/SPOOL/001/LOYLOG"
printf 'FILE001,=C:\\Tpro\\Data\\Log\\LOY001.LOG,a\r\nhello\r\n' > "$root/SPOOL/001/LOYLOG/010001.SP1"
"$tool" --root "$root" jobs | grep -q "^waiting LOYLOG 010001.SP1"
"$tool" --root "$root" spool 5 | grep -q "^0 jobs waiting"
printf 'hello\r\n' | cmp -s - "$(find "$root" -ipath "$root/data/log/loy001.log")"
echo "prtdrive: 1 passed, 0 failed"
