// The small product form of the products' least adapter: the product's number and description on the
// "General" tab (read-only), and the "Barcodes" tab whose box takes a scanned code.
#pragma once
#include <QLineEdit>
#include <QTabWidget>

#include "manager/shell/ui/FormBase.h"

namespace brenlo::manager {

class clsProducts;

class frmProduct : public FormBase {
 public:
  explicit frmProduct(clsProducts& products, QWidget* parent = nullptr);
  QTabWidget* SSTab1;
  QLineEdit* txtPLU;
  QLineEdit* txtDescription;
  QLineEdit* txtBarcode;
  void FromProducts();

 private:
  clsProducts& products_;
};

// Installs the window maker of the product form (the main window's work area as parent).
void InstallProductForm(QWidget* workArea);

}  // namespace brenlo::manager
