// The promotion package editor "Promotion Packages": one row of PromoPackages (key PackageNo) with its
// description and up to ten deals, each a promotion, a mix-and-match offer or a product with a
// quantity, kept in the slots Type1/Qty1/TypeID1 to Type10/Qty10/TypeID10. Deals come from the picker
// tree (products by category, promotions not applied to items, offers) dragged onto the deals list;
// the picker's "Delete" dropped on a deal removes it. Every change goes through the current adapter,
// which checks the "Customers" permits and scripts it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/DragTree.h"

namespace brenlo::manager {

// One deal of the list: its place (1 the first), kind (1 a promotion, 2 an offer, 3 a product), the
// kind's label and the description of what it names ("" when not found), its number and quantity text.
struct PromoDeal {
  int index = 0;
  int32_t kind = 0;
  std::string type, id, qty, description;
};

class frmPromoPackageForm : public DetailForm {
 public:
  static constexpr int kSlots = 10;
  // The deals grid's columns: Index, Type, ID, Qty, Description.
  static constexpr int kQtyColumn = 3;
  frmPromoPackageForm();
  BoundControl& txtPackageNo;
  BoundControl& txtDescription;
  BoundControl& labHint;
  BoundControl& ugDeals;
  DragTree sst1{"sst1"};
  int16_t CurrentPackageNo = 0;
  std::string DragText;   // the drag text of the picker node being dragged
  std::vector<PromoDeal> rsDeals;

  void LoadDeals();
  void ReloadDeals();
  // The deals into the row's slots, Null after the last.
  void SaveDeals();
  void AddDeal(int32_t kind, const std::string& reference, int32_t quantity);
  bool AskNewPackageNo();
  void BuildPicker();
  // Something dropped on the deals list: on a deal (its entry) or below them (-1).
  void DealDrop(int entry);
  // Text typed into a cell of the deals grid: taken as the deal's quantity in the Qty column ("" then),
  // else why not.
  std::string DealQtyTyped(int entry, int column, const std::string& text);
  // A quantity's text as stored: its leading number to the nearest whole number (halves to even), 0
  // for a text that begins with none.
  static int32_t StoredQty(const std::string& text);

 protected:
  std::string TableName() const override { return "PromoPackages"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void SetKeyEditable(bool) override { txtPackageNo.enabled = false; }
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdRestore() override;
  // A deal list that differs from the row's slots counts as a change of the row.
  void PendingIntoRow() override { SaveDeals(); }
  // The form goes: a deal list the answer dropped goes with the row's change.
  void OnUnload() override { LoadDeals(); }

 private:
  void ShowDeals();
};

}  // namespace brenlo::manager
