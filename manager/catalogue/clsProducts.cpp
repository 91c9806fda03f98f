// The products' least adapter.
#include "manager/catalogue/clsProducts.h"

#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

namespace {
const StandInTable kProducts{"clsProducts", "Products", "PLU", "Products"};
clsProducts::FormMaker g_maker;
void Record(const std::string& call) {
  if (MainFrame* f = Frame()) f->calls.push_back(call);
}
}  // namespace

void clsProducts::SetFormMaker(FormMaker maker) { g_maker = std::move(maker); }

clsProducts::clsProducts() : clsStandInAdapter(kProducts) {}

clsProducts::~clsProducts() {
  changed = nullptr;
  if (g_maker) g_maker(*this, false);
}

bool clsProducts::IsBarcodeTab() {
  Record("clsProducts.IsBarcodeTab " + CurrentTab);
  return CurrentTab == "Barcodes";
}

void clsProducts::UseBarcode(const std::string& barcode) {
  Record("clsProducts.UseBarcode " + barcode);
  if (CurrentTab != "Barcodes") return;
  BarcodeBox = barcode;
  if (changed) changed();
}

void clsProducts::MakeNewProduct(const std::string& plu) {
  Record("clsProducts.MakeNewProduct " + plu);
  NewPlu = plu;
  ShownPlu = plu;
  ShownDescription.clear();
  BarcodeBox.clear();
  Show();
}

void clsProducts::DetailShow(ado::Recordset& rs) {
  clsStandInAdapter::DetailShow(rs);
  try {
    ShownPlu = rs.Get("PLU").AsText();
    ShownDescription = rs.Get("Description").AsText();
  } catch (const std::exception&) {
    ShownPlu.clear();
    ShownDescription.clear();
  }
  BarcodeBox.clear();
  NewPlu.clear();
  if (changed) changed();
}

void clsProducts::Show() {
  if (g_maker) g_maker(*this, true);
  if (changed) changed();
}

void clsProducts::Hide() {
  if (g_maker) g_maker(*this, false);
}

}  // namespace brenlo::manager
