// The about box.
#include "manager/reference/ui/frmAbout.h"

#include <QVBoxLayout>

#include "manager/reference/About.h"
#include "manager/shell/core/Module1.h"

namespace brenlo::manager {

// Builds the whole dialog in its constructor: two labels with texts worked out once, above an OK
// button that accepts it. The widgets are children of the dialog, so Qt deletes them with it.
frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About Quil");
  lab1 = new QLabel(QString::fromStdString(AboutTitle(Module1().ProductTitle)), this);
  lab1->setObjectName("lab1");
  lab2 = new QLabel(QString::fromStdString(AboutVersion(VersionLine())), this);
  lab2->setObjectName("lab2");
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  auto* l = new QVBoxLayout(this);
  l->addWidget(lab1);
  l->addWidget(lab2);
  l->addWidget(cmdOK);
  // With the dialog as context, Qt drops the connection when the dialog is destroyed.
  QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
}

}  // namespace brenlo::manager
