# The manager scene's settings windows, run headless by quil8drive (sourced by scripts/demo.d/manager, whose
# drive and newlines it uses): the system configuration and servers, promotions and time plans, the key
# lists, the tills and their printers, the till settings window, the table plan and customers, the offers
# and payment methods; each change saved and the new lines of its change scripts shown.
# The system configuration: server 1's authority and the tills it may use, the lowest till raised.
srvBefore="$(newlines QuilServers.SQL)"; valBefore="$(newlines QuilSysValues.SQL)"; sysBefore="$(newlines QuilCfgSys.SQL)"
echo "Then System Configuration and Servers: server 1's authority set to 8 and till 2 barred on its"
echo "Restrictions tab, and the system's lowest till raised by one (each saved with Update):"
drive frame connect "login ko" "tool ID_Servers" "select 1" "type frmServer txtAuth 8" \
  "type frmServer SSTab1 Restrictions" "check frmServer lvServerTills T2 0" "click frmServer cmdCommands[1]" \
  "sql SELECT SrvNo, Name, Auth FROM Servers WHERE SrvNo=1" \
  "sql SELECT FieldName, FieldIndex FROM SysValues WHERE FieldName LIKE 'ServerTills%'" close |
  grep -e '^type' -e '^check' -e '^click' -e '^Box' -e '^[0-9A-Z][^ ]*|' -e '^[0-9]*$'
low="$(drive frame connect "login ko" "sql SELECT TillLow FROM CfgSys WHERE Numb=1" | grep -E '^[0-9]+$' | tail -1)"
drive frame connect "login ko" "tool ID_CfgSys" "select 1" "type frmCfgSys txtTillLow $(( ${low:-1} + 1 ))" \
  "click frmCfgSys cmdCommands[1]" "sql SELECT TillLow, Tills FROM CfgSys WHERE Numb=1" close |
  grep -e '^type' -e '^click' -e '^Box' -e '^[0-9]*|'
for f in QuilServers.SQL QuilSysValues.SQL QuilCfgSys.SQL; do
  script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname "$f" -print -quit)"
  case "$f" in QuilServers.SQL) from="$srvBefore" ;; QuilSysValues.SQL) from="$valBefore" ;; *) from="$sysBefore" ;; esac
  echo "--- the new lines of ${script#"$BRENLO_ROOT"/} (a server's PIN shown masked here):"
  [ -n "$script" ] && tail -n "+$((from + 1))" "$script" | tr -d '\r' | sed 's/\[Password\]=[0-9]*/[Password]=****/'
done
# The system settings' lists and palette; each run toggles a price band's name, the 86 mode and colour 5.
valBefore="$(newlines QuilSysValues.SQL)"; sysBefore="$(newlines QuilCfgSys.SQL)"
colours() { local f; f="$(find "$data" -maxdepth 1 -iname colours.txt -print -quit)"; [ -n "$f" ] && tr -d '\r' < "$f"; true; }
mode="$(drive frame connect "login ko" "sql SELECT Mode86 FROM CfgSys WHERE Numb=1" | tail -1)"
if [ "$mode" = 3 ]; then mode="Indicative only"; band="Price band 2"; colour=0x0000FF; else mode="No oversell"; band="Happy Hour"; colour=0x0080FF; fi
drive frame connect "login ko" colours >/dev/null   # the colours file as the database holds it
coloursBefore="$(colours)"
echo "Then System Configuration: price band 2 named \"$band\" (Texts), the 86 mode \"$mode\", departments 1 and 3 ticked"
echo "for the end-of-day report (Reports, page 4) and colour 5 double-clicked on Colours (dialog answered $colour), Update:"
drive frame connect "login ko" "tool ID_CfgSys" "select 1" "type frmCfgSys txtPriceBand[2] $band" "type frmCfgSys dc86 $mode" \
  "check frmCfgSys lvEODDepts 1 1" "check frmCfgSys lvEODDepts 3 1" "type frmCfgSys SSTab1 Colours" "colour $colour" \
  "dblclick frmCfgSys labCol[5]" "click frmCfgSys cmdCommands[1]" close | grep -e '^type' -e '^check' -e 'click' -e '^Colour' -e '^Box'
for f in QuilSysValues.SQL QuilCfgSys.SQL; do
  script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname "$f" -print -quit)"
  case "$f" in QuilSysValues.SQL) from="$valBefore" ;; *) from="$sysBefore" ;; esac
  echo "--- the new lines of ${script#"$BRENLO_ROOT"/}:"
  [ -n "$script" ] && tail -n "+$((from + 1))" "$script" | tr -d '\r'
done
echo "--- the changed line of Data/Colours.TXT:"
diff <(echo "$coloursBefore") <(colours) | grep '^[<>]' || true
# Promotions and time plans: a promotion with two analysis categories, a time plan with its entry.
promBefore="$(newlines QuilPromos.SQL)"; tpBefore="$(newlines QuilTimePlans.SQL)"; tpeBefore="$(newlines QuilTimePlanEntrys.SQL)"
echo "Then Promotions and Time Plans: a new promotion 12 \"Lunch deal\" for analysis categories 1 and 5, a new"
echo "time plan 7 \"Lunchtime\" (its first entry comes with it), and that entry set to permit promotion 12 from 12:00:"
drive frame connect "login ko" "tool ID_Promotions" "enter 12" "click frmPromos2015 cmdCommands[0]" \
  "type frmPromos2015 txtDescription Lunch deal" "check frmPromos2015 lvAnalysis A1 1" \
  "check frmPromos2015 lvAnalysis A5 1" "click frmPromos2015 cmdCommands[1]" \
  "sql SELECT PromNo, Description, AnalysisNew, AnalysisCats FROM Promos WHERE PromNo=12" \
  "tool ID_TimePlans" "enter 7" "tool ID_NewRow" "type frmTimePlan txtName Lunchtime" "click frmTimePlan cmdCommands[1]" \
  "tool ID_TimePlans" "select 7" "select child 7,1" "type frmTimePlanEntry dcAction Permit Promotion" \
  "type frmTimePlanEntry dcWhich 12 Lunch deal" "click frmTimePlanEntry OptActive[1]" \
  "type frmTimePlanEntry txtTimStart[0] 12" "click frmTimePlanEntry cmdCommands[1]" \
  "sql SELECT PlanNo, EntryNo, Active, Type, IPam1, StartHours FROM TimePlanEntrys WHERE PlanNo=7" close |
  grep -e '^type' -e '^check' -e '^click' -e '^Box' -e '^Number' -e '^[0-9]*|'
for f in QuilPromos.SQL QuilTimePlans.SQL QuilTimePlanEntrys.SQL; do
  script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname "$f" -print -quit)"
  case "$f" in QuilPromos.SQL) from="$promBefore" ;; QuilTimePlans.SQL) from="$tpBefore" ;; *) from="$tpeBefore" ;; esac
  echo "--- the new lines of ${script#"$BRENLO_ROOT"/}:"
  [ -n "$script" ] && tail -n "+$((from + 1))" "$script" | tr -d '\r'
done
# The key lists: the demo's first list in the key-list editor on the touch engine (offscreen), a
# button painted by touch, the description changed and saved, the page's picture and the script.
listBefore="$(newlines QuilLists.SQL)"
desc="$(drive frame connect "login ko" "sql SELECT Description FROM ListHdrs WHERE ListNo=10" | tail -1)"
if [ "$desc" = "Bar menu" ]; then desc="Menu"; else desc="Bar menu"; fi
back="$(drive frame connect "login ko" "sql SELECT Background FROM ListItems WHERE ListNo=10 AND PageNo=1 AND ItemNo=1" | tail -1)"
swatch=7; [ "$back" = 6 ] && swatch=10
picture="$BRENLO_ROOT/lists-page1.png"
echo "Then Lists, Standard List Area: the first list (10) opened in the key-list editor on the touch engine, swatch"
echo "$swatch chosen on its Item Colours tab and the first key touched (painted colour $((swatch - 1))), the description set"
echo "to \"$desc\" and saved with Update; the page's picture is ${picture#"$BRENLO_ROOT"/}:"
drive frame connect "login ko" "tool ID_ListsMain1" "select 10" "type frmList2005 SSActiveTabs1 Item Colours" \
  "click frmList2005 labCol[$swatch]" "touch LIST5X6.K 0" "type frmList2005 txtListDescription $desc" \
  "click frmList2005 cmdCommands[1]" "grab frmList2005 framList $picture" \
  "sql SELECT ListNo, Description, Rows, Cols, NPages FROM ListHdrs WHERE ListNo=10" close |
  grep -e '^select' -e '^type' -e '^click' -e '^touch' -e '^grab' -e '^Box' -e '^10|'
script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname QuilLists.SQL -print -quit)"
echo "--- the new lines of ${script#"$BRENLO_ROOT"/} (the first save also adds a row for every key that had none):"
[ -n "$script" ] && tail -n "+$((listBefore + 1))" "$script" | tr -d '\r' |
  awk 'NR <= 40 { print; next } /^--->GO/ { more++ } END { if (NR > 40) print "... " NR - 40 " more lines (" more " more row statements)" }'
# The tills: a receipt printer changed in the till list, a billboard layout chosen in its window.
tillBefore="$(newlines QuilCfgTill.SQL)"; bbBefore="$(newlines QuilBillboard.SQL)"; prtBefore="$(newlines QuilPrinters.SQL)"
echo "Then Till Configuration, Printers and Billboard: till 2's receipts printed on till 1's printer (typed in the"
echo "grid); till 2, without printers, given its first one, set to serial port COM1 in the printer window; and"
echo "till 2's trading billboard given layout 4 with the receipt window beside the 2-line display; then in"
echo "Till Configuration (2) every void receipt of till 2 set at once (\"set all\"):"
drive frame connect "login ko" "tool ID_CfgTill" "cell 2 PrRct" "setcell 2 PrRct Till 1" "cell 2 PrRct" \
  "tool ID_Printers" "select 2" "sql SELECT TillNo, Name, Link, Port FROM Printers WHERE TillNo=2" \
  "select 2" "select child 2,PrinterName" "type frmPrinter dcInterface Serial" "type frmPrinter dcChan 1" \
  "click frmPrinter cmdCommands[1]" \
  "tool ID_Billboard" "select 2" "click frmBillboard optTR[1]" "drop frmBillboard sscTR22 6" \
  "click frmBillboard cmdCommands[1]" \
  "tool ID_CfgTill2" "select 2" "click frmCfgTill2 cmdPrintVoidAll" "click frmCfgTill2 cmdCommands[1]" \
  close | grep -e '^cell' -e '^click' -e '^drop' -e '^type' -e '^Box' -e '^2|'
for f in QuilCfgTill.SQL QuilPrinters.SQL QuilBillboard.SQL; do
  script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname "$f" -print -quit)"
  case "$f" in QuilCfgTill.SQL) from="$tillBefore" ;; QuilPrinters.SQL) from="$prtBefore" ;; *) from="$bbBefore" ;; esac
  echo "--- the new lines of ${script#"$BRENLO_ROOT"/}:"
  [ -n "$script" ] && tail -n "+$((from + 1))" "$script" | tr -d '\r'
done
# The till settings window (part 1): till 2's bill printer and a receipt message line.
tillBefore="$(newlines QuilCfgTill.SQL)"
echo "Then Till Configuration's window on till 2: its bill printer set to till 1's on the Printers tab (the slip"
echo "printer follows) and the first receipt message line typed on the Texts tab, saved with Update:"
# The bill printer's box is ticked first when the till has none yet.
tick=(); drive frame connect "login ko" "sql SELECT PrBil FROM CfgTills WHERE TillNo=2" | grep -q '^FF' &&
  tick=("click frmCfgTill chkPr[2]")
# The message box holds all six lines: the first is typed, the others typed again as they stand.
rest="$(drive connect "sql SELECT RMess2, RMess3, RMess4, RMess5, RMess6 FROM CfgTills WHERE TillNo=2" | tail -n 1)"
drive frame connect "login ko" "tool ID_CfgTill" "select 2" "type frmCfgTill SSTab1 Printers" \
  "${tick[@]}" "type frmCfgTill txtPr[2] 1" "type frmCfgTill SSTab1 Texts" \
  "type frmCfgTill txtRMess Thank you for visiting"$'\r\n'"${rest//|/$'\r\n'}" "click frmCfgTill cmdCommands[1]" \
  "sql SELECT TillNo, PrBil, PrSlp, RMess1, RMess2 FROM CfgTills WHERE TillNo=2" close |
  grep -e '^type' -e '^click' -e '^Box' -e '^2|' | tr -d '\r'
script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname QuilCfgTill.SQL -print -quit)"
echo "--- the new lines of ${script#"$BRENLO_ROOT"/}:"
[ -n "$script" ] && tail -n "+$((tillBefore + 1))" "$script" | tr -d '\r'
# The table plan: a table area and a room added in their windows, an analysis rule of the status
# levels and a new customer, and the new lines of their scripts.
areaBefore="$(newlines QuilTableAreas.SQL)"; roomBefore="$(newlines QuilRooms.SQL)"
ruleBefore="$(newlines QuilSysValues2.SQL)"; custBefore="$(newlines QuilCustomers.SQL)"
area="$(drive frame connect "login ko" "sql SELECT MAX(AreaID) FROM TableAreas" | grep -E '^[0-9]+$' | tail -1)"
area=$(( ${area:-1} + 1 )); room=$(( 100 + area ))
level="$(drive frame connect "login ko" "sql SELECT [Text] FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=1" | tail -1)"
echo "Then Table Areas, Rooms, Table Status Levels and Customers: area $area \"Terrace\" for tables 200 to 299,"
echo "room $room \"Sea view\", category 2's rule set to level 1 ($level) on \"Auto level switch 2\", and a new"
echo "customer \"Smith\" (each saved with Update):"
drive frame connect "login ko" "tool ID_TableAreas" "enter $area" "click frmTableAreas cmdCommands[0]" \
  "type frmTableAreas txtAreaName Terrace" "type frmTableAreas txtTblnoLo 200" "type frmTableAreas txtTblnoHi 299" \
  "click frmTableAreas cmdCommands[1]" \
  "tool ID_Rooms" "enter $room" "click frmRooms cmdCommands[0]" "type frmRooms txtDescription Sea view" \
  "click frmRooms cmdCommands[1]" \
  "sql UPDATE SysValues SET sValue='Drinks' WHERE FieldName='Category' AND FieldIndex=2 AND sValue=''" \
  "tool ID_TableStatusLevels" "select 1" "type frmTableStatusLevels2015 SSActiveTabs1 Auto level switch 2" \
  "clickitem frmTableStatusLevels2015 lvAutoAnalysis A2" "type frmTableStatusLevels2015 cbAutoAnalysis 1 $level" \
  "click frmTableStatusLevels2015 cmdCommands[1]" \
  "tool ID_Customers" "click frmCustomer cmdCommands[0]" "type frmCustomer txtLastName Smith" \
  "type frmCustomer txtFirstName Ann" "click frmCustomer cmdCommands[1]" close |
  grep -e '^type' -e '^click' -e '^Box' -e '^Number'
for f in QuilTableAreas.SQL QuilRooms.SQL QuilSysValues2.SQL QuilCustomers.SQL; do
  script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname "$f" -print -quit)"
  case "$f" in QuilTableAreas.SQL) from="$areaBefore" ;; QuilRooms.SQL) from="$roomBefore" ;;
               QuilSysValues2.SQL) from="$ruleBefore" ;; *) from="$custBefore" ;; esac
  echo "--- the new lines of ${script#"$BRENLO_ROOT"/}:"
  [ -n "$script" ] && tail -n "+$((from + 1))" "$script" | tr -d '\r'
done
# The offers and payment methods: offer 1's action set to a bucket price, a payment method added.
mmBefore="$(newlines QuilMM.SQL)"; payBefore="$(newlines QuilPayMeths.SQL)"
taken=" $(drive frame connect "login ko" "sql SELECT PymNo FROM PayMeths" | grep -E '^[0-9]+$' | tr '\n' ' ')"
pym=2; while [ "$pym" -lt 50 ] && [[ "$taken" == *" $pym "* ]]; do pym=$((pym + 1)); done
echo "Then Mix & Match Offers and Payment Methods: offer 1 given the action \"Set bucket price\", 1.75 for bucket B"
echo "(saved with Update); payment method $pym added as an \"EFT\" method that allows cashback:"
drive frame connect "login ko" "tool ID_MixnMatch" "select 1" "type frmMMPlus dcActionType Set bucket price" \
  "type frmMMPlus dcSelBucket2 B" "type frmMMPlus txtSellPrice 1.75" "click frmMMPlus cmdCommands[1]" \
  "sql SELECT MMNo, MMAction, MMParam1, MMParam2 FROM MixMatchPlus WHERE MMNo=1" \
  "tool ID_PayMeths" "select 1" "enter $pym" "click frmPayMethod cmdCommands[0]" \
  "type frmPayMethod txtDescription Card" "type frmPayMethod dcPaymentType EFT" "check frmPayMethod chkCashback 1" \
  "click frmPayMethod cmdCommands[1]" "sql SELECT PymNo, Name, PaymentType, Eft, Cashback FROM PayMeths WHERE PymNo=$pym" \
  close | grep -e '^type' -e '^check' -e '^click' -e '^Box' -e '^Number' -e '^[0-9]*|'
for f in QuilMM.SQL QuilPayMeths.SQL; do
  script="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname "$f" -print -quit)"
  case "$f" in QuilMM.SQL) from="$mmBefore" ;; *) from="$payBefore" ;; esac
  echo "--- the new lines of ${script#"$BRENLO_ROOT"/}:"
  [ -n "$script" ] && tail -n "+$((from + 1))" "$script" | tr -d '\r'
done
