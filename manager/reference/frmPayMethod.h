// The payment method editor: one row of PayMeths with its type, authority function, currency, deposit
// change rules, limit, operator message and flags; the controls follow the chosen type, and Update
// derives the card flags from it.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

// What the rules make of the controls for a type, a method number, "Overtender:" and "Change:".
struct PayMethodRules {
  bool typeEnabled, cashbackVisible, forexVisible, externAppVisible, depositChangeVisible, depositChangeEnabled,
      changeAsCashbackVisible, cashDeclarationForced;
};
PayMethodRules PayMethodRulesFor(int32_t paymentType, int32_t number, bool overTender, bool changeTicked);
// The card flags Update stores for a type: Eft for 2, 3 and 9; Cashback kept for 2 and 3, else cleared.
void EftFlagsFor(int32_t paymentType, bool& eft, bool& cashback);
// Whether Enter may add a line to an operator message (fewer than five line breaks in it).
bool PayTextTakesEnter(const std::string& text);

class frmPayMethodForm : public DetailForm {
 public:
  frmPayMethodForm();
  BoundControl& labPymNo;
  BoundControl& txtDescription;
  BoundControl& txtLimit;
  BoundControl& dcPaymentType;
  BoundControl& dcFuncNo;
  BoundControl& dcForexNo;
  BoundControl& dcDepositChange;
  BoundControl& txtDepositChangeAsVoucherMin;
  BoundControl& txtExternAppParam1;
  BoundControl& chkTender;
  BoundControl& chkOvertender;
  BoundControl& chkChange;
  BoundControl& chkChangeAsCashback;
  BoundControl& chkGratuity;
  BoundControl& chkDrawer;
  BoundControl& chkNonBank;
  BoundControl& chkRctPrint;
  BoundControl& chkCashback;
  BoundControl& chkAccountAllow;
  BoundControl& chkforHH;
  BoundControl& chkWithCashLimitDrawer;
  BoundControl& chkCashDeclaration;
  BoundControl& txtPayText;
  int16_t PymNo = 0;
  bool bLoading = false;

  // The rules from the row's type, number and "Overtender:".
  void ControlsAdjust();
  // Eft and Cashback into the row from its type (the step before Update saves).
  void EftFlagsSet();
  // The new method's number (1 to 50, free); false when cancelled or refused (then said so).
  bool NumberAskNew();

 protected:
  std::string TableName() const override { return "PayMeths"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdRestore() override;
  bool CountsRowsOnDelete() const override { return false; }

 private:
  int32_t RowI4(const char* column) const;
  std::string payTextBefore_;
};

}  // namespace brenlo::manager
