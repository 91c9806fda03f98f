# The manager scene's external interface settings, run headless by quil8drive (sourced by
# scripts/demo.d/manager, whose drive and newlines it use): the card interface type, the cash response
# export over FTP and the FTP server's password (masked), with the new lines of the change script.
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
