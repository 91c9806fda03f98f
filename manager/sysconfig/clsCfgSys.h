// The system settings: the one row of CfgSys (numbered 1), listed in the main grid and edited in
// frmCfgSys on thirteen tabs: till numbering and master tills, the five-line name, VAT, exports and
// imports, backups, report and cash-report options, the bit boxes of SysFlags, RepFlags and
// AggBillConsolidation, and the deposit product. Changes reach the tills as SQL text in
// "\QuilCfgSys.SQL".
#pragma once
#include <map>
#include <vector>

#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager {

// A check box that stands for one bit of a whole-number column.
struct FlagBox {
  const char* control;
  int index;
  const char* caption;
  const char* column;
  int32_t bit;
};
extern const std::vector<FlagBox> kCfgSysFlagBoxes;

class frmCfgSysForm : public DetailForm {
 public:
  frmCfgSysForm();
  // A control of the window by name and index (every one of its field table exists).
  BoundControl& C(const std::string& name, int index = -1) const;

  // 1 when the bit is set in the flags, else 0.
  static int FlagBoxValue(int32_t flags, int32_t bit);
  // The bit boxes from SysFlags, RepFlags and AggBillConsolidation of the row.
  void ShowFlagBoxes();
  // Checks before a save, in order; the first failure warns (and focuses the empty box).
  bool ValidateSettings();
  bool RequireText(BoundControl& box);
  // The deposit product's description beside its number; "???" when there is none.
  void CheckDepositPlu();
  // The alternate currency frame, the customers mode list and "All Masters:" from the row.
  void RefreshDependentStates();
  // The name's five lines from Name1 to Name5, and back.
  void ShowNameLines();
  void StoreNameLines();
  // The tabs bound on their first opening.
  void BindFixedExportTab();
  void BindExportPathsTab();
  int32_t PriceBandCount = 0;
  // The three "?" hints' texts.
  static const char* const kPriceBandsHint;
  static const char* const kCustomerNumbersHint;
  static const char* const kImportLocationsHint;

 protected:
  std::string TableName() const override { return "CfgSys"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdRestore() override;
  void Activated() override;
  // After a command the bound boxes show the row again: "All" stays while its box is ticked.
  void ShowExtras() override { MasterClicked(); }

 private:
  // The controls of the two tabs that hold a strip of their own, on its tabs.
  void PlaceOnInnerTabs();
  void TillHighChanged();
  void MasterClicked();
  void DataMasterChanged();
  void DataMasterClicked();
  void NameChanged();
  void AggBillTypeChosen();
  void FlagClicked(const FlagBox& f);
  void CashSectionClicked(const std::string& section);
  void ExportFtpState();
  void ImportExState();
  void FixedExportHints();
  void ExpoMulticonClicked(int index);
  void ChooseFolder(BoundControl& field);
  void PageChosen(int page);
  std::map<std::string, BoundControl*> byName_;
  std::vector<std::string> nameLines_ = std::vector<std::string>(5);
  std::string lastName_;
  bool nameBusy_ = false, multiconBusy_ = false;
};

class clsCfgSys : public clsCfgSysRow {
 public:
  clsCfgSys() : clsCfgSysRow("clsCfgSys") {}
  frmCfgSysForm& CfgSys() { return static_cast<frmCfgSysForm&>(Form()); }

 protected:
  std::string ListQuery() const override { return "SELECT * FROM CfgSys ORDER BY Numb"; }
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmCfgSysForm>(); }
};

}  // namespace brenlo::manager
