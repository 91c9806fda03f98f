# The manager scene's external interface settings, run headless by quil8drive (sourced by
# scripts/demo.d/manager, whose drive and newlines it use): the card interface type, the cash response
# export over FTP and the FTP server's password (masked), with the new lines of the change script; a
# loyalty scheme with two subtotal promotions, whose "Configure interface..." opens these settings.
cfgBefore="$(newlines QuilCfgSys.SQL)"
echo "Configure, External Interfaces, row 1: the card interface \"Verifone Payment Manager\" (bill lodging"
echo "ticked and locked), the cash response export by FTP into folder \"cashrsp\", the FTP server in passive"
echo "mode with its password (shown masked); Update:"
drive frame connect "login ko" "tool ID_XInterface" "select 1" \
  "type frmXInterface2015 dcEftType Verifone Payment Manager" \
  "type frmXInterface2015 sstab1 CashRSP" "check frmXInterface2015 chkCashRspUseFTP 1" \
  "type frmXInterface2015 txtCashRspFtpDirectory cashrsp" \
  "type frmXInterface2015 sstab1 Remote" "type frmXInterface2015 dcRemoteProtocol ftp (passive)" \
  "type frmXInterface2015 txtRemoteURL 192.168.1.20" "type frmXInterface2015 txtRemotePassword ftp-secret" \
  "click frmXInterface2015 cmdCommands[1]" "controls frmXInterface2015" \
  "sql SELECT EftType, CashRspUseFtp, CashRsp, CashRspFtpDirectory, RemoteProtocol FROM CfgSys WHERE Numb=1" close |
  grep -e '^type dc' -e '^Box' -e '^chkBillManagerEnable' -e '^txtRemotePassword' -e '^30|'
f="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname QuilCfgSys.SQL -print -quit)"
echo "--- the new lines of ${f#"$BRENLO_ROOT"/}:"
[ -n "$f" ] && tail -n "+$((cfgBefore + 1))" "$f" | tr -d '\r'
loyBefore="$(newlines QuilLoyalty5.SQL)"
echo "Configure, Promotions: promotion 5 \"Members 10% off\" applied as a subtotal; Configure, Loyalty: New"
echo "scheme 5 \"Members\", action \"Apply Muliple Subtotal Promos\" with the promotions 4 and 5 ticked, Update;"
echo "then \"Configure interface...\" opens the external interfaces on their Loyalty page. (Scheme 1, shown first,"
echo "has card limits shorter than 19 digits: their padding asks to save it, answered No.)"
drive frame connect "login ko" "tool ID_Promotions" "enter 5" "click frmPromos2015 cmdCommands[0]" \
  "type frmPromos2015 txtDescription Members 10% off" "type frmPromos2015 dcUsage Apply as Subtotal" \
  "click frmPromos2015 cmdCommands[1]" close \
  "tool ID_Loyalty" "answer No" "enter 5" "click frmLoyalty5 cmdCommands[0]" "type frmLoyalty5 txtName Members" \
  "tab frmLoyalty5 Actions" "type frmLoyalty5 dcActionType Apply Muliple Subtotal Promos" \
  "check frmLoyalty5 lvPromos L4 1" "check frmLoyalty5 lvPromos L5 1" "click frmLoyalty5 cmdCommands[1]" \
  "click frmLoyalty5 cmdLoyInterface" "controls frmXInterface2015" close |
  grep -e '^Box' -e '^check lvPromos' -e '^sstab1'
echo "The scheme as stored (number, name, action type, promotions, payment rule, active):"
"$build/bin/BrenloQuery" --root "$BRENLO_ROOT" --db BRENLODB81 \
  "SELECT SchemeNo, Name, PromoType, Promotion, Promotion2, PaymentPermissions, Active FROM Loyalty5 WHERE SchemeNo=5" |
  sed 's/^/    /'
f="$(find "$BRENLO_ROOT/UPDSQL/NOW" -maxdepth 1 -iname QuilLoyalty5.SQL -print -quit)"
echo "--- the new lines of ${f#"$BRENLO_ROOT"/}:"
[ -n "$f" ] && tail -n "+$((loyBefore + 1))" "$f" | tr -d '\r'
