// The second part of a till's settings editor: its physical devices (cash drawers and their times,
// scanner and iButton ports, customer display, card readers, beeper, fingerprint and smart-card
// logon, the card-payment terminal), the printing of void receipts and the reason prompts. It edits
// the till's existing CfgTills row; it neither adds nor deletes tills.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmCfgTill2Form : public DetailForm {
 public:
  frmCfgTill2Form();
  BoundControl& labTillNo;
  BoundControl& txtName;
  BoundControl& chkProxyTill;
  BoundControl& dcDrawers;
  BoundControl& txtDrawerWarnTime;
  BoundControl& txtDrawerWaitCloseTime;
  BoundControl& dcScanPort;
  BoundControl& dciButtonPort;
  BoundControl& chkBioFPLogon;
  BoundControl& dcDisplay;
  BoundControl& dcMSRType;
  BoundControl& txtEFTTerminalIPA;
  BoundControl& txtEftTerminalCOMPort;
  BoundControl& txtBeepPitch;
  BoundControl& dcSmartCardReaderType;
  BoundControl& chkBeepEnable;
  BoundControl& chkSmartcardLogon;
  BoundControl& chkSmartCardLoyaltyEnable;
  BoundControl& chkPrintVoidTrx;
  BoundControl& chkPrintVoidBefore;
  BoundControl& chkPrintVoidAfter;
  BoundControl& cmdPrintVoidAll;
  BoundControl& cmdPrintVoidNone;
  BoundControl* chkReason[8] = {};   // by control index
  BoundControl& btnGoto1;
  int16_t tillNo = 0;

  // The three void-receipt boxes ticked or cleared, each written into the row as a click writes it.
  void SetAllVoids(bool on);
  // Hands the row shown to part 1 ("" or a tab of part 1 to open on).
  void SwitchToPart1(const std::string& tab);

 protected:
  std::string TableName() const override { return "CfgTills"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  // A till is added and deleted in the till list, never here.
  void CmdNew() override {}
  void CmdDelete() override {}
};

}  // namespace brenlo::manager
