#!/bin/sh
# exchdrive on a fresh site: it answers --help, refuses a bad --now, writes no export while the export is
# off, then with the export on writes a no-sale and an end-of-day job for the CASHRSP printer, and ships a
# NoSale record of the XML transfer file into the master's Uplift folder under sequence 0.
set -e
tool="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
"$tool" --help | grep -q "usage: exchdrive"
if "$tool" --root "$root" --now yesterday xml NoSale 2>/dev/null; then exit 1; fi
if "$tool" --root "$root" cashrsp-nosale 7 0 Change >/dev/null; then exit 1; fi
"$tool" --root "$root" cashrsp-eod | grep -q "^end of day; EODNo [0-9]* 2"
"$tool" --root "$root" --now 2024-01-05T14:30:00 xml NoSale | grep -q "^xml NoSale written"
"$tool" --root "$root" --now 2024-01-05T14:30:00 xml-transfer | grep -q "^shipped; XmlSeqno 1"
shipped="$(find "$root" -ipath "*/data/uplift/20240105143000001_0.xml")"
[ -n "$shipped" ]
head -c 21 "$shipped" | grep -q "<BrenloXMLTransfer>"
tail -c 22 "$shipped" | od -c | grep -q '\\r  \\n'
[ -z "$(find "$root" -iname '*.xmm')" ]
if "$tool" --root "$root" xml-transfer | grep -q "^shipped"; then exit 1; fi
echo "exchdrive: 1 passed, 0 failed"
