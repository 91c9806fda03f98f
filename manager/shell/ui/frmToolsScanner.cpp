// The scanner's settings dialog.
#include "manager/shell/ui/frmToolsScanner.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "manager/shell/core/Scanner.h"
#include "manager/shell/ui/FormBase.h"

namespace brenlo::manager {

// Shows the stored enable flag and port of the scanner, and on OK saves both and runs the
// scannerInit callback.
frmToolsScanner::frmToolsScanner(std::function<void()> scannerInit, QWidget* parent) : QDialog(parent) {
  setObjectName("frmToolsScanner");
  setWindowTitle("Product scanner");
  chkEnable = new QCheckBox(this);
  chkEnable->setObjectName("chkEnable");
  txtPort = new QLineEdit("1", this);
  txtPort->setObjectName("txtPort");
  KeyDigitsOnly(txtPort);
  auto* form = new QFormLayout;
  form->addRow("Enable:", chkEnable);
  form->addRow("Port:", txtPort);
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  auto* b = new QHBoxLayout;
  b->addWidget(cmdOK);
  b->addWidget(cmdCancel);
  auto* l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addLayout(b);
  const ScannerSettings s = ReadScannerSettings();
  chkEnable->setChecked(s.enabled);
  txtPort->setText(QString::number(s.port));
  // Centred across the parent, 2 pixels below its top: a parent at x 100, 800 wide, with a hint
  // 200 wide gives 100 + 300 = 400. The size hint is used because the dialog has not been laid out
  // yet.
  if (parent) move(parent->x() + (parent->width() - sizeHint().width()) / 2, parent->y() + 2);
  QObject::connect(cmdOK, &QPushButton::clicked, this, [this, scannerInit] {
    SaveScannerSettings(chkEnable->isChecked(), txtPort->text().toStdString());
    accept();
    // Runs after the save, so the set-up can read the new settings; an empty callback is skipped.
    if (scannerInit) scannerInit();
  });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

}  // namespace brenlo::manager
