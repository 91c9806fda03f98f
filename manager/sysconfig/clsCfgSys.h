// The system settings: the one row of CfgSys (numbered 1), listed in the main grid and edited in
// frmCfgSys on thirteen tabs: till numbering and master tills, the five-line name, VAT, exports and
// imports, backups, report and cash-report options, the bit boxes of SysFlags, RepFlags and
// AggBillConsolidation, the deposit product and sixteen value lists; beside the row, the lists it keeps
// in SysValues (end-of-day departments, analysis group and price band names) and the palette. Changes
// of the row reach the tills as SQL text in "\QuilCfgSys.SQL", the lists and the palette in
// "\QuilSysValues.SQL" (the palette also as the colours file).
#pragma once
#include <functional>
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

  // A whole-number column's value (0 for null, empty or no number).
  static int32_t Number(const ado::Variant& v);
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

  // The sixteen value lists, built afresh in their order and tied to the row (CfgSysLists.cpp).
  void BuildValueLists();

  // The lists kept in SysValues, filled after the row is shown; each change test is one read against
  // what is stored now; each question answers 0 (no change), IDYES, IDNO or IDCANCEL; each save does
  // nothing when its list is unchanged (CfgSysValues.cpp).
  void LoadValueLists();
  bool EodDeptsChanged();
  bool AnalysisGroupsChanged();
  bool PriceBandsChanged();
  int AskSaveEodDepts();
  int AskSaveAnalysisGroups();
  int AskSavePriceBands();
  void SaveEodDepts();
  void SaveAnalysisGroups();
  void SavePriceBands();

  // The palette of the "Colours" tab: Module1().Colours, Windows colour numbers (0x00BBGGRR), slots 1
  // to 64 (CfgSysPalette.cpp). The grid is built on the tab's first opening; the window paints it
  // through paletteShown.
  void BuildPalette();
  void PaintPalette();
  void MarkSwatch(int slot, bool on);
  void SwatchClicked(int slot);
  void ShowFactoryColour(int slot);
  // The system colour dialog on the selected slot (a double click); a cancelled dialog changes nothing.
  void PickColour();
  // From the database (rewriting the colours file), else from the colours file with a warning. The
  // palette counts as loaded only when one of them was read.
  bool LoadColours();
  // Reads the colours file's values into slots 1 on; true when read to its end.
  bool ReadColoursFile(const std::string& path);
  // Stores and scripts the added and changed slots, then rewrites the colours file; true when
  // something was saved.
  bool SaveColours();
  int AskSaveColours();
  void RestoreFactorySelected();
  void RestoreFactoryAll32();
  bool PaletteLoaded = false;
  bool PaletteBuilt = false;
  int SelectedSlot = 0;
  int MarkedSlot = 0;
  int32_t FactoryColour = -1;
  std::function<void()> paletteShown;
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
  // The palette's question, then the three lists' (the first changed one decides).
  UnloadAnswer OwnUnloadQuestion() override;
  // After a command the bound boxes show the row again: "All" stays while its box is ticked.
  void ShowExtras() override { MasterClicked(); }

 private:
  // The controls of the two tabs that hold a strip of their own, on its tabs.
  void PlaceOnInnerTabs();
  // The titled frames ("outer\ninner" a frame inside a frame; "framAltForex" one without a title).
  void PlaceInFrames();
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
  void AltCurrencyChosen();
  // The palette and the three lists, in their order.
  void SaveValueLists();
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
