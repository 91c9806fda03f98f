// The products' least adapter.
#include "manager/catalogue/clsProducts.h"

#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

namespace {
const StandInTable kProducts{"clsProducts", "Products", "PLU", "Products"};
void Record(const std::string& call) {
  if (MainFrame* f = Frame()) f->calls.push_back(call);
}
}  // namespace

clsProducts::clsProducts() : clsStandInAdapter(kProducts) {}

bool clsProducts::IsBarcodeTab() {
  Record("clsProducts.IsBarcodeTab " + CurrentTab);
  return CurrentTab == "Barcodes";
}

void clsProducts::UseBarcode(const std::string& barcode) {
  Record("clsProducts.UseBarcode " + barcode);
  if (CurrentTab == "Barcodes") BarcodeBox = barcode;
}

void clsProducts::MakeNewProduct(const std::string& plu) {
  Record("clsProducts.MakeNewProduct " + plu);
  NewPlu = plu;
}

}  // namespace brenlo::manager
