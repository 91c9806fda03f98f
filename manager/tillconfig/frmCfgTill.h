// The first part of a till's settings editor, "Till Configuration": one CfgTills row on sixteen
// tabs (general settings, options, printers and kitchen printers, audit and log, texts, screen
// saver, card swipes, reports, banner, loyalty schemes, time and attendance, receipts and bills
// with their layouts, card payment), with the rules between its boxes, the proxy till's lock list
// and the settings kept outside bound boxes (printer assignments, consolidation bits, messages,
// audit and log options, bill mode, loyalty schemes). Part 2 holds the till's devices.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmCfgTillForm : public DetailForm {
 public:
  frmCfgTillForm();
  // A control by name and index (every control of the window exists).
  BoundControl& C(const std::string& name, int index = -1) const;

  // Set while boxes are filled from the row or a new row is added: the guarded handlers do nothing.
  bool Loading = false;
  int16_t tillNo = 0;
  int16_t NewTillNo = 0;
  std::array<std::string, 6> RctLines, BillLines;
  std::string RctLastText, BillLastText;

  // The printer assignment of box pair i (0 to 25; indices without boxes do nothing).
  void ShowPrinterColumn(int i);
  void ShowPrinterColumns();
  void WritePrinterColumn(int i);
  // The printer column of a box pair ("" none).
  static std::string PrinterColumn(int i);
  // The settings kept outside bound boxes, from the row and back into it.
  void LoadExtraSettings();
  void PrepareSave();
  static bool SystemAttendanceEnabled();
  // A free till number from the number dialog into NewTillNo; false when none was given.
  bool AskNewTillNumber();
  // Hands the row shown to part 2 ("" or a tab of part 2 to open on).
  void SwitchToPart2(const std::string& tab);
  void DrawReceiptSample();
  void DrawBillSample();
  // The proxy till's lock list from chkProxyTill; "compulsory:" from "Use Covers:".
  void ProxyRule();
  void UseCoversRule();
  // The card-payment tab for an interface type.
  void EftTypeChanged();
  void ShowEftPortOrFolder(int type);
  void EnableEftAccountGroup(bool enable);
  void StepGratuityMax(float step);
  void BuildEftBillRefList();
  void ShowAudLogOptions();
  // The level 1 or 2 an audit or log column holds, else 0.
  int AudLogLevel(const std::string& column) const;
  // The lock list in the order the proxy rule sets it.
  std::vector<BoundControl*> LockList() const;
  static const char* const kFormatHint;

 protected:
  std::string TableName() const override { return "CfgTills"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void ShowExtras() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdRestore() override;
  bool CountsRowsOnDelete() const override { return false; }
  // Closing stores the unbound settings before the save question.
  UnloadAnswer OwnUnloadQuestion() override;
  void Activated() override;

 private:
  BoundControl& Keep(BoundControl& c, const std::string& page, const std::string& inner = "");
  // Writes a value into a column of the row unless it holds it already; failures are logged and
  // leave the column. True when written.
  bool PutIfChanged(const std::string& column, const ado::Variant& value);
  ado::Variant RowValue(const std::string& column) const;
  int32_t RowNumber(const std::string& column) const;
  void OptionClicked(int index);
  void ConsolidationChanged(bool bill, int index);
  void LayoutChosen(bool bill);
  void MessageChanged(bool bill);
  void CheckMessageLines(std::array<std::string, 6>& lines, std::string& lastText, BoundControl& box);
  void AudLogClicked(int index);
  void BillModeClicked(int index);
  void DrawerExportAllowClicked();
  void LoyaltyTicked();
  void ShowOwnLists();
  void ListPicked(BoundControl& box, const std::string& column, bool guarded);
  void EftTypedText(BoundControl& box, const std::string& column, bool numeric);
  void SetShown(const std::vector<std::string>& names, bool visible, bool enabled);
  std::map<std::string, BoundControl*> byName_;
  std::map<std::string, std::shared_ptr<ValueList>> lists_;
  std::vector<bool> loyTicks_;
  bool messageBusy_ = false;
};

}  // namespace brenlo::manager
