// The payment method editor.
#include "manager/reference/frmPayMethod.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// The rule functions turn a method's type, number and ticks into flags without touching the form,
// and the form applies them to its controls. On loading, RowSource notes the number, BindControls
// fills the lists and ties the columns, and AfterShow runs ControlsAdjust before it clears
// bLoading. The same rules run again after a click on the type, "Overtender:" or "Change:", and
// after New, Cancel and Restore have shown the row. Update first writes Eft and Cashback into the
// row from its type and then lets the base form save.
PayMethodRules PayMethodRulesFor(int32_t type, int32_t number, bool overTender, bool changeTicked) {
  PayMethodRules r{};
  r.typeEnabled = number != 1;
  r.cashbackVisible = type == 2 || type == 3;
  r.forexVisible = type == 7;
  r.externAppVisible = type == 13;
  r.depositChangeVisible = type == 8;
  r.depositChangeEnabled = overTender;
  r.changeAsCashbackVisible = type == 99 && changeTicked;
  r.cashDeclarationForced = number == 1 || type == 7;
  return r;
}

// cashback goes in and out: it can be cleared here but is never set. Type 9 with cashback true
// gives eft true and cashback false; type 2 with cashback false stays false.
void EftFlagsFor(int32_t type, bool& eft, bool& cashback) {
  eft = type == 2 || type == 3 || type == 9;
  if (type != 2 && type != 3) cashback = false;
}

// Counts "\r\n" pairs, stepping two characters past each one found. Four pairs give 4 + 1 <= 5 and
// take another; five pairs do not.
bool PayTextTakesEnter(const std::string& text) {
  int breaks = 0;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++breaks;
  return breaks + 1 <= 5;
}

namespace {
// Counts by the line feed, so a "\r\n" pair counts once.
int LineBreaks(const std::string& text) {
  int n = 0;
  for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1)) ++n;
  return n;
}
}  // namespace

frmPayMethodForm::frmPayMethodForm()
    : DetailForm("frmPayMethod", "Payment Methods"),
      labPymNo(AddLabel("labPymNo", "Number:")),
      txtDescription(AddText("txtDescription", "Description:", 40)),
      txtLimit(AddText("txtLimit", "Limits (\xA3):", 0)),
      dcPaymentType(AddCombo("dcPaymentType", "Type:")),
      dcFuncNo(AddCombo("dcFuncNo", "Authority function:")),
      dcForexNo(AddCombo("dcForexNo", "Currency:")),
      dcDepositChange(AddCombo("dcDepositChange", "Deposit change:")),
      txtDepositChangeAsVoucherMin(AddText("txtDepositChangeAsVoucherMin", "Min value for voucher (\xA3):", 3)),
      txtExternAppParam1(AddText("txtExternAppParam1", "Parameter:", 40)),
      chkTender(AddCheck("chkTender", "Tender:")),
      chkOvertender(AddCheck("chkOvertender", "Overtender:")),
      chkChange(AddCheck("chkChange", "Change:")),
      chkChangeAsCashback(AddCheck("chkChangeAsCashback", "Change as cashback:")),
      chkGratuity(AddCheck("chkGratuity", "Gratuity:")),
      chkDrawer(AddCheck("chkDrawer", "Drawer:")),
      chkNonBank(AddCheck("chkNonBank", "Non-bankable:")),
      chkRctPrint(AddCheck("chkRctPrint", "Receipt:")),
      chkCashback(AddCheck("chkCashback", "Allow cashback")),
      chkAccountAllow(AddCheck("chkAccountAllow", "Allow for A/C trans:")),
      chkforHH(AddCheck("chkforHH", "Available on hand-held devices")),
      chkWithCashLimitDrawer(AddCheck("chkWithCashLimitDrawer", "Include in cash limit")),
      chkCashDeclaration(AddCheck("chkCashDeclaration", "Cash declaration:")),
      txtPayText(AddText("txtPayText", "Operator Message", 500)) {
  width = 7600;
  height = 6400;
  pages = {"General", "Text"};
  // General is set on all controls first and the message box is moved to Text afterwards; in the
  // other order the loop would take it back. The command bar is added later and so is not touched
  // by the loop.
  for (const auto& c : Controls()) c->page = "General";
  txtPayText.page = "Text";
  txtPayText.multiLine = true;
  txtLimit.decimalOnly = true;
  txtDepositChangeAsVoucherMin.digitsOnly = true;
  // The three frames share one place: the rules show at most one of them.
  chkChangeAsCashback.visible = false;
  // These three controls are inputs of the rules, so a click on one of them works the visible and
  // enabled states out again.
  chkOvertender.onClick = [this] { ControlsAdjust(); };
  chkChange.onClick = [this] { ControlsAdjust(); };
  dcPaymentType.onClick = [this] { ControlsAdjust(); };
  txtPayText.onChange = [this] {
    // Enter adds no sixth line break; text that brings no new break passes.
    const std::string now = txtPayText.text;
    // The old text decides whether a break may be added: with five breaks stored and six in the
    // box, the old text is put back. Edits that keep or lower the number of breaks pass even at
    // the limit.
    if (LineBreaks(now) > LineBreaks(payTextBefore_) && !PayTextTakesEnter(payTextBefore_)) {
      txtPayText.text = payTextBefore_;
      return;
    }
    // Reached for accepted text only, so the remembered text is the one a later refusal returns
    // to.
    payTextBefore_ = now;
  };
  AddCommandBar();
}

// A missing row and a null or empty column give 0, which as a payment type is "Standard cash".
int32_t frmPayMethodForm::RowI4(const char* column) const {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return 0;
  const Variant v = rs->Get(column);
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
}

std::string frmPayMethodForm::RowSource(ado::Recordset& rs) {
  PymNo = static_cast<int16_t>(rs.Get("PymNo").AsI4());
  // Stays set through BindControls until AfterShow has applied the rules.
  bLoading = true;
  return "SELECT * FROM Paymeths WHERE PymNo=" + std::to_string(PymNo);
}

void frmPayMethodForm::BindControls() {
  bLoading = true;
  binder.Bind(labPymNo, "PymNo");
  binder.Bind(txtDescription, "Name");
  binder.Bind(txtLimit, "Floor");
  binder.Bind(txtPayText, "PayText");
  // Taken once the message column is bound, so the first edit is compared with what the box holds
  // at that point.
  payTextBefore_ = txtPayText.text;
  binder.Bind(txtExternAppParam1, "ExternAppParam1");
  const std::pair<BoundControl*, const char*> checks[] = {
      {&chkTender, "Tender"}, {&chkOvertender, "OverTender"}, {&chkChange, "Change"}, {&chkChangeAsCashback, "ChangeAsCashback"},
      {&chkRctPrint, "RctPrint"}, {&chkGratuity, "Gratuity"}, {&chkDrawer, "Drawer"}, {&chkNonBank, "NonBank"},
      {&chkCashback, "Cashback"}, {&chkAccountAllow, "AccountAllow"}, {&chkforHH, "ForHH"},
      {&chkWithCashLimitDrawer, "WithCashLimitDrawer"}, {&chkCashDeclaration, "CashDeclaration"}};
  for (const auto& [c, column] : checks) binder.Bind(*c, column);
  // PayMethodRulesFor and EftFlagsFor test these codes as bare numbers, so a changed code must be
  // changed there too.
  dcPaymentType.list = ValueList::Fixed(
      "PaymentType", "PaymentTypeName", 40,
      {{0, "Standard cash"}, {1, "Cheque"}, {2, "EFT"}, {3, "EFT Customer Not Present"}, {9, "EFT Shared (lodging)"},
       {4, "Post to Room (auto)"}, {5, "Post to Room (manual)"}, {6, "Loyalty points"}, {7, "Currency"}, {8, "From Deposit"},
       {10, "Charge to Customer A/C"}, {11, "Issue Credit Note (refunds only)"}, {12, "Gift card"},
       {13, "External application"}, {99, "Other"}});
  binder.Bind(dcPaymentType, "PaymentType");
  // A failed read of the currencies is logged and the binding goes on, so the other fields can
  // still be edited.
  try {
    dcForexNo.list = ValueList::FirstRowThenQuery(
        "SELECT ForexNo, STR(ForexNo,2) + ' ' + Description AS ListField FROM Forex ORDER BY ForexNo", "ForexNo", "ListField", 0,
        "Free / Other");
  } catch (const std::exception& e) {
    LogPrintf("frmPayMethod currencies: %s", e.what());
  }
  binder.Bind(dcForexNo, "ForexNo");
  try {
    // BETWEEN takes both ends, so functions 18 and 33 are offered as well.
    dcFuncNo.list = ValueList::Query(
        "SELECT FuncNo, STR(FuncNo,2) + ' ' + Name AS ListField FROM Functions WHERE FuncNo BETWEEN 18 AND 33 ORDER BY FuncNo",
        "FuncNo", "ListField");
  } catch (const std::exception& e) {
    LogPrintf("frmPayMethod functions: %s", e.what());
  }
  binder.Bind(dcFuncNo, "FuncNo");
  dcDepositChange.list = ValueList::Fixed("DepositChange", "Name", 20, {{0, "Always cash"}, {1, "Always voucher"}, {2, "Cash/voucher prompt"}});
  binder.Bind(dcDepositChange, "DepositChange");
  binder.Bind(txtDepositChangeAsVoucherMin, "DepositChangeAsVoucherMin");
}

// The rules run while bLoading is still set, and ControlsAdjust hands the flag back as it found
// it. Method 1 cannot have its cash limit tick changed.
void frmPayMethodForm::AfterShow() {
  ControlsAdjust();
  bLoading = false;
  chkWithCashLimitDrawer.enabled = PymNo != 1;
}

// Type, number and overtender come from the row, but "Change:" comes from its box. The earlier
// bLoading is kept so that a call made during loading does not end the loading state.
void frmPayMethodForm::ControlsAdjust() {
  const bool was = bLoading;
  bLoading = true;
  ado::Recordset* rs = Row();
  bool overTender = false;
  // An OverTender that cannot be read counts as false, which leaves the deposit change controls
  // disabled.
  try {
    overTender = rs && !rs->IsEOF() && rs->Get("OverTender").AsBool();
  } catch (const std::exception&) {
  }
  const PayMethodRules r = PayMethodRulesFor(RowI4("PaymentType"), RowI4("PymNo"), overTender, chkChange.value != 0);
  dcPaymentType.enabled = r.typeEnabled;
  chkCashback.visible = r.cashbackVisible;
  dcForexNo.visible = r.forexVisible;
  txtExternAppParam1.visible = r.externAppVisible;
  dcDepositChange.visible = txtDepositChangeAsVoucherMin.visible = r.depositChangeVisible;
  dcDepositChange.enabled = txtDepositChangeAsVoucherMin.enabled = r.depositChangeEnabled;
  chkChangeAsCashback.visible = r.changeAsCashbackVisible;
  if (r.cashDeclarationForced) {
    // The box is enabled for the click and disabled after it, so a forced declaration cannot be
    // unticked by hand.
    chkCashDeclaration.enabled = true;
    // Ticked as its click ticks it: the row holds 1 (a stored 0 thus changes the record).
    if (chkCashDeclaration.value != 1) chkCashDeclaration.UserClick(1);
    chkCashDeclaration.enabled = false;
  } else {
    chkCashDeclaration.enabled = true;
  }
  bLoading = was;
  ShowAll();
}

// Both flags are written as 1 or 0. A row of type 7 with Cashback set ends with Eft 0 and Cashback
// 0; an unreadable Cashback counts as not set.
void frmPayMethodForm::EftFlagsSet() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  bool eft = false, cashback = false;
  try {
    cashback = rs->Get("Cashback").AsBool();
  } catch (const std::exception&) {
  }
  EftFlagsFor(RowI4("PaymentType"), eft, cashback);
  rs->Put("Eft", Variant::FromI2(eft ? 1 : 0));
  rs->Put("Cashback", Variant::FromI2(cashback ? 1 : 0));
}

bool frmPayMethodForm::NumberAskNew() {
  const int16_t n = Prompt().AskNumber("Enter Payment Method Number", 2);
  // A number below 1 ends the question without a message.
  if (n < 1) return false;
  PymNo = n;
  if (n > 50) {
    Prompt().Box("MAximum Payment Method is " + std::to_string(50), MB_OK);
    return false;
  }
  // An Empty result is taken as no such row, so the number is free. A Null is a row without a
  // name: the number is still refused, and the message leaves the name out.
  const Variant name = Module1().SharedConnection->Sql().QueryValue("SELECT [Name] FROM PayMeths WHERE PymNo=?", {Variant::FromI4(n)});
  if (name.IsEmpty()) return true;
  std::string text = "Payment Method ";
  text += std::to_string(n);
  text += " already exists\r";
  if (!name.IsNull()) text += brenlo::text::TrimRight(name.AsText());
  Prompt().Box(text, MB_OK);
  return false;
}

// Unsaved edits are settled and the number is agreed before the new row is started, so a refusal
// at either step leaves the current row in place. The rules read the row, so they run after it has
// been started and shown.
void frmPayMethodForm::CmdNew() {
  if (!ConfirmRowSave()) return;
  if (!NumberAskNew()) return;
  bLoading = true;
  StartNumberedRow(PymNo, "PymNo");
  binder.ShowRow();
  ControlsAdjust();
  bLoading = false;
}

// The flags must be in the row before the base form saves it; set afterwards they would miss this
// save.
void frmPayMethodForm::CmdUpdate() {
  EftFlagsSet();
  DetailForm::CmdUpdate();
}

// The base form acts on the row first, then the boxes are shown from it and the rules follow its
// type.
void frmPayMethodForm::CmdCancel() {
  DetailForm::CmdCancel();
  binder.ShowRow();
  ControlsAdjust();
}

// Same order as Cancel: row, boxes, rules.
void frmPayMethodForm::CmdRestore() {
  DetailForm::CmdRestore();
  binder.ShowRow();
  ControlsAdjust();
}

}  // namespace brenlo::manager
