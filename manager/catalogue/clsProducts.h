// The products' editor: the adapter of table Products (the PLU as text key, library table 1,
// "\QuilPROD.SQL", the automatic numbers of rows added in the grid, the hover texts) and its detail
// form frmProduct (nine tabs, the value lists, new products from the defaults row, the checks before a
// save, the printer image flag, the neighbour after a delete). The scanner reaches it through the
// barcode tab, the barcode box and a new product.
#pragma once
#include <functional>
#include <memory>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/core/DragTree.h"
#include "manager/shell/core/Scanner.h"

namespace brenlo::manager {

class frmProductForm : public DetailForm {
 public:
  frmProductForm();
  ~frmProductForm() override;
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

  // -- Barcodes: the product's codes (adodcBC, listed by dtlBarcodes), typed or scanned into
  // txtBarcode, added and removed; each change scripted to "\QuilBarcodes.SQL" (table 4).
  BoundControl& dtlBarcodes;
  BoundControl& sscBCAdd;
  BoundControl& sscBCRemove;
  ado::DataControl adodcBC;
  int BarcodeOp = 0;              // 1 after an add, -1 while a delete runs
  std::string DeletedBarcode;
  static constexpr size_t kBarcodeLength = 15;
  // Adds the code in txtBarcode: refused when blank, longer than the column or taken (a box names
  // the product that has it). True when a row was added.
  bool BarcodeAdd();
  // Removes the code selected in the list, without a question.
  void BarcodeRemove();

  // -- Other Products: every product below the list bound in ugPlu, found as the user types.
  BoundControl& labSearch;
  BoundControl& txtSearch;
  BoundControl& ugPlu;
  ado::DataControl adodcPlu;
  int sortColumn = 0;             // 0 by number, 1 by description
  long SearchBookmark = 0;        // the product last opened from the list (0 none)
  int SearchRow = -1;
  // The activation's query (type 90 included) and the header click's (left out), ordered by column.
  static std::string SearchQuery();
  static std::string SortedSearchQuery(int column);
  void SearchAsYouType();
  void SearchHeaderClick(int column);
  void SearchDoubleClick();
  void SearchTabEntry();
  // The adapter's showing of a product from a recordset on it (its DetailShow, then Show).
  std::function<void(ado::Recordset&)> showProduct;

  // -- Links: the product tree (categories with their products) dragged into the tied list.
  DragTree sstp1{"sstp1"};
  BoundControl& ugPLUTied;
  BoundControl& btnPLUTiedDelete;
  std::shared_ptr<ado::Recordset> rsTiedPlu;
  std::string DraggedProduct;     // "PLU:description" of the node being dragged
  static constexpr int kMaxTied = 30;
  void LoadProductTree();
  void LoadTiedProducts();
  // The list into TiedPLU1 to TiedPLU30 of the row (NULL after the last entry); the columns it
  // cleared are kept in tiedCleared until the row's change script tells the tills of them.
  void SaveTiedProducts();
  std::vector<int> tiedCleared;
  void InsertTiedProduct(int position, const std::string& plu, const std::string& description);
  void DeleteTiedProduct(int position);
  // A product dropped on the tied list: on entry (0 the first) or below the rows (-1).
  void TiedDrop(int entry);
  // Whether the list differs from the row's TiedPLU columns.
  bool TiedChanged() const;

  // -- Printer image: a picture file's bytes into KPImage, shown in Image1.
  BoundControl& sscImageBrowse;
  BoundControl& Image1;           // its text: the picture file shown ("" an empty preview)
  bool LoadKPImage(const std::string& path);
  void ShowKPImage();
  // Whether the window can show a picture file (its image readers); none: the preview stays empty.
  std::function<bool(const std::string& path)> canShowPicture;
  static const char* const kImageFilter;

  // -- Quick pick (General) and price steps (Prices).
  BoundControl* rib1[5] = {};      // "dept", "type", "price", "cat", "vat"
  BoundControl& spin1;             // steps through PickCombo's entries
  BoundControl& linSpn1;
  BoundControl& rib2;
  BoundControl* PickCombo = nullptr;
  BoundControl* spnPrice[11] = {};   // 1 to 10
  void PickPress(int i);
  void PickClose();
  void SpinStep(int delta);
  void StepPrice(int i, double step);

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
  // Runs when the window becomes the active one: the defaults row's number, the search list and,
  // once while the window is open, the product tree.
  void Activate();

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
  void PendingIntoRow() override;
  void OnUnload() override;

 private:
  void InitBarcodes();
  void InitSearch();
  void InitLinks();
  void InitAids();
  void LoadBarcodes();
  void BarcodeWillChange(int reason, ado::Recordset& rs);
  void BarcodeChangeComplete(int reason, ado::Recordset& rs);
  void LoadSearchList();
  void ShowTied();
  int64_t ShownPlu() const;
  std::vector<long> searchBookmarks_;   // the search list's rows in adodcPlu
  bool treeLoaded_ = false;
  bool activated_ = false;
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
