// The product window's Links tab: the product tree by category, the tied list dragged together from
// it (at most 30 entries), and the list's round trip through TiedPLU1 to TiedPLU30 of the row.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "manager/catalogue/clsDepts.h"
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Edits a product's tied list in memory and carries it to and from the numbered TiedPLU fields of
// the row. LoadTiedProducts fills rsTiedPlu from the row, drops and deletions replace it with a
// rebuilt list, and SaveTiedProducts writes it back. A drag passes its product through
// DraggedProduct as number, colon and description, taken from the tag of the tree node.
// TiedChanged compares list and row without changing either. The row itself stays as it was until
// the save.
constexpr size_t kTiedDescription = 30;

using TiedList = std::vector<std::pair<std::string, std::string>>;   // PLU, description

// Gives an empty list for a null or closed recordset. It moves the recordset's cursor and leaves
// it at the end, so callers should not rely on a current row.
TiedList ReadTied(ado::Recordset* rs) {
  TiedList out;
  if (!rs || !rs->IsOpen()) return out;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
    out.emplace_back(std::string(brenlo::text::TrimBlanks(rs->Get("PLU").AsText())),
                     brenlo::text::TrimRight(rs->Get("Description").AsText()));
  return out;
}

// The lengths fix what an entry can hold; ReadTied trims the blanks of these fixed-width fields
// again.
std::shared_ptr<ado::Recordset> EmptyTied() {
  auto rs = std::make_shared<ado::Recordset>();
  rs->AppendField("Index", ado::adInteger, 4);
  rs->AppendField("PLU", ado::adChar, 18);
  rs->AppendField("Description", ado::adChar, static_cast<long>(kTiedDescription));
  rs->CursorType = ado::adOpenStatic;
  rs->OpenInMemory();
  return rs;
}

// A list of the same structure holding the entries, numbered from 1.
std::shared_ptr<ado::Recordset> TiedOf(ado::Recordset& structure, const TiedList& entries) {
  auto rs = std::make_shared<ado::Recordset>();
  RecordsetCopyStructure(*rs, structure);
  rs->CursorType = ado::adOpenStatic;
  rs->OpenInMemory();
  int n = 0;
  // Index is given out anew here, so after an insertion or deletion the numbers run from 1 without
  // gaps.
  for (const auto& [plu, description] : entries) {
    rs->AddNew();
    rs->Put("Index", Variant::FromI4(++n));
    rs->Put("PLU", Variant::FromText(plu));
    rs->Put("Description", Variant::FromText(description.substr(0, kTiedDescription)));
    rs->Update();
  }
  return rs;
}

}  // namespace

void frmProductForm::InitLinks() {
  sstp1.page = "Links";
  for (BoundControl* c : {&ugPLUTied, &btnPLUTiedDelete}) c->page = "Links";
  // The Part's widths in twips (250, 1250, 1700) as parts of the list's width.
  ugPLUTied.headers = {{"Index", 250.0 / 3200}, {"PLU", 1250.0 / 3200}, {"Description", 1700.0 / 3200}};
  rsTiedPlu = EmptyTied();
  // A press forgets the product of an earlier drag, so that it cannot be dropped a second time by
  // mistake.
  sstp1.onPress = [this](const std::string&) { DraggedProduct.clear(); };
  // Root and categories carry no tag, so dragging them carries no product.
  sstp1.onStartDrag = [this](const std::string& key) {
    const DragTreeNode* n = sstp1.Node(key);
    DraggedProduct = n ? n->tag : std::string();
  };
  ugPLUTied.onDropEntry = [this](const std::string&, int entry) { TiedDrop(entry); };
  btnPLUTiedDelete.onClick = [this] {
    if (ugPLUTied.selectedEntry < 0) return;
    DeleteTiedProduct(ugPLUTied.selectedEntry);
    ShowAll();
  };
}

// Builds the tree in three steps: the category names, then all products grouped in memory, then
// the nodes. An error shows a box and leaves the nodes added so far.
void frmProductForm::LoadProductTree() {
  BusyCursor busy;
  sstp1.Clear();
  sstp1.Add("", "Products", "Products");
  sstp1.Expand("Products");
  try {
    std::vector<std::pair<int, std::string>> categories;
    {
      ado::Recordset rs;
      rs.Open("SELECT * FROM SysValues WHERE [FieldName]='Category' AND [FieldIndex]<=99 AND [FieldIndex]>0 ORDER BY "
              "[FieldIndex]",
              *Module1().SharedConnection, ado::adOpenForwardOnly, ado::adLockReadOnly);
      for (; !rs.IsEOF(); rs.MoveNext()) {
        const Variant name = rs.Get("sValue");
        categories.emplace_back(rs.Get("FieldIndex").AsI4(), name.IsNull() ? std::string() : brenlo::text::TrimRight(name.AsText()));
      }
    }
    // One read of the products, handed to their categories (category k holds ProdCat k - 1).
    std::map<int, std::vector<std::pair<std::string, std::string>>> byCategory;
    {
      ado::Recordset rs;
      rs.Open("SELECT PLU, Description, ProdCat FROM Products WHERE [ProdType]<>90 AND PLU<=99999999999999 ORDER BY PLU",
              *Module1().SharedConnection, ado::adOpenForwardOnly, ado::adLockReadOnly);
      for (; !rs.IsEOF(); rs.MoveNext()) {
        const Variant d = rs.Get(1);
        // A product with ProdCat 4 lands under index 5, whose node is Cat5.
        byCategory[rs.Get(2).AsI4() + 1].emplace_back(rs.Get(0).AsText(),
                                                      d.IsNull() ? std::string() : brenlo::text::TrimRight(d.AsText()));
      }
    }
    // Goes by the categories and not by the products: a category without products still gets a
    // node, while products whose category has no SysValues row are left out.
    for (const auto& [index, name] : categories) {
      const std::string key = "Cat" + std::to_string(index);
      sstp1.Add("Products", key, name);
      // The last argument is the tag a drag carries, such as 1234:Tea, which TiedDrop takes apart
      // again.
      for (const auto& [plu, description] : byCategory[index])
        sstp1.Add(key, "KEY:" + plu, plu + " " + description, false, plu + ":" + description);
    }
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
  treeLoaded_ = true;
  if (sstp1.repaint) sstp1.repaint();
}

void frmProductForm::LoadTiedProducts() {
  TiedList entries;
  ado::Recordset* row = Row();
  try {
    for (int n = 1; row && !row->IsEOF() && n <= kMaxTied; ++n) {
      const Variant plu = row->Get("TiedPLU" + std::to_string(n));
      // The first empty field ends the list: with 5 in TiedPLU1, nothing in TiedPLU2 and 7 in
      // TiedPLU3, only 5 is loaded, and a later save clears TiedPLU3.
      if (plu.IsNull() || plu.IsEmpty()) break;
      // A product that no longer exists is listed without a description and kept as it is.
      const Variant d = SharedSql().QueryValue("SELECT Description FROM Products WHERE PLU=?", {Variant::FromI8(plu.AsI8())});
      entries.emplace_back(plu.AsText(), d.IsEmpty() || d.IsNull() ? std::string() : brenlo::text::TrimRight(d.AsText()));
    }
  } catch (const std::exception& e) {
    LogPrintf("frmProduct tied products: %s", e.what());
  }
  auto empty = EmptyTied();
  rsTiedPlu = TiedOf(*empty, entries);
  ugPLUTied.selectedEntry = -1;
  ShowTied();
}

void frmProductForm::ShowTied() {
  ugPLUTied.entries.clear();
  int n = 0;
  for (const auto& [plu, description] : ReadTied(rsTiedPlu.get())) {
    ++n;
    ugPLUTied.entries.push_back({std::to_string(n), {std::to_string(n), plu, description}, false});
  }
  // Deleting the last entry leaves the selection past the end: with three entries and entry 2
  // deleted, n is 2 and the selection is dropped.
  if (ugPLUTied.selectedEntry >= n) ugPLUTied.selectedEntry = -1;
  ugPLUTied.Show();
}

// Compares in order, so the same products in another sequence count as a change. No current row,
// or a row that cannot be read, counts as unchanged.
bool frmProductForm::TiedChanged() const {
  ado::Recordset* row = Row();
  if (!row || !row->IsOpen() || row->IsEOF() || row->IsBOF()) return false;
  const TiedList entries = ReadTied(rsTiedPlu.get());
  try {
    // The row's list ends at its first NULL, as loading reads it.
    size_t n = 0;
    for (; n < static_cast<size_t>(kMaxTied); ++n) {
      const Variant stored = row->Get("TiedPLU" + std::to_string(n + 1));
      if (stored.IsNull() || stored.IsEmpty()) break;
      // Catches a list that has become shorter or differs at this place: with 5 and 7 stored and
      // only 5 listed, it answers true at n = 1.
      if (n >= entries.size() || stored.AsText() != entries[n].first) return true;
    }
    // Catches a longer list: with two stored and three listed, the loop ends at n = 2 and 2
    // differs from 3.
    return n != entries.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Writes the list into the fields from TiedPLU1 on and then empties the rest. It puts values into
// the row but does not update it, which is left to the caller.
void frmProductForm::SaveTiedProducts() {
  ado::Recordset* row = Row();
  if (!row || !row->IsOpen() || row->IsEOF() || row->IsBOF()) return;
  try {
    const TiedList entries = ReadTied(rsTiedPlu.get());
    int n = 1;
    for (const auto& entry : entries) {
      int64_t plu = 0;
      if (n > kMaxTied || !ParseWholeNumber(entry.first, plu)) break;
      const Variant stored = row->Get("TiedPLU" + std::to_string(n));
      // A field that already holds the number is not put again, so an unchanged list leaves these
      // fields untouched.
      if (stored.IsNull() || stored.IsEmpty() || stored.AsI8() != plu) row->Put("TiedPLU" + std::to_string(n), Variant::FromI8(plu));
      ++n;
    }
    // Clears what lies behind the list: with 5, 7, 9 stored and 5, 9 listed, TiedPLU2 becomes 9,
    // TiedPLU3 becomes NULL and tiedCleared gains 3.
    for (; n <= kMaxTied; ++n) {
      const Variant stored = row->Get("TiedPLU" + std::to_string(n));
      if (stored.IsNull()) continue;
      row->Put("TiedPLU" + std::to_string(n), Variant::Null());
      // Noted once per field, even when the save runs again before tiedCleared is emptied.
      if (std::find(tiedCleared.begin(), tiedCleared.end(), n) == tiedCleared.end()) tiedCleared.push_back(n);
    }
  } catch (const std::exception& e) {
    LogPrintf("frmProduct save tied products: %s", e.what());
  }
}

// Inserts before the given position; a negative one or one past the end appends. The limit of 30
// is not checked here but in TiedDrop, so another caller has to check it first.
void frmProductForm::InsertTiedProduct(int position, const std::string& plu, const std::string& description) {
  TiedList entries = ReadTied(rsTiedPlu.get());
  const size_t at = position < 0 ? entries.size() : std::min(static_cast<size_t>(position), entries.size());
  entries.insert(entries.begin() + static_cast<long>(at), {plu, description.substr(0, std::min(description.size(), kTiedDescription))});
  // The old list supplies the structure for the new one and is released only when the new one
  // takes its place.
  rsTiedPlu = TiedOf(*rsTiedPlu, entries);
  ShowTied();
}

void frmProductForm::DeleteTiedProduct(int position) {
  TiedList entries = ReadTied(rsTiedPlu.get());
  if (position < 0 || position >= static_cast<int>(entries.size())) return;
  entries.erase(entries.begin() + position);
  rsTiedPlu = TiedOf(*rsTiedPlu, entries);
  ShowTied();
}

void frmProductForm::TiedDrop(int entry) {
  const size_t colon = DraggedProduct.find(':');
  // No colon means that no product is being dragged, as with the root, a category or a drag
  // already cleared by a press.
  if (colon == std::string::npos) return;
  const std::string plu = DraggedProduct.substr(0, colon);
  // Splits at the first colon, so a description may hold colons itself: 1234:Tea: green gives 1234
  // and Tea: green.
  const std::string description = DraggedProduct.substr(colon + 1);
  // With 29 entries a drop still goes in; with 30 it is refused and the list stays as it is.
  if (static_cast<int>(ReadTied(rsTiedPlu.get()).size()) >= kMaxTied) {
    Prompt().Box("You cannot have more than 30 tied products", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  InsertTiedProduct(entry, plu, description);
}

}  // namespace brenlo::manager
