// The product window's Barcodes tab: the product's codes through their own data control, which
// scripts each added or removed code itself.
#include "db/KWDB8.h"
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
// Keeps a product's barcodes in step with the Barcodes table and records their changes in a
// script. BarcodeAdd and BarcodeRemove change the recordset of adodcBC, whose events lead to
// BarcodeWillChange before a change and BarcodeChangeComplete after it. Those two share BarcodeOp
// and DeletedBarcode, and the second writes the script entry. The list on the tab is rebuilt from
// the table after a change, and its entries carry the recordset's bookmarks as keys.
constexpr int kBarcodesTable = 4;
constexpr const char* kBarcodesScript = "\\QuilBarcodes.SQL";
}  // namespace

// Must run before codes are added or removed, since the handlers attached here are what gets a
// change into the script.
void frmProductForm::InitBarcodes() {
  for (BoundControl* c : {&txtBarcode, &sscBCAdd, &sscBCRemove, &dtlBarcodes}) c->page = "Barcodes";
  // The box takes what is typed, pasted or scanned whole: a code too long is refused by Add, with a
  // box, rather than cut short without a word.
  txtBarcode.maxLength = 0;
  dtlBarcodes.headers = {{"Barcode", 0.9}};
  sscBCAdd.enabled = false;
  auto enableAdd = [this] {
    sscBCAdd.enabled = !brenlo::text::TrimBlanks(txtBarcode.text).empty();
    sscBCAdd.Show();
  };
  txtBarcode.onChange = enableAdd;
  sscBCAdd.onClick = [this] {
    BarcodeAdd();
    ShowAll();
  };
  sscBCRemove.onClick = [this] {
    BarcodeRemove();
    ShowAll();
  };
  adodcBC.OnWillChangeRecord = [this](int reason, long, int&, ado::Recordset& rs) { BarcodeWillChange(reason, rs); };
  adodcBC.OnRecordChangeComplete = [this](int reason, long, const brenlo::sql::SqlError* error, int&, ado::Recordset& rs) {
    // A change that failed in the database gets no script entry.
    if (!error) BarcodeChangeComplete(reason, rs);
  };
}

// Refills the list for the shown product. An error is logged, and the list then shows what had
// been read up to that point.
void frmProductForm::LoadBarcodes() {
  dtlBarcodes.entries.clear();
  dtlBarcodes.selectedEntry = -1;
  try {
    adodcBC.RecordSource = "SELECT * FROM Barcodes WHERE PLU=" + std::to_string(ShownPlu()) + " ORDER BY BarCode";
    adodcBC.ConnectionString = Module1().MainConnectionString;
    adodcBC.Refresh(Module1().SharedConnection.get());
    auto rs = adodcBC.Recordset();
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      const std::string code = brenlo::text::TrimRight(rs->Get("Barcode").AsText());
      // The bookmark is kept as the entry's key so that BarcodeRemove can find the row again; it
      // holds good only for this recordset.
      dtlBarcodes.entries.push_back({std::to_string(rs->Bookmark()), {code}, false});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmProduct barcodes: %s", e.what());
  }
  dtlBarcodes.Show();
}

void frmProductForm::BarcodeWillChange(int reason, ado::Recordset& rs) {
  if (reason == ado::adRsnAddNew) {
    BarcodeOp = 1;
  } else if (reason == ado::adRsnDelete) {
    // The code is read before the deletion, because the row is no longer there to read when the
    // change completes.
    DeletedBarcode = brenlo::text::TrimRight(rs.Get("Barcode").AsText());
    BarcodeOp = -1;
  }
}

void frmProductForm::BarcodeChangeComplete(int reason, ado::Recordset& rs) {
  int op = 0;
  std::string key;
  // An added row is scripted at its update and not at AddNew, when the code has not been put into
  // the row yet.
  if (BarcodeOp == 1 && reason == ado::adRsnUpdate) {
    op = 1;
    key = brenlo::text::TrimRight(rs.Get("Barcode").AsText());
  } else if (BarcodeOp == -1 && reason == ado::adRsnDelete) {
    op = -1;
    key = DeletedBarcode;
  } else {
    return;
  }
  // The code's entry follows the products' destination: with none, nothing is written (logged).
  clsDB* db = Session();
  ScriptBlock block((db ? db->SQLTarget() : std::string()) + kBarcodesScript);
  // The library takes the text key as an address in an integer. key is declared before block, so
  // the text outlives the block that was given its address.
  block.Entry(kBarcodesTable, op, reinterpret_cast<intptr_t>(key.c_str()), 0, 0);
}

// Returns true only when the row was stored and the list reloaded; a refusal or a failure leaves
// the typed code in the box.
bool frmProductForm::BarcodeAdd() {
  const std::string code(brenlo::text::TrimBlanks(txtBarcode.text));
  if (code.empty()) return false;
  // The length is counted in bytes after the outer blanks are trimmed.
  if (code.size() > kBarcodeLength) {
    Prompt().Box("Barcode " + code + " is too long\r\nA barcode holds at most " + std::to_string(kBarcodeLength) +
                     " characters",
                 MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The code goes to the look-up as a value: any character, an apostrophe too, is matched as it is.
  const Variant owner = SharedSql().QueryValue("SELECT PLU FROM Barcodes WHERE Barcode=?", {Variant::FromText(code)});
  // The look-up covers all products, so a code held by another product is refused too, and the box
  // names its owner. An empty value means that no row was found.
  if (!owner.IsEmpty()) {
    Prompt().Box("Barcode " + code + " already exists\r\nwith PLU=" + owner.AsText(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  ado::Recordset* product = Row();
  if (!product || product->IsEOF()) return false;
  // Flushes a product number just typed, so that the barcode is stored under the number now in the
  // row.
  binder.FlushControl(txtPLU);
  const Variant plu = product->Get("PLU");
  if (plu.IsNull() || plu.IsEmpty()) return false;
  if (!adodcBC.Recordset()) LoadBarcodes();
  auto rs = adodcBC.Recordset();
  if (!rs) return false;
  try {
    rs->AddNew();
    rs->Put("PLU", Variant::FromI8(plu.AsI8()));
    rs->Put("Barcode", Variant::FromText(code));
    rs->Update();
  } catch (const std::exception& e) {
    LogPrintf("frmProduct add barcode %s: %s", code.c_str(), e.what());
    try {
      // Drops the half-made row so that it does not stay pending in the recordset; a failure of
      // the cancel itself changes nothing about the result.
      rs->CancelUpdate();
    } catch (const std::exception&) {
    }
    return false;
  }
  // Reloaded in code order; the product's codes now follow its number as stored.
  adodcBC.RecordSource = "SELECT * FROM Barcodes WHERE PLU=" + std::to_string(plu.AsI8()) + " ORDER BY BarCode";
  adodcBC.Refresh(Module1().SharedConnection.get());
  dtlBarcodes.entries.clear();
  dtlBarcodes.selectedEntry = -1;
  // The recordset is fetched again after the Refresh, and the entries take their bookmarks from
  // it.
  for (rs = adodcBC.Recordset(), rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
    dtlBarcodes.entries.push_back({std::to_string(rs->Bookmark()), {brenlo::text::TrimRight(rs->Get("Barcode").AsText())}, false});
  txtBarcode.SetText("");
  dtlBarcodes.Show();
  return true;
}

void frmProductForm::BarcodeRemove() {
  // Nothing selected removes nothing.
  const int selected = dtlBarcodes.selectedEntry;
  if (selected < 0 || selected >= static_cast<int>(dtlBarcodes.entries.size())) return;
  try {
    auto rs = adodcBC.Recordset();
    if (!rs) return;
    long long bookmark = 0;
    // Turns the entry's key back into the bookmark stored by the last load.
    if (!brenlo::text::ParseInt(dtlBarcodes.entries[static_cast<size_t>(selected)].key, bookmark)) return;
    rs->SetBookmark(static_cast<long>(bookmark));
    rs->Delete();
  } catch (const std::exception& e) {
    LogPrintf("frmProduct remove barcode: %s", e.what());
  }
  // Reloads after a failed deletion as well, so the list shows what the table holds and its
  // bookmarks are fresh.
  LoadBarcodes();
}

}  // namespace brenlo::manager
