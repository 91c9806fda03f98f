// The product fast-edit wizard "Batch Product Edit": which products (the grid's selection, a PLU range,
// or every step-th PLU of a range), which columns (a tree of the product columns, remembered in the
// user's settings), then the chosen columns of one product after another, each changed product saved
// by Next or Back through the form's data control, which hands it to the adapter that scripts it for
// the tills.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmBatchProductsEditForm : public DetailForm {
 public:
  frmBatchProductsEditForm();
  ~frmBatchProductsEditForm() override;

  // Called by the adapter: the field tree built, page 1 shown. The recordset is not used.
  bool DetailShow(ado::Recordset& rs);

  std::string sTable = "Products", skey = "PLU";
  int16_t iPage = 1;
  bool bMore = false;
  double dLastPLU = -1, dStepPLU = 0;
  ado::DataControl AdodcSrc;
  // The one product row shown on page 3 (the form's data control, whose events reach the adapter).
  ado::DataControl& AdodcTgt = Adodc1;

  // -- every page
  BoundControl& labPrompt;
  // -- page 1
  BoundControl* optTarget[2] = {};
  BoundControl* txtRange[2] = {};
  BoundControl* optRange[2] = {};
  int pageOneMade_ = MakePageOne();
  BoundControl& txtStep;
  // -- page 2
  BoundControl& tvwFields;
  BoundControl& labFields;
  // -- page 3: the header, the row labels, the entry controls
  BoundControl* labDatalab[12] = {};   // 0 the PLU's; 1 the description's; 2 to 11 the field rows'
  int headerMade_ = MakeHeaderLabels();
  BoundControl& txtPLU;
  BoundControl& txtDescription;
  BoundControl& dcDept;
  BoundControl& dcVAT;
  BoundControl& dcType;
  BoundControl& dcCategory;
  BoundControl& dcListCond;
  BoundControl& dcListQual;
  BoundControl& dcListExtras;
  BoundControl& dcPriceType;
  BoundControl& chkDiscountable;
  BoundControl& chkDiscountStaff;
  BoundControl& txtMMOffer;
  BoundControl& dcMMBucket;
  BoundControl* chkKP[10] = {};      // 1 to 9
  BoundControl* txtPrice[5] = {};    // 1 to 4
  BoundControl* spnPrice[5] = {};
  int entryMade_ = MakeEntryControls();
  BoundControl& cmdBack;
  BoundControl& cmdNext;
  BoundControl& cmdFinish;
  BoundControl& cmdCancel;

  // The field rows of the product shown: its row label and entry control, top to bottom.
  struct FieldRow {
    BoundControl* label;
    BoundControl* control;
    BoundControl* spinner;   // a price's up-down, else null
  };
  std::vector<FieldRow> rows;
  std::function<void()> rowsChanged;   // the window lays the rows out again

  // -- the wizard (page 1 target, 2 fields, 3 entry)
  void LoadFieldTree();
  std::string FieldCountText() const;
  void SaveFieldChoice();
  void RestoreFieldChoice();
  void ShowPage();
  bool ConfirmTarget();
  // The PLU of the next product of the target (-1 none); more says, going in, whether a walk goes on
  // and, coming back, whether another product follows.
  double NextProduct(bool& more);
  double PreviousProduct();
  void Next();
  void Back();
  void FinishOrCancel(bool finish);
  void ChooseTarget(int target);
  void ChooseRange(int range);

  // -- one product (page 3)
  void ShowProduct(double plu);
  void BindEntryControls();
  // The four price boxes into the row ("0" for a text that is no number); false after an error.
  bool ApplyPrices();
  void PriceSpin(int n, double delta);

 protected:
  std::string TableName() const override { return sTable; }
  std::string RowSource(ado::Recordset&) override { return EmptySource(); }
  void BindControls() override {}
  // Closing asks nothing: the changes were saved row by row.
  UnloadAnswer OwnUnloadQuestion() override { return kCloseNow; }
  void OnUnload() override;

 private:
  // The controls made in the order the window shows them (the arrays between the named ones).
  int MakePageOne();
  int MakeHeaderLabels();
  int MakeEntryControls();
  // The node keys in the order they were added: the four groups, then the columns in table order.
  std::vector<std::string> nodeOrder_;
  // The step walk's keys (read with one range query when the walk starts) and the one shown.
  std::vector<int64_t> stepKeys_;
  int stepAt_ = -1;
  int64_t lower_ = 0, upper_ = 0, step_ = 1;
  bool StepChosen() const { return optRange[1]->value != 0; }
  bool SelectionChosen() const { return optTarget[0]->value != 0; }
  std::vector<double> SelectedPlus() const;
  // Saves the shown product when it changed (next: the prices applied, TabOp "update" and the grid
  // shown again). A refusal or rejection throws.
  void SaveShown(bool next);
  BoundControl* EntryOf(const std::string& nodeKey, std::string& caption, int& price);
};

}  // namespace brenlo::manager
