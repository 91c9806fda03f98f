// The promotion editor: one row of Promos (key PromNo) with its type and value, trip, usage,
// department, gate and flags, the filter (none, analysis categories or one offer group), and the
// flexible promotions whose percentage depends on the sale's value or covers in up to five bands.
// Every change goes through the current adapter, which checks the permits and scripts it.
#pragma once
#include <string>
#include <vector>

#include "manager/shell/core/Balloon.h"
#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/KeyedTabs.h"

namespace brenlo::manager {

class frmPromos2015Form : public DetailForm {
 public:
  frmPromos2015Form();
  static constexpr int kBands = 5;
  BoundControl& labPromNo;
  BoundControl& txtDescription;
  // Main
  BoundControl& dcType;
  BoundControl& labVal;
  BoundControl& txtValue;
  BoundControl& labValue;
  BoundControl& txtTrip;
  BoundControl& labTrip;
  BoundControl* labU[2];
  BoundControl& framFlexType;
  BoundControl* optFlexPromoType[3];
  BoundControl& dcUsage;
  BoundControl& dcDept;
  BoundControl& dcTimeplanMode;
  BoundControl& txtUseGate;
  BoundControl& Picture1;
  BoundControl& chkGratuity;
  BoundControl& chkVat;
  BoundControl& chkAllowMyPromoOnPromo;
  BoundControl& chkAllowPromoOnMyPromo;
  BoundControl& chkReasons;
  BoundControl& labLegacyPromo;
  // Filter
  BoundControl& dcFilterType;
  BoundControl& framAnalysisCats;
  BoundControl& lvAnalysis;
  BoundControl* optShow[2];
  BoundControl& cmdACSetAll;
  BoundControl& cmdACClearAll;
  BoundControl& cmdACUndo;
  BoundControl& framOfferGroup;
  BoundControl& dcFilterOfferGroup;
  // Value Ranges and Covers Ranges: a frame, each band's start, end and percentage, "validate", "?"
  BoundControl* framFlexRanges[2] = {};
  BoundControl* txtValLo[kBands] = {};
  BoundControl* txtValHi[kBands] = {};
  BoundControl* txtByValpc[kBands] = {};
  BoundControl* cmdValValidate = nullptr;
  BoundControl* Picture2 = nullptr;
  BoundControl* txtCovLo[kBands] = {};
  BoundControl* txtCovHi[kBands] = {};
  BoundControl* txtByCovpc[kBands] = {};
  BoundControl* cmdCovValidate = nullptr;
  BoundControl* Picture3 = nullptr;

  KeyedTabs tabs;
  Balloon fpBln1, fpBln2, fpBln3;
  int16_t CurrentPromNo = 0;
  bool Loading = false;
  std::string CategoryUndo;

  static constexpr const char* kLegacyBanner =
      "Legacy promotion mode is active. These settings will not be effective. Click here to turn legacy off.";

  // -- the value, bands, filter and categories
  void DetailRefresh();
  void ShowValue();
  void ShowValueLabels();
  void ShowValueType();
  bool FlexTypesAllowed();
  void EnableValueType();
  void SelectValueType(int option);
  void LoadRanges();
  void FormatValueRange(int k);
  void FormatCoverRange(int k);
  bool ValidateValueRanges();
  bool ValidateCoverRanges();
  void ShowFilterFrames();
  void LoadCategoryList();
  void LoadCategoryTicks();
  void ShowTickedCategoriesOnly();
  void ShowAllCategories();
  void SaveCategoryTicks();
  void SaveRanges();
  bool AskNewPromoNumber();
  bool IsLegacyMode();
  void ShowLegacyBanner();
  // The banner's click: the question, then legacy mode off for every till.
  void LegacyBannerClick();
  bool ValidateGate();
  void ShowGateHelp(bool popup);
  void ShowValueRangesHelp(bool popup);
  void ShowCoverRangesHelp(bool popup);
  // A tab chosen: a range tab enables its boxes and names its frame after the type.
  void TabChosen(int page);

 protected:
  std::string TableName() const override { return "Promos"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void UnbindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdDelete() override;
  void CmdRestore() override;
  void CmdCancel() override;
  bool CountsRowsOnDelete() const override { return false; }
  UnloadAnswer OwnUnloadQuestion() override;

 private:
  // Before every command and the unload: the ticks into the row while it has one.
  void TicksIntoRow();
  void ValueTyped();
  void TripTyped();
  void TypeChanged();
  void TypePicked();
  int32_t TypeShown();
  void CategoryCommand(const std::string& stored);
  // One range tab's controls, in their order.
  void AddRangeTab(int tab, const char* page, const char* lo, const char* hi, const char* pc, int startLength,
                   BoundControl* los[kBands], BoundControl* his[kBands], BoundControl* pcs[kBands],
                   BoundControl*& validate, BoundControl*& picture, const char* pictureName, const char* validateName);
  void SetRowValue(const char* column, const ado::Variant& v);
  ado::Variant RowValue(const char* column);
  int32_t RowNumber(const char* column);
  std::vector<BoundControl*> analysisFrame_, offerFrame_;
  bool inValue_ = false, inTrip_ = false;
};

}  // namespace brenlo::manager
