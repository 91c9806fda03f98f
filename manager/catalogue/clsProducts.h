// The products' adapter, in its least form (the product list, read-only rows) with what the scanner
// needs of its product form: the barcode tab, the barcode box and a new product. It records its calls.
#pragma once
#include "manager/shell/core/Scanner.h"
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

class clsProducts : public clsStandInAdapter, public ScanTarget {
 public:
  clsProducts();
  // The small product form: its tab ("Barcodes" or another) and its barcode box.
  std::string CurrentTab = "General";
  std::string BarcodeBox;
  std::string NewPlu;
  bool IsBarcodeTab() override;
  void UseBarcode(const std::string& barcode) override;
  void MakeNewProduct(const std::string& plu) override;
};

}  // namespace brenlo::manager
