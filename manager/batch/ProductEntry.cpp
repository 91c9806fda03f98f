// The wizard's entry page: one product's chosen columns, each with its control bound to the product's
// row (look-up lists read anew for every product), at most ten field rows in column order, the price
// boxes with their up-downs, and the price boxes taken into the row before a save.
#include <cmath>

#include "manager/batch/BatchRange.h"
#include "manager/batch/frmBatchProductsEdit.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Puts one product on the entry page. ShowProduct opens its row in AdodcTgt, hides the data
// controls, has BindEntryControls tie them to the columns, and then walks nodeOrder_, asking
// EntryOf for the control, caption and price number of a ticked column. EntryOf answers null for a
// key it does not know, and such a key takes up no line. ApplyPrices later moves the four price
// boxes into that same row, before it is updated, while PriceSpin changes only a box's text.
BoundControl* frmBatchProductsEditForm::EntryOf(const std::string& nodeKey, std::string& caption, int& price) {
  std::string k = nodeKey;
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  price = 0;
  // The keys are in capitals to match k. The table holds addresses of this form's own controls, so
  // it must not be made static.
  const std::pair<const char*, std::pair<BoundControl*, const char*>> kNamed[] = {
      {"DEPT", {&dcDept, "Dept."}},
      {"VAT", {&dcVAT, "VAT"}},
      {"PRODTYPE", {&dcType, "Product type"}},
      {"PRODCAT", {&dcCategory, "Category"}},
      {"LISTMENU", {&dcListCond, "Menu list"}},
      {"LISTQUAL", {&dcListQual, "Qualifier list"}},
      {"LISTEXTRA", {&dcListExtras, "Extras list"}},
      {"PRICETYPE", {&dcPriceType, "Price type"}},
      {"DISCOUNT", {&chkDiscountable, "Discountable"}},
      {"DISCOUNTSTAFF", {&chkDiscountStaff, "Staff discount"}},
      {"MMOFFER", {&txtMMOffer, "MM Offer"}},
      {"MMBUCKET", {&dcMMBucket, "MM Bucket"}},
  };
  for (const auto& [key, entry] : kNamed)
    if (k == key) {
      caption = entry.second;
      return entry.first;
    }
  // Exactly one digit from 1 to 9 may follow: Dsp3 gives KP 3 and chkKP[3], while DspPriority is
  // too long and ends in null.
  if (k.size() == 4 && k.rfind("DSP", 0) == 0 && k[3] >= '1' && k[3] <= '9') {
    caption = std::string("KP ") + k[3];
    return chkKP[k[3] - '0'];
  }
  // The group key Prices has the same length and start as Price2; the digit test turns it away.
  if (k.size() == 6 && k.rfind("PRICE", 0) == 0 && k[5] >= '1' && k[5] <= '4') {
    caption = std::string("Price ") + k[5];
    price = k[5] - '0';
    return txtPrice[price];
  }
  return nullptr;
}

// A failed read or bind is only logged, so the page still appears. The old row is closed before
// the new query, and the data controls are hidden before the ticked ones are shown.
void frmBatchProductsEditForm::ShowProduct(double plu) {
  chkDiscountable.caption.clear();
  chkDiscountStaff.caption.clear();
  try {
    if (ado::Recordset* row = Row()) row->Close();
  } catch (const std::exception&) {
  }
  AdodcTgt.ConnectionString = Module1().MainConnectionString;
  // The cast drops the decimals that to_string writes for a double: 1200 and not 1200.000000.
  AdodcTgt.RecordSource = "SELECT * FROM " + sTable + " WHERE " + skey + "=" + std::to_string(static_cast<int64_t>(plu));
  try {
    AdodcTgt.Refresh(Module1().SharedConnection.get());
  } catch (const std::exception& e) {
    LogPrintf("frmBatchProductsEdit: product %.0f: %s", plu, e.what());
  }
  // Labels and up-downs of the product before go too, since the walk below only switches controls
  // on.
  for (const auto& c : Controls())
    if (c->frame == "framData") c->visible = false;
  rows.clear();
  // From here on a control that cannot be bound or placed is left as it is.
  try {
    binder.UnbindAll();
    for (int n = 1; n <= 9; ++n) chkKP[n]->caption.clear();
    BindEntryControls();
  } catch (const std::exception& e) {
    LogPrintf("frmBatchProductsEdit bind: %s", e.what());
  }
  labDatalab[0]->text = "PLU: ";
  labDatalab[1]->text = "Description: ";
  labDatalab[0]->visible = labDatalab[1]->visible = txtPLU.visible = txtDescription.visible = true;
  txtPLU.enabled = txtDescription.enabled = false;
  BoundControl* first = nullptr;
  // Labels 0 and 1 belong to PLU and Description, so the fields start at 2 and the last label is
  // 11.
  int row = 2;
  for (const std::string& key : nodeOrder_) {
    if (row >= 12) break;
    const int node = tvwFields.FindNode(key);
    // HasChildren passes over the groups; a group without columns gets past it but finds no
    // control in EntryOf.
    if (node < 0 || !tvwFields.nodes[static_cast<size_t>(node)].ticked || tvwFields.HasChildren(node)) continue;
    if (brenlo::text::EqualNoCase(key, "Description")) {
      txtDescription.enabled = true;
      if (!first) first = &txtDescription;
      continue;
    }
    std::string caption;
    int price = 0;
    BoundControl* c = EntryOf(key, caption, price);
    if (!c) continue;
    c->visible = c->enabled = true;
    labDatalab[row]->text = caption + ":";
    labDatalab[row]->visible = true;
    BoundControl* spinner = price ? spnPrice[price] : nullptr;
    if (spinner) spinner->visible = spinner->enabled = true;
    rows.push_back({labDatalab[row], c, spinner});
    if (!first) first = c;
    ++row;
  }
  binder.ShowRow();
  ShowAll();
  if (rowsChanged) rowsChanged();
  if (first && focus) focus(first->name);
}

void frmBatchProductsEditForm::BindEntryControls() {
  binder.Bind(txtPLU, "PLU");
  binder.Bind(txtDescription, "Description");
  // The list is set before the column is bound. An exception in here is logged with the control's
  // name, and the next control is still bound.
  const auto bindList = [this](BoundControl& c, std::shared_ptr<ValueList> list, const std::string& column) {
    try {
      c.SetList(std::move(list));
      binder.Bind(c, column);
    } catch (const std::exception& e) {
      LogPrintf("frmBatchProductsEdit %s: %s", c.name.c_str(), e.what());
    }
  };
  bindList(dcDept, ValueList::Query("SELECT DptNo AS Dept, [Name] FROM Depts WHERE DptNo>0", "Dept", "Name"), "Dept");
  bindList(dcVAT, ValueList::Texts("VAT", 1, {"A", "B", "C", "D", "E", "F"}), "VAT");
  bindList(dcType,
           ValueList::Query(std::string("SELECT FieldIndex AS ProdType, sValue FROM SysValues ") +
                                " WHERE FieldName='PluType' ORDER BY sValue",
                            "ProdType", "sValue"),
           "ProdType");
  bindList(dcPriceType,
           ValueList::Query(std::string("SELECT FieldIndex AS PriceType, sValue FROM SysValues ") +
                                " WHERE FieldName='PriceType' ORDER BY sValue",
                            "PriceType", "sValue"),
           "PriceType");
  // The product's number is one less than FieldIndex: index 1 is offered as category 0, and the
  // limit of 99 ends the list at 98.
  bindList(dcCategory,
           ValueList::Query(std::string("SELECT FieldIndex-1 AS ProdCat, sValue FROM SysValues ") + " WHERE [FieldName]='Category'" +
                                " AND [FieldIndex]<=" + "99" + " ORDER BY ProdCat",
                            "ProdCat", "sValue"),
           "ProdCat");
  // CHAR(5) pads the number with blanks, which sets it apart from the description: list 12 named
  // Grill reads as 12, three blanks, Grill.
  bindList(dcListCond,
           ValueList::FirstRowThenQuery(std::string("SELECT ListNo AS ListMenu") + ", (CAST(ListNo AS CHAR(5)) + Description) AS Title" +
                                            " FROM ListHdrs " + "ORDER BY ListMenu",
                                        "ListMenu", "Title", 0, "None"),
           "ListMenu");
  // Below 1000 a number has at most three digits, so CHAR(4) still leaves a blank before the
  // description.
  bindList(dcListQual,
           ValueList::FirstRowThenQuery(std::string("SELECT ListNo AS ListQual") + ", (CAST(ListNo AS CHAR(4)) + Description) AS Title" +
                                            " FROM ListHdrs WHERE ListNo < 1000 ORDER BY ListQual",
                                        "ListQual", "Title", 0, "None"),
           "ListQual");
  bindList(dcListExtras,
           ValueList::FirstRowThenQuery(std::string("SELECT ListNo AS ListExtra") + ", (CAST(ListNo AS CHAR(4)) + Description) AS Title" +
                                            " FROM ListHdrs WHERE ListNo < 1000 ORDER BY ListExtra",
                                        "ListExtra", "Title", 0, "None"),
           "ListExtra");
  bindList(dcMMBucket, ValueList::Texts("MMBucket", 1, {" ", "A", "B", "C", "D", "E"}), "MMBucket");
  binder.Bind(txtMMOffer, "MMOffer");
  binder.Bind(chkDiscountable, "Discount");
  binder.Bind(chkDiscountStaff, "DiscountStaff");
  for (int n = 1; n <= 4; ++n) binder.Bind(*txtPrice[n], "Price" + std::to_string(n));
  for (int n = 1; n <= 9; ++n) binder.Bind(*chkKP[n], "Dsp" + std::to_string(n));
}

// Takes all four prices, shown or not. False means no row or an exception; prices put before the
// exception stay in the unsaved row.
bool frmBatchProductsEditForm::ApplyPrices() {
  try {
    ado::Recordset* row = Row();
    if (!row) return false;
    for (int n = 1; n <= 4; ++n) {
      double v = 0;
      // v is only a test: blank or unreadable text becomes 0 in the box, and the row then takes
      // the box's text.
      if (!brenlo::text::ParseDouble(brenlo::text::TrimBlanks(txtPrice[n]->text), v)) txtPrice[n]->SetText("0");
      row->Put("Price" + std::to_string(n), ado::Variant::FromText(txtPrice[n]->text));
    }
    return true;
  } catch (const std::exception& e) {
    LogPrintf("frmBatchProductsEdit ApplyPrices: %s", e.what());
    return false;
  }
}

// A result outside 0.00 to 9999.99 is refused, not clamped: 0.03 less 0.05 leaves 0.03. Unreadable
// text counts as 0, so one step up gives 0.05.
void frmBatchProductsEditForm::PriceSpin(int n, double delta) {
  if (n < 1 || n > 4) return;
  double v = 0;
  if (!brenlo::text::ParseDouble(brenlo::text::TrimBlanks(txtPrice[n]->text), v)) v = 0;
  // In whole pence, so that steps of 0.05 land on 0.05 exactly.
  const double pence = std::round((v + delta) * 100);
  if (pence < 0 || pence >= 1000000) return;
  txtPrice[n]->SetText(brenlo::text::Format("%.2f", pence / 100));
}

}  // namespace brenlo::manager
