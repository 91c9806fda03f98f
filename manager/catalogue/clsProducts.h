// The products' editor: the adapter of table Products (the PLU as text key, library table 1,
// "\QuilPROD.SQL", the automatic numbers of rows added in the grid, the hover texts) and its detail
// form frmProduct (nine tabs, the value lists, new products from the defaults row, the checks before a
// save, the printer image flag, the neighbour after a delete). The scanner reaches it through the
// barcode tab, the barcode box and a new product.
#pragma once
#include <functional>
#include <memory>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/core/Scanner.h"

namespace brenlo::manager {

class frmProductForm : public DetailForm {
 public:
  frmProductForm();
  // The defaults row for new products (above the list bound 99999999999999).
  static constexpr const char* kDefaultPlu = "199999999999999";
  std::string defaultPLU = kDefaultPlu;
  bool doKPImageUpdate = false;
  std::string NeighbourPlu = "0";
  std::string currentTab;   // the key of the tab shown ("" for the two without a key)

  BoundControl& txtPLU;
  BoundControl& txtDescription;
  BoundControl& cmdSetDefault;
  BoundControl& cmdResetDefault;
  BoundControl& dcDept;
  BoundControl& dcType;
  BoundControl& dcExternalProcess;
  BoundControl& dcPriceType;
  BoundControl& dcCategory;
  BoundControl& dcVAT;
  BoundControl& chkAllowModifier;
  BoundControl& labModifier;
  BoundControl& dcMod;
  BoundControl& chkDiscountable;
  BoundControl& chkDiscountStaff;
  BoundControl* txtPrice[11] = {};   // 1 to 10
  BoundControl& chkFreeText;
  BoundControl& chkShowDescriptionWithFreeText;
  BoundControl& chkAllowTracking;
  BoundControl& chkAllowPLUEANOnReceipt;
  BoundControl& dcAgeVerify;
  BoundControl& dcListCond;
  BoundControl& dcListQual;
  BoundControl& dcListExtras;
  BoundControl& chkKPConsolidateTop;
  BoundControl& chkAutoQuantity;
  BoundControl* dcAllergyCode[7] = {};   // 1 to 6
  BoundControl& labInfo;
  BoundControl* sscDsp[9] = {};
  BoundControl* ssoDsp[10] = {};
  BoundControl& labDspFollowOn;
  BoundControl& dcLinkType;
  BoundControl& Picture1;
  BoundControl& Picture2;
  BoundControl& txtBarcode;
  BoundControl& txtNextPlu;
  BoundControl& txtKPImagePath;
  BoundControl& chkImagePrint;
  FormTimer Timer1;

  // Starts a new product with the code in the PLU box (the scanner's unknown code).
  void DoNewProduct(const std::string& code);
  // The price boxes follow the user's right to operation 5 of the adapter's category.
  void AdjustPermissions();
  // The checks before a save: a new PLU must be free; a price that is no number becomes 0.
  bool ValidateProduct();
  void FindNeighbourPlu();
  // The first command button whose tag is the text (any case); null when none.
  BoundControl* CommandByTag(const std::string& tag) const;
  // The hint balloons of the Links tab on or off.
  void ShowLinkHints(bool show);
  // The tab keys, by page.
  static const char* TabKey(int page);
  // Where the next automatic number's row comes from (the adapter's), bound to txtNextPlu when the
  // form first shows a row.
  void SetNextPluRow(std::function<std::shared_ptr<ado::Recordset>()> source);
  // Runs when the window becomes the active one.
  void Activate() { defaultPLU = kDefaultPlu; }

 protected:
  std::string TableName() const override { return "Products"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void ShowExtras() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdDelete() override;
  void CmdRestore() override;

 private:
  void FollowOnRule();
  void PluCheckTimer();
  bool PluTaken(bool tell);
  void SetDspEnabled(bool on);
  std::function<std::shared_ptr<ado::Recordset>()> nextPluSource_;
  ado::DataControl nextPlu_;
  Binder nextPluBinder_{nextPlu_};
};

class clsProducts : public clsCatalogueAdapter, public ScanTarget {
 public:
  clsProducts();
  ~clsProducts() override;
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  bool ListShowXtra(GridCell* cell, std::string& text) override;
  void DetailShow(ado::Recordset& rs) override;
  void AfterInsert(GridRow* row) override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  void ATabClose() override;
  frmProductForm& Product() { return static_cast<frmProductForm&>(Form()); }
  // The list's query (PLU, description, four prices, ... below the list bound, no type 90).
  static std::string ListQuery();

  // The scanner's members (the form's tab, its barcode box, a new product).
  std::string CurrentTab;
  std::string BarcodeBox;
  bool IsBarcodeTab() override;
  void UseBarcode(const std::string& barcode) override;
  void MakeNewProduct(const std::string& plu) override;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override;
  void BeforeChange() override;

 private:
  // The 'NextAutoPLU' row of SysValues, opened when first needed (the form's first row, a row added
  // in the grid) and kept while the adapter lives; null when it cannot be had.
  std::shared_ptr<ado::Recordset> NextPluRow();
  std::shared_ptr<ado::Recordset> rsNxtPlu;
  bool nextPluOpened_ = false;
};

}  // namespace brenlo::manager
