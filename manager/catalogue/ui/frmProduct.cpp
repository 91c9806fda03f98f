// The small product form.
#include "manager/catalogue/ui/frmProduct.h"

#include <QFormLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "manager/catalogue/clsProducts.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
QString ProductText(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
}  // namespace

frmProduct::frmProduct(clsProducts& products, QWidget* parent) : FormBase(parent), products_(products) {
  setObjectName("frmProduct");
  setWindowTitle("Product");
  SSTab1 = static_cast<QTabWidget*>(Kind(new QTabWidget(this), "SSTab", "SSTab1"));
  auto* general = new QWidget(SSTab1);
  auto* generalForm = new QFormLayout(general);
  txtPLU = static_cast<QLineEdit*>(Kind(new QLineEdit(general), "TextBox", "txtPLU"));
  txtDescription = static_cast<QLineEdit*>(Kind(new QLineEdit(general), "TextBox", "txtDescription"));
  txtPLU->setReadOnly(true);
  txtDescription->setReadOnly(true);
  generalForm->addRow("PLU:", txtPLU);
  generalForm->addRow("Description:", txtDescription);
  auto* barcodes = new QWidget(SSTab1);
  auto* barcodeForm = new QFormLayout(barcodes);
  txtBarcode = static_cast<QLineEdit*>(Kind(new QLineEdit(barcodes), "TextBox", "txtBarcode"));
  txtBarcode->setMaxLength(20);
  barcodeForm->addRow("Barcode:", txtBarcode);
  SSTab1->addTab(general, "General");
  SSTab1->addTab(barcodes, "Barcodes");
  (new QVBoxLayout(this))->addWidget(SSTab1);
  QObject::connect(SSTab1, &QTabWidget::currentChanged, this,
                   [this](int i) { products_.CurrentTab = SSTab1->tabText(i).toStdString(); });
  QObject::connect(txtBarcode, &QLineEdit::textEdited, this,
                   [this](const QString& t) { products_.BarcodeBox = brenlo::text::Utf8ToCp1252(t.toStdString()); });
  products_.CurrentTab = "General";
}

void frmProduct::FromProducts() {
  txtPLU->setText(ProductText(products_.ShownPlu));
  txtDescription->setText(ProductText(products_.ShownDescription));
  txtBarcode->setText(ProductText(products_.BarcodeBox));
  setWindowTitle(products_.ShownDescription.empty() ? "New product" : ProductText("Product " + products_.ShownPlu));
}

void InstallProductForm(QWidget* workArea) {
  static QPointer<QWidget> area, shown;
  area = workArea;
  clsProducts::SetFormMaker([](clsProducts& products, bool show) {
    auto* form = static_cast<frmProduct*>(ShowSingleForm(shown, [&products] {
      products.changed = [] {
        if (shown) static_cast<frmProduct*>(shown.data())->FromProducts();
      };
      return new frmProduct(products);
    }, show, area));
    if (form) form->FromProducts();
  });
}

}  // namespace brenlo::manager
