// The mix-and-match offer editor: one row of MixMatchPlus with its header (number, description,
// enabled), the tab "General" (the action with its panel, gate, activation, validity dates, ordering
// mode) and the tab "Buckets" (the five buckets filled by dragging offer groups from a tree), saved
// through the frame's commands.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "manager/shell/core/DatePicker.h"
#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/DragTree.h"

namespace brenlo::manager {

class frmMMPlusForm : public DetailForm {
 public:
  frmMMPlusForm();
  // The window goes first: it shows the form's own pickers and tree.
  ~frmMMPlusForm() override { ShowDetailWindow(*this, false); }
  BoundControl& labMMNo;
  BoundControl& txtDescription;
  BoundControl& chkEnable;
  BoundControl& dcActionType;
  BoundControl& labTarget;
  BoundControl& cmdTargetPick;
  BoundControl& labCost;
  BoundControl& txtSellPrice;
  BoundControl& dcSelPromo;
  BoundControl& labSelBucket;
  BoundControl& dcSelBucket;
  BoundControl& dcSelBucket2;
  BoundControl& txtUseGate;
  BoundControl& labHint1;
  BoundControl& dcActivation;
  BoundControl& dcOrderMode;
  BoundControl* labOGId[5] = {};
  BoundControl* labOGName[5] = {};
  BoundControl* txtBucket[5] = {};
  BoundControl& txtValue;
  DatePicker datVal[2] = {DatePicker("datVal", 0), DatePicker("datVal", 1)};
  DragTree sst1{"sst1"};
  // The two bucket lists: "Any" and A to E, or A to E.
  std::shared_ptr<ValueList> rsBucketsAny, rsBuckets;
  bool bLoading = false;
  int16_t MMNo = 0;
  // Drag state of the buckets tab.
  int16_t DragGroupID = 0;
  std::string DragKey;
  // A bucket whose group is 0 or empty: its number is drawn in the background colour.
  bool bucketNumberHidden[5] = {true, true, true, true, true};
  // The product picker (the window installs it): false when cancelled; plu in and out.
  std::function<bool(std::string& plu)> pickProduct;

  // The action chosen in the list (0 when none).
  int16_t ActionSelected() const;
  // Shows the controls of the chosen action and the product it names.
  void ActionPanel();
  void SellPriceShow();
  // The price box into MMParam1 in hundredths (halves to even) for actions 2 and 8; throws on a
  // text that is no number.
  void SellPriceSave();
  void DatesShow();
  void DatesSave();
  // The gate box 0 to 200 (empty: 0); else the box "Gate must be 0  or between 1 and 200", false.
  bool GateCheck();
  void GateHintSet();
  // The new offer's number (three digits); false when cancelled or taken (then said so).
  bool NumberAskNew();
  void TargetPick();
  // The buckets tab: the tree, the start of a drag, a drop on bucket i, and a bucket's name.
  void OfferTreeLoad();
  void TreePress(const std::string& key);
  void TreeStartDrag(const std::string& key);
  void BucketDrop(int i);
  void BucketNameShow(int i);
  static const char* ActionName(int code);

 protected:
  std::string TableName() const override { return "MixMatchPlus"; }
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
  bool panelReady_ = false;
};

}  // namespace brenlo::manager
