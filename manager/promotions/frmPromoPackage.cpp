// The promotion package editor: the picker, the deal list and its slots, and the commands.
#include "manager/promotions/frmPromoPackage.h"

#include <cmath>
#include <tuple>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/NumberText.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// Edits a package through rsDeals, a list in memory that LoadDeals reads from the row's numbered
// slot columns and SaveDeals writes back on update. The picker's nodes carry a drag text, which
// the start of a drag copies into DragText and a drop on the deal list takes apart in DealDrop.
// Drops and typed quantities change only rsDeals until then, so cancel and restore read it again
// from the row. ugDeals holds its own copy of the texts, so ShowDeals has to follow each change.
constexpr size_t kDealDescriptionMax = 30;
constexpr size_t kDealQtyMax = 5;

std::string PackageTrimmed(const Variant& v) {
  return v.IsNull() || v.IsEmpty() ? std::string() : std::string(brenlo::text::TrimBlanks(v.AsText()));
}

// Builds a slot's column name: "TypeID" and 3 give "TypeID3".
std::string Slot(const char* column, int n) { return column + std::to_string(n); }

}  // namespace

frmPromoPackageForm::frmPromoPackageForm()
    : DetailForm("frmPromoPackage", "Promotion Packages"),
      txtPackageNo(AddText("txtPackageNo", "Package No.:", 3)),
      txtDescription(AddText("txtDescription", "Description:", 40)),
      labHint(AddLabel("labHint", "Drag deal (or delete) to left hand pane")),
      ugDeals(Add(ControlKind::ReportList, "ugDeals", "")) {
  width = 9000;
  height = 6600;
  // The number is the row's key, so it is not typed here; CmdNew asks for it instead.
  txtPackageNo.enabled = false;
  txtPackageNo.digitsOnly = true;
  ugDeals.frame = " deals ";
  ugDeals.headers = {{"Index", 6.0 / 100}, {"Type", 15.0 / 100}, {"ID", 15.0 / 100}, {"Qty", 6.0 / 100}, {"Description", 58.0 / 100}};
  ugDeals.onDropEntry = [this](const std::string&, int entry) { DealDrop(entry); };
  // Of the deals grid only a quantity is typed; Update reads it as a number.
  ugDeals.onCellBegin = [](int, int column) { return column == kQtyColumn; };
  ugDeals.onCellEdit = [this](int entry, int column, const std::string& text) { return DealQtyTyped(entry, column, text); };
  // A press forgets the last drag, so a drop can only use what the current drag has set.
  sst1.onPress = [this](const std::string&) { DragText.clear(); };
  sst1.onStartDrag = [this](const std::string& key) {
    const DragTreeNode* n = sst1.Node(key);
    // An unknown node leaves the text empty, and DealDrop ignores it for want of colons.
    DragText = n ? n->tag : std::string();
  };
  AddCommandBar();
}

std::string frmPromoPackageForm::RowSource(ado::Recordset& rs) {
  CurrentPackageNo = static_cast<int16_t>(rs.Get("PackageNo").AsI4());
  return "SELECT * FROM PromoPackages WHERE PackageNo=" + std::to_string(CurrentPackageNo);
}

void frmPromoPackageForm::BindControls() {
  binder.Bind(txtPackageNo, "PackageNo");
  binder.Bind(txtDescription, "Description");
}

void frmPromoPackageForm::AfterShow() {
  txtPackageNo.enabled = false;
  LoadDeals();
  // The picker is built again at each show and so follows changes to products, promotions and
  // offers.
  BuildPicker();
  ShowDeals();
}

void frmPromoPackageForm::BuildPicker() {
  BusyCursor busy;
  sst1.Clear();
  sst1.Add("", "Delete", "Delete", true, "DELETE");
  sst1.Add("", "Products", "Products", true);
  sst1.Add("", "Promotions", "Promotions", true);
  sst1.Add("", "MMOffers", "MMOffers", true);
  try {
    ado::Connection& c = *Module1().SharedConnection;
    // The categories with their products in one pass: category n holds the products of ProdCat n - 1.
    ado::Recordset products;
    // The product conditions stand in the join, not in WHERE, so a category without matching
    // products still gives one row, with a null PLU. Category 5 takes the products with ProdCat 4.
    products.Open(
        "SELECT s.FieldIndex, s.sValue, p.PLU, p.Description FROM SysValues s "
        "LEFT JOIN Products p ON p.ProdCat = s.FieldIndex - 1 AND p.ProdType <> 90 AND p.PLU <= 99999999999999 "
        "WHERE s.FieldName = 'Category' AND s.FieldIndex <= 99 AND s.sValue <> '' ORDER BY s.FieldIndex, p.PLU",
        c, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !products.IsEOF(); products.MoveNext()) {
      const std::string cat = "Cat" + PackageTrimmed(products.Get(0));
      // The category node is made at its first row, before any product is hung under it.
      if (!sst1.Node(cat)) sst1.Add("Products", cat, products.Get(1).IsNull() ? std::string() : products.Get(1).AsText());
      // A category without products ends here, with its node already made.
      if (products.Get(2).IsNull()) continue;
      const std::string plu = PackageTrimmed(products.Get(2));
      const std::string drag = "KEY:3:PLU:" + plu;
      sst1.Add(cat, drag, plu + " " + (products.Get(3).IsNull() ? std::string() : products.Get(3).AsText()), false, drag);
    }
    for (const auto& [sql, root, kind] :
         {std::tuple{"SELECT PromNo, Description FROM Promos WHERE [Usage] <> 1 ORDER BY [PromNo]", "Promotions", "1:PROMO"},
          std::tuple{"SELECT MMNo, Description FROM MixMatchPlus ORDER BY [MMNo]", "MMOffers", "2:MM"}}) {
      ado::Recordset rows;
      rows.Open(sql, c, ado::adOpenStatic, ado::adLockReadOnly);
      for (; !rows.IsEOF(); rows.MoveNext()) {
        const std::string n = PackageTrimmed(rows.Get(0));
        // The kind text brings its own colon: "1:PROMO" and number 12 give "KEY:1:PROMO:12", the
        // four parts DealDrop expects.
        const std::string drag = std::string("KEY:") + kind + ":" + n;
        sst1.Add(root, drag, n + " " + (rows.Get(1).IsNull() ? std::string() : rows.Get(1).AsText()), false, drag);
      }
    }
  } catch (const std::exception& e) {
    LogPrintf("frmPromoPackage BuildPicker: %s", e.what());
    // Nodes added before the failure stay, and the picker is still repainted below.
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
  if (sst1.repaint) sst1.repaint();
}

void frmPromoPackageForm::LoadDeals() {
  BusyCursor busy;
  // Cleared before the row is tested, so that without a row the list is empty rather than showing
  // the last package's deals.
  rsDeals.clear();
  ado::Recordset* row = Row();
  if (!row || row->IsEOF() || row->IsBOF()) return;
  for (int n = 1; n <= kSlots; ++n) {
    const Variant type = row->Get(Slot("Type", n)), id = row->Get(Slot("TypeID", n)), qty = row->Get(Slot("Qty", n));
    // A slot without a kind, or with a kind and no number, ends the list; no quantity reads as 0.
    if (type.IsNull() || type.IsEmpty() || id.IsNull() || id.IsEmpty()) break;
    const int32_t kind = type.AsI4();
    // Kind 0 ends the list as a null does, so later slots are not read. SaveDeals fills the slots
    // without gaps to suit this.
    if (kind == 0) break;
    AddDeal(kind, PackageTrimmed(id), qty.IsNull() || qty.IsEmpty() ? 0 : qty.AsI4());
  }
}

void frmPromoPackageForm::ReloadDeals() {
  LoadDeals();
  ShowDeals();
}

void frmPromoPackageForm::ShowDeals() {
  ugDeals.entries.clear();
  for (const PromoDeal& d : rsDeals)
    ugDeals.entries.push_back({std::to_string(d.index), {std::to_string(d.index), d.type, d.id, d.qty, d.description}, false});
  // A selection past the end is dropped: with entry 2 selected and three deals cut to two, it
  // becomes -1.
  if (ugDeals.selectedEntry >= static_cast<int>(ugDeals.entries.size())) ugDeals.selectedEntry = -1;
  ugDeals.Show();
}

void frmPromoPackageForm::AddDeal(int32_t kind, const std::string& reference, int32_t quantity) {
  if (rsDeals.size() >= static_cast<size_t>(kSlots)) {
    Prompt().Box("Maximum 10 deals per package!", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const std::string ref(brenlo::text::TrimBlanks(reference));
  for (PromoDeal& d : rsDeals) {
    if (d.kind != kind || d.id != ref) continue;
    // A product dropped again counts one more; a promotion or offer stays as it is.
    if (kind == 3) {
      double have = 0;
      // The quantity is text and may be blank or unreadable, which counts as 0; so blank becomes
      // "1" and "2" becomes "3".
      if (!NumberText::LeadingValue(d.qty, have)) have = 0;
      d.qty = std::to_string(static_cast<long long>(have) + 1);
    }
    return;
  }
  PromoDeal d;
  d.index = static_cast<int>(rsDeals.size()) + 1;
  d.kind = kind;
  d.id = ref;
  // A product has at least 1. For the other kinds 1 or less is left blank, and a blank is saved as
  // 0; 2 shows as "2".
  d.qty = kind == 3 ? std::to_string(quantity < 1 ? 1 : quantity) : quantity <= 1 ? std::string() : std::to_string(quantity);
  long long number = 0;
  const char* sql = kind == 1   ? "SELECT Description FROM [Promos] WHERE [PromNo]=?"
                    : kind == 2 ? "SELECT Description FROM [MixMatchPlus] WHERE [MMNo]=?"
                    : kind == 3 ? "SELECT Description FROM [Products] WHERE [Plu]=?"
                                : nullptr;
  if (sql && brenlo::text::ParseInt(ref, number)) {
    const Variant found = Module1().SharedConnection->Sql().QueryValue(sql, {Variant::FromI8(number)});
    // Empty means that no row was found: the deal is still added, with type and description blank.
    // Null means a row without a description, so the type is shown.
    if (!found.IsEmpty()) {
      d.type = kind == 1 ? "Promo" : kind == 2 ? "MM Offer" : "PLU";
      d.description = found.IsNull() ? std::string() : found.AsText().substr(0, kDealDescriptionMax);
    }
  }
  rsDeals.push_back(std::move(d));
}

void frmPromoPackageForm::DealDrop(int entry) {
  try {
    if (DragText == "DELETE") {
      if (entry < 0 || entry >= static_cast<int>(rsDeals.size())) return;
      rsDeals.erase(rsDeals.begin() + entry);
      // Renumbered so that the indexes run from 1 without a gap; removing the first of three
      // leaves 1 and 2.
      for (size_t i = 0; i < rsDeals.size(); ++i) rsDeals[i].index = static_cast<int>(i) + 1;
    } else {
      // "KEY:kind:word:reference": the kind after the first colon, the reference after the third.
      const size_t a = DragText.find(':'), b = a == std::string::npos ? a : DragText.find(':', a + 1),
                   c = b == std::string::npos ? b : DragText.find(':', b + 1);
      // A colon not found carries npos through to c, so this one test covers all three.
      if (c == std::string::npos) return;
      long long kind = 0;
      // In "KEY:3:PLU:501" the colons are at 3, 5 and 9, so the kind is "3" and the reference
      // "501".
      if (!brenlo::text::ParseInt(DragText.substr(a + 1, b - a - 1), kind)) return;
      AddDeal(static_cast<int32_t>(kind), DragText.substr(c + 1), 1);
    }
  } catch (const std::exception& e) {
    LogPrintf("frmPromoPackage drop: %s", e.what());
  }
  ShowDeals();
}

// The returned text is the reason for a refusal; an empty one means that the quantity was taken.
std::string frmPromoPackageForm::DealQtyTyped(int entry, int column, const std::string& text) {
  if (column != kQtyColumn) return "only a quantity is typed";
  if (entry < 0 || entry >= static_cast<int>(rsDeals.size())) return "no such deal";
  if (text.size() > kDealQtyMax) return "a quantity has at most " + std::to_string(kDealQtyMax) + " characters";
  // Kept as typed, even when it is no number; StoredQty makes a number of it when the deals are
  // saved.
  rsDeals[static_cast<size_t>(entry)].qty = text;
  ShowDeals();
  return {};
}

// Unreadable or out-of-range text gives 0. The range is tested before the cast, which is undefined
// for a value that does not fit, and the negated test also catches NaN. In the default rounding
// mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
int32_t frmPromoPackageForm::StoredQty(const std::string& text) {
  double v = 0;
  if (!NumberText::LeadingValue(std::string(brenlo::text::TrimBlanks(text)), v) || !(v > -2147483648.0 && v < 2147483647.0))
    return 0;
  return static_cast<int32_t>(std::nearbyint(v));
}

void frmPromoPackageForm::SaveDeals() {
  ado::Recordset* row = Row();
  if (!row || row->IsEOF() || row->IsBOF()) return;
  int n = 1;
  for (const PromoDeal& d : rsDeals) {
    if (n > kSlots) break;
    long long id = 0;
    // A reference that is no number is passed over without using up a slot: if the second of three
    // deals is skipped, the third goes into slot 2.
    if (!brenlo::text::ParseInt(d.id, id)) continue;
    const Variant kind = Variant::FromI4(d.kind), qty = Variant::FromI4(StoredQty(d.qty)), ref = Variant::FromI8(id);
    // Only what differs is written, so that an unchanged list leaves the row unchanged.
    if (row->Get(Slot("Type", n)).IsNull() || row->Get(Slot("Type", n)).AsI4() != d.kind) row->Put(Slot("Type", n), kind);
    if (row->Get(Slot("Qty", n)).IsNull() || row->Get(Slot("Qty", n)).AsI4() != qty.AsI4()) row->Put(Slot("Qty", n), qty);
    if (row->Get(Slot("TypeID", n)).IsNull() || row->Get(Slot("TypeID", n)).AsI8() != id) row->Put(Slot("TypeID", n), ref);
    ++n;
  }
  // The slots left over are set to null, or deleted deals would come back at the next load: two
  // deals clear slot 3 and those after it. Columns already null are not written.
  for (; n <= kSlots; ++n)
    for (const char* column : {"Type", "Qty", "TypeID"})
      if (!row->Get(Slot(column, n)).IsNull()) row->Put(Slot(column, n), Variant());
}

bool frmPromoPackageForm::AskNewPackageNo() {
  CurrentPackageNo = AskFreeNumber("Enter Package Number", 3, "SELECT [Description] FROM PromoPackages WHERE PackageNo=?", "Package");
  return CurrentPackageNo > 0;
}

void frmPromoPackageForm::CmdNew() {
  // The shown row is settled before a new number is asked for, and either refusal leaves without
  // starting a row.
  if (!ConfirmRowSave()) return;
  if (!AskNewPackageNo()) return;
  StartNumberedRow(CurrentPackageNo, "PackageNo");
  if (ado::Recordset* row = Row()) row->Put("Description", Variant::FromText("Package #" + std::to_string(CurrentPackageNo)));
  // Shown after the description is put in the row, so that the text box displays the "Package #"
  // default.
  binder.ShowRow();
  txtPackageNo.enabled = false;
  // Reached before any package was shown, the picker is made here.
  if (sst1.Count() == 0) BuildPicker();
  // Reads the new row's slots, so the last package's deals do not stay in the list and get saved
  // with this one.
  ReloadDeals();
  ShowAll();
}

void frmPromoPackageForm::CmdUpdate() {
  // The deals must be in the row before the base class updates it; afterwards they would miss the
  // save.
  SaveDeals();
  DetailForm::CmdUpdate();
}

void frmPromoPackageForm::CmdCancel() {
  DetailForm::CmdCancel();
  // Runs after the base class has dealt with the row, since the list is read from it; this drops
  // deals that were never saved.
  ReloadDeals();
}

void frmPromoPackageForm::CmdRestore() {
  DetailForm::CmdRestore();
  // The same order as in cancel: the row first, then the list read from it.
  ReloadDeals();
}

}  // namespace brenlo::manager
