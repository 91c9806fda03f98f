# The manager scene's data transfer wizard, run headless by quil8drive (sourced by scripts/demo.d/manager,
# whose drive it uses): File, Data Transfer Wizard... dumps the system's lists to a script, and an older
# installation written by oldfix.py goes into a script through its first source and through quil8drive xfer.
xfer="$(mktemp -d /tmp/xferXXXXXX)"
at_end 'rm -rf "$xfer"'
w=frmDataXferWiz
echo "Then File, Data Transfer Wizard...: source \"Database\", output $xfer/lists.sql, only \"Lists & Screens\" ticked:"
drive frame connect "login ko" "tool ID_DataTransferWizard" "click $w optSource[1]" "click $w cmdNext" \
  "type $w txtLoc $xfer/lists.sql" "click $w cmdNext" "click $w cmdClearAll" "check $w lstWhich 14 1" \
  "click $w cmdFinish" "controls $w" | grep -e '^Box' -e '^labPrompt' -e '^labSrc'
echo "--- lists.sql: $(head -1 "$xfer/lists.sql" | tr -d '\r' | cut -c1-34)...; its tables: $(grep -a -- '^-->TABLE: ' "$xfer/lists.sql" | tr -d '\r' | cut -c11- | tr '\n' ' ')"
# The old folder that scripts/demo oldload also writes.
. scripts/demo.d/old-folder.sh
echo "An older installation (its DATA folder written by oldfix.py: servers, groups and departments, products, the"
echo "system, till 1 and its printers, PLU modifiers, a time plan, payment methods, texts) through source"
echo "\"Orvold/Orvant system\", with Products, Servers, the three configuration items, Groups & Depts, Modifiers,"
echo "Time plans, Payment methods and Various texts ticked:"
old_folder "$xfer/old"
ticks=()
for item in 0 2 3 4 5 7 8 9 10 18; do ticks+=("check $w lstWhich $item 1"); done
drive frame connect "login ko" "tool ID_DataTransferWizard" "click $w cmdNext" "type $w txtLoc $xfer/old" "click $w cmdNext" \
  "type $w txtLoc $xfer/old.sql" "click $w cmdNext" "click $w cmdClearAll" "${ticks[@]}" "click $w cmdFinish" \
  "controls $w" | grep -e '^labPrompt' -e '^Box'
echo "--- old.sql: tables $(grep -a -- '^-->TABLE: ' "$xfer/old.sql" | tr -d '\r' | cut -c11- | tr '\n' ' ');" \
  "void reasons (FieldName, FieldIndex, iValue, fValue, sValue): $(tr -d '\r' < "$xfer/old.sql" | grep -o "('REASON.VOIDS', .*)" | tr '\n' ' ')"
echo "--- old.sql: servers and departments $(tr -d '\r' < "$xfer/old.sql" | grep -o -e "VALUES ([37], '[A-Za-z]*'" -e "'Fishcakes'" | tr '\n' ' ')"
echo "The same folder through quil8drive's xfer, each import's last text:"
drive connect "login ko" "xfer Dept Cfgprt Timeplans Exch $xfer/old $xfer/old2.sql" | grep -e '^xfer' -e 'finished' -e 'No exchange'
echo "Its rows in the work database the import filled, read with BrenloQuery:"
for q in "SELECT SrvNo, Name FROM Servers ORDER BY SrvNo" "SELECT DptNo, Name, Tickets FROM Depts WHERE DptNo>0" \
         "SELECT TillNo, Name, Port, Link, Chan FROM Printers ORDER BY Name" "SELECT PlanNo, EntryNo, Name, IPam1 FROM TimePlanEntrys"; do
  echo "\$ BrenloQuery --db BRENLODBWRK \"$q\""
  "$build/bin/BrenloQuery" --root "$BRENLO_ROOT" --db BRENLODBWRK "$q" | sed 's/^/    /'
done
