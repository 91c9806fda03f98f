# The manager scene's data transfer wizard, run headless by quil8drive (sourced by scripts/demo.d/manager,
# whose drive it uses): File, Data Transfer Wizard... dumps the system's lists to a script, and an older
# installation's texts go into a script through its first source.
xfer="$(mktemp -d /tmp/xferXXXXXX)"
at_end 'rm -rf "$xfer"'
w=frmDataXferWiz
echo "Then File, Data Transfer Wizard...: source \"Database\", output $xfer/lists.sql, only \"Lists & Screens\" ticked:"
drive frame connect "login ko" "tool ID_DataTransferWizard" "click $w optSource[1]" "click $w cmdNext" \
  "type $w txtLoc $xfer/lists.sql" "click $w cmdNext" "click $w cmdClearAll" "check $w lstWhich 14 1" \
  "click $w cmdFinish" "controls $w" | grep -e '^Box' -e '^labPrompt' -e '^labSrc'
echo "--- lists.sql: $(head -1 "$xfer/lists.sql" | tr -d '\r' | cut -c1-34)...; its tables: $(grep -a -- '^-->TABLE: ' "$xfer/lists.sql" | tr -d '\r' | cut -c11- | tr '\n' ' ')"
echo "An older installation's texts (DATA/OrvoldSYS.TXT with its void reasons) through source \"Orvold/Orvant system\","
echo "only \"Various texts\" ticked (\"Servers\" too: the old servers are not read yet, which it says):"
mkdir -p "$xfer/old/DATA"; printf '<REASON_VOIDS>\r\n3,$FREE$\r\n4,$free$\r\n' > "$xfer/old/DATA/OrvoldSYS.TXT"
drive frame connect "login ko" "tool ID_DataTransferWizard" "click $w cmdNext" "type $w txtLoc $xfer/old" "click $w cmdNext" \
  "type $w txtLoc $xfer/old.sql" "click $w cmdNext" "click $w cmdClearAll" "check $w lstWhich 18 1" \
  "check $w lstWhich 2 1" "click $w cmdFinish" "controls $w" | grep -e '^labPrompt'
grep -q "not available" "$data/LOG/QUIL8.TXT" 2>/dev/null && grep -h "not available" "$data/LOG/QUIL8.TXT" | tail -1 | sed 's/^/    log: /'
echo "--- old.sql: tables $(grep -a -- '^-->TABLE: ' "$xfer/old.sql" | tr -d '\r' | cut -c11- | tr '\n' ' ');" \
  "void reasons (FieldName, FieldIndex, iValue, fValue, sValue): $(tr -d '\r' < "$xfer/old.sql" | grep -o "('REASON.VOIDS', .*)" | tr '\n' ' ')"
