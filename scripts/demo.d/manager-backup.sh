# The manager scene's backup and restore, run headless by quil8drive (sourced by scripts/demo.d/manager,
# whose drive it uses): File, "Pexon POS Backup..." of the stopped system into an archive, the same asked
# of the master till (paydrive plays it), File, "Pexon POS Restore..." of that archive into a copy of the
# system and of an archive the till made, and the end-of-day backup the system settings chose.
# (A folder without a dot in its name: a destination typed without ".zip" takes its extension from the
# last dot of the path.)
bak="$(mktemp -d /tmp/backupXXXXXX)"
at_end 'rm -rf "$bak"'
opq() { "$build/bin/BrenloQuery" --root "$1" --db BRENLODB82 "$2"; }
opq "$BRENLO_ROOT" "DELETE FROM TillVars WHERE FieldName='TrnnoNext'" >/dev/null
opq "$BRENLO_ROOT" "INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('TrnnoNext', 1, 4200)" >/dev/null
mkdir -p "$BRENLO_ROOT/INRejects"; printf 'rejected\r\n' > "$BRENLO_ROOT/INRejects/PROD0001.XML"
mkdir -p "$data/Till002"; printf '[Till]\r\n' > "$data/Till002/Orvant.ini"
echo "Then File, Pexon POS Backup...: \"Is Pexon POS running?\" No, without the transaction history, into"
echo "$bak/site (\".ZIP\" added; a name ending .txt is refused first):"
drive frame connect "login ko" "tool ID_FileBackup" "click frmBackup optBrenloRuns[1]" "check frmBackup chkWithTH 0" \
  "type frmBackup txtDst $bak/site.txt" "click frmBackup cmdGo" "type frmBackup txtDst $bak/site" \
  "click frmBackup cmdGo" | grep -e '^Box' -e '^click cmdGo'
log="$(find "$data" -maxdepth 1 -iname Quilbackup.log -print -quit)"
echo "--- ${log#"$BRENLO_ROOT"/}, the run's last lines:"; tr -d '\r' < "$log" | tail -4 | sed 's/^/    /'
echo "--- unzip -l site.ZIP: $(unzip -Z1 "$bak/site.ZIP" | grep -v '/$' | sort | tr '\n' ' ')"
echo "--- DB2.SQL: TranHistory blocks $(unzip -p "$bak/site.ZIP" DBBackup/DB2.SQL | grep -c TranHistory)," \
  "its Reloaded mark $(unzip -p "$bak/site.ZIP" DBBackup/DB2.SQL | tr -d '\r' | grep -o "'Reloaded', 0, [0-9]*" | grep -o '[0-9]*$')," \
  "the live one $(opq "$BRENLO_ROOT" "SELECT Value FROM TillVars WHERE FieldName='Reloaded'")"
echo "The same with \"Yes\": the command file for master till 1 while the manager waits, then the master"
echo "(paydrive remcmd-poll) makes the backup and the manager shows its lines until DONE:"
remote="$BRENLO_ROOT/DBBackup/remote.zip"; mkdir -p "$BRENLO_ROOT/DBBackup"
drive frame connect "login ko" "tool ID_FileBackup" "click frmBackup optBrenloRuns[0]" \
  "type frmBackup txtDst $remote" "click frmBackup cmdGo" "wait 6" >/dev/null &
waiting=$!
for _ in $(seq 40); do [ -e "$data/REMIN/YQBackup001.TXT" ] && break; sleep 0.1; done
echo "--- DATA/REMIN/YQBackup001.TXT (S the system's root): $(sed "s|$BRENLO_ROOT|S|; s/\r\$/ [CR LF]/" "$data/REMIN/YQBackup001.TXT")"
"$build/bin/paydrive" --root "$BRENLO_ROOT" --now 2026-12-17T14:30:00 remcmd-poll >/dev/null
wait "$waiting"
echo "--- the manager's lines (the till's table names left out):"
tr -d '\r' < "$log" | grep -v -E '^[A-Za-z0-9]*[a-z][A-Za-z0-9]*$' | sed 's/^/    /'
echo "--- DBBackup: $(cd "$BRENLO_ROOT/DBBackup" && ls ./*.zip | tr '\n' ' ')"
# A copy of the system that moved on after the backup: its departments gone, its counter at 5000.
copy="$bak/copy"; cp -r "$BRENLO_ROOT" "$copy"
opq "$copy" "UPDATE TillVars SET Value=5000 WHERE FieldName='TrnnoNext'" >/dev/null
"$build/bin/BrenloQuery" --root "$copy" --db BRENLODB81 "DELETE FROM Depts" >/dev/null
cdrive() { QT_QPA_PLATFORM=offscreen "$build/bin/quil8drive" --root "$copy" "$@" 2>&1 |
             grep -v -e '^OutWhen' -e '^ProgressMsg' -e XDG_RUNTIME_DIR; }
echo "Then File, Pexon POS Restore... on a copy of the system whose departments were deleted and whose"
echo "transaction counter is at 5000 (4200 in the archive): \"Set All\", Go, the question answered Yes:"
cdrive frame connect "login ko" "sql SELECT COUNT(*) FROM Depts" "tool ID_FileRestore" \
  "type frmRestore txtSrc $bak/site.ZIP" "click frmRestore cmdSetAll" "click frmRestore cmdGo" \
  "sql SELECT COUNT(*) FROM Depts" | grep -e '^Box' -e '^[0-9]*$'
rlog="$(find "$copy/Data" -maxdepth 1 -iname Quilrestore.log -print -quit)"
echo "--- ${rlog#"$copy"/}: $(tr -d '\r' < "$rlog" | grep -e '^Loading database' -e '^Restoring' -e '^Done' | tr '\n' ';')"
echo "--- TrnnoNext: $(opq "$copy" "SELECT Value FROM TillVars WHERE FieldName='TrnnoNext' AND FieldIndex=1");" \
  "Data/Till002/Orvant.ini: $(find "$copy" -maxdepth 3 -ipath "$copy/data/till002/orvant.ini" | wc -l) file"
echo "An archive the till made (exchdrive backup) restores the same way:"
"$build/bin/exchdrive" --root "$BRENLO_ROOT" backup "$bak/till.zip" >/dev/null
"$build/bin/BrenloQuery" --root "$copy" --db BRENLODB81 "DELETE FROM Depts" >/dev/null
cdrive frame connect "login ko" "tool ID_FileRestore" "type frmRestore txtSrc $bak/till.zip" \
  "check frmRestore chkGrp[0] 1" "click frmRestore cmdGo" "sql SELECT COUNT(*) FROM Depts" | grep -e '^[0-9]*$'
echo "--- $(tr -d '\r' < "$rlog" | tail -1)"
# The end of day on a till of its own whose system settings ask for a backup (1 partial, 2 full).
day="$bak/day"; mkdir -p "$day"
"$build/bin/paydrive" --root "$day" --now 2026-12-17T08:00:00 sod >/dev/null
th="$(find "$day" -maxdepth 1 -iname tranhist -print -quit)"; th="${th:-$day/TranHist}"
mkdir -p "$th" "$day/Bak"; printf 'history' > "$th/0100.TRN"
for mode in 1 2; do
  "$build/bin/BrenloQuery" --root "$day" --db BRENLODB81 \
    "UPDATE CfgSys SET AutoBackupMode=$mode, AutoBackupPath='C:\\Tpro\\Bak\\eod$mode-\${DATETIME}.zip'" >/dev/null
  [ "$mode" = 1 ] || "$build/bin/paydrive" --root "$day" --now 2026-12-18T08:00:00 sod >/dev/null
  echo "End of day with AutoBackupMode $mode:"
  "$build/bin/paydrive" --root "$day" --now "2026-12-1$((6 + mode))T23:00:00" eod | grep -e '^eod' -e '^consolidation'
  archive="$(ls "$day/Bak"/eod$mode-*.zip)"
  echo "--- Bak/$(basename "$archive" | sed 's/-[0-9]*\.zip/-DATETIME.zip/'): TranHist entries $(unzip -Z1 "$archive" | grep -ci '^tranhist/')"
done
