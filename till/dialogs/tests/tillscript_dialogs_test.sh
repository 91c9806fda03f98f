#!/bin/sh
# tillscript's dialogs on the real touch engine, offscreen, on the dialogs' screen file and a fresh demo
# site: each case walks one group of dialogs with touches, keys and box answers and checks the cell
# texts, boxes, files, print jobs and log lines that tillscript prints.
#   tillscript_dialogs_test.sh TILLSCRIPT SCREENFILE CASE
set -eu
P="$1"
SCREEN="$2"
CASE="$3"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export TZ=UTC QT_QPA_PLATFORM=offscreen
fail() { echo "FAIL ($CASE): $*"; printf "%s\n" "$OUT"; exit 1; }
run() { OUT=$("$P" --root "$ROOT" --new --screen "$SCREEN" 2>&1) || fail "tillscript failed"; }
has() { printf "%s\n" "$OUT" | grep -aqxF -- "$1" || fail "missing: $1"; }

case "$CASE" in
editors)
  "$P" --help | grep -q "dialog kwdlg" || { echo "FAIL: help"; exit 1; }
  run <<'EOF'
dialog amount 7 123BE
dialog amount 7 1234567
keys 55\r\r
post 1546
dialog kwdlg
touch DATEPICK.NEXT 0
touch DATEPICK.CANCEL 0
dialog date 2025-01-31
touch DATEPICK.PREV 0
text DATEPICK.MONTH 0
touch DATEPICK.CANCEL 0
dialog date 2025-01-15
touch DATEPICK.DAYS 10
touch DATEPICK.OK 0
dialog date 2025-01-15
touch TIMEPICK.HOURS 9
touch TIMEPICK.MINS 6
touch TIMEPICK.OK 0
dialog time 2025-01-15 14:20
keys Hello\b!
text ALPHAIN.LINE 0
keys \r
dialog text 10
EOF
  # The amount editor: each digit enters from the right; Backspace and Escape; the limit beeps.
  has "amount 1 0.01"
  has "amount 2 0.12"
  has "amount 3 1.23"
  has "amount B 0.12"
  has "amount E 0.00"
  has "amount 6 1234.56"
  has "amount 7 1234.56 refused beep 50"
  # The dialog base: the fresh amount is replaced by the first digit; Enter on the last enabled item
  # (EXTRA is disabled) goes to the first; the cancel code ends Run after the item is left.
  has "kwdlg open item 2 price 12.34"
  has "kwdlg input 5 item 2 price 0.05"
  has "kwdlg input 5 item 2 price 0.55"
  has "kwdlg input R item 0 price 0.55"
  printf "%s\n" "$OUT" | grep -a -A2 "^kwdlg input 1546 " | tr '\n' '|' | grep -qx "kwdlg input 1546 item 1 price 0.55|kwdlg leave 1/0|kwdlg run 1|" \
    || fail "cancel ends Run after leaving"
  # The date selector on 31 January 2025: NEXT leaves no day chosen, so OK is disabled; PREV from
  # January shows December 2024; a touched day and OK answer that day.
  has "date 0 2025-01-31 month February 2025 ok disabled"
  has "text DATEPICK.MONTH[0] December 2024"
  has "date 0 2025-01-15 month December 2024 ok disabled"
  has "date 1 2025-01-09 month January 2025 ok enabled"
  has "time 1 09:30 result Wed 15 January 2025 09:30"
  # Text entry on the keyboard: the line shows what is typed; Enter ends it.
  has "text ALPHAIN.LINE[0] Hell!"
  has "text 0 Hell!"
  ;;
paidio)
  # Nobody closes the simulated drawer the paid out opens: this till does not wait for it.
  run <<'EOF'
sql UPDATE SysValues SET sValue='Petty cash' WHERE FieldName='PAIDIO.OUT' AND FieldIndex=3
sql UPDATE CfgTills SET DrawerWarnTime=0, DrawerWaitCloseTime=0 WHERE TillNo=1
dialog setting PAIDIO_RECEIPT=2
keys 250
touch PAIDIO_NEW.COL1 2
until PAIDIO_NEW.COL2 2 2.50
touch PAIDIO_NEW.CLOSE 0
text MSGBOX.MSG 0
answer Yes
dialog paidout
dialog trn DATA/TRN8/01000001.TRN
dialog spool
sql DELETE FROM Products WHERE PLU IN (1041, 1234)
sql INSERT INTO Products (PLU, Description, Dept, VAT, ProdType) VALUES (1234, 'Cola', 1, 'A', 0)
dialog setting PRODSELPLULEN=6
keys Col
until PRODPICK.K 0   001234 Cola
text PRODPICK.K 0
touch PRODPICK.K 0
dialog pick
EOF
  # Paid out 250 on reason 3, saved: one item of -250 on the reason's product, void flags 4; with
  # PAIDIO_RECEIPT 2 the receipt of a paid out is printed.
  has "text MSGBOX.MSG[0] Save and Exit?"
  has "trn DATA/TRN8/01000001.TRN items 1 paid in/out 1"
  has "item 100000000030003 amount -250 flags 4"
  printf "%s\n" "$OUT" | grep -a -A1 "!init\]$" | grep -aqxF "line [             PAID OUT RECEIPT]" || fail "receipt"
  # The pick list pads the PLU to PRODSELPLULEN digits; touching the row chooses the product.
  has "text PRODPICK.K[0]   001234 Cola"
  has "pick 1234"
  ;;
reports)
  run <<'EOF'
dialog openbill 7 1250
dialog openbill 8 725
dialog liveshow
dialog file Temp\LiveReport1.YRP
dialog trnnoset 1 1500
dialog history 1 1500 1520
answer Transaction numbers
text MSGBOX.MSG 0
answer Yes
text MSGBOX.MSG 0
answer 2
answer Exit
dialog diagnostics
dialog spool
dialog trnno 1
dialog log CDiagnostics
EOF
  # The live report on the master over two open bills, written and printed.
  has "liveshow 1"
  has "line [Pexon POS Live Report]"
  has "line [      Open tables(2)               19.75]"
  # The diagnostics, opened as the management menu opens them: till 1's next number 1/1500 falls at
  # 21 archived transactions; "2" moves it past them.
  has "line [****Till 1]"
  has "line [!! 21 History entries with higher nos.!!]"
  has "text MSGBOX.MSG[0] 1 problem was found.\\nProceed to repair?"
  has "text MSGBOX.MSG[0] Till 1\\n1: Clean History\\nor\\n2: Set Trans. No."
  has "diagnostics done"
  has "trnno 1 next 1/1521"
  printf "%s\n" "$OUT" | grep -aq "^log \[.*CDiagnostics::TrnnoRepairTrnno changed tran no. till 1 from 010005dc to 000005f1\]$" \
    || fail "repair log line"
  ;;
learn)
  run <<'EOF'
sql IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END
sql UPDATE CfgTills SET PLULearningMode=2, PLUEditMode=0 WHERE TillNo=3
dialog till 3
touch PLULEARN.DPTTOG 1
touch PLULEARN.PLUDESC 0
keys Cola
touch PLULEARN.VATTOG 0
touch PLULEARN.PRICE 0
keys 250
touch PLULEARN.BUTS 2
until PLULEARN.BUTS 0 Close
touch PLULEARN.BUTS 0
dialog plu 55
dialog files UPDSQL\NOW
EOF
  # PLU 55 learnt on till 3, the data master: its change script reaches UPDSQL\NOW of this till.
  has "till 3 master"
  has "plu 1 Cola title Pexon POS PLU Learn Mode"
  printf "%s\n" "$OUT" | grep -a -A1 "^file PLULEARN_003_[0-9]*\.SQL$" | tail -1 | grep -aqxF "line [-->NOT003]" || fail "learn script"
  ;;
*)
  echo "unknown case $CASE"
  exit 2
  ;;
esac
echo "ok"
