// The products' adapter, in its least form (the product list, read-only rows) with what the scanner
// needs of its product form: the barcode tab, the barcode box and a new product. It records its calls.
#pragma once
#include <functional>

#include "manager/shell/core/Scanner.h"
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

class clsProducts : public clsStandInAdapter, public ScanTarget {
 public:
  clsProducts();
  ~clsProducts() override;
  // The small product form: its tab ("Barcodes" or another), the product it shows (a new one has no
  // description yet) and its barcode box.
  std::string CurrentTab = "General";
  std::string ShownPlu, ShownDescription;
  std::string BarcodeBox;
  std::string NewPlu;
  bool IsBarcodeTab() override;
  void UseBarcode(const std::string& barcode) override;
  void MakeNewProduct(const std::string& plu) override;
  void DetailShow(ado::Recordset& rs) override;
  void Show() override;
  void Hide() override;
  std::function<void()> changed;   // the form shows the fields again

  // The windowed product form (the main window installs its maker; none: no window).
  using FormMaker = std::function<void(clsProducts& products, bool show)>;
  static void SetFormMaker(FormMaker maker);
};

}  // namespace brenlo::manager
