// The product picker.
#include "manager/shell/ui/frmPLUSelect.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "manager/shell/core/PluTree.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/ui/FormBase.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// Fills a two-level tree of categories and products on first show and hands the choice back
// through Plu and bOK. Each node carries its key under Qt::UserRole: a click copies that key to
// selectedKey_, and Accept turns it into a PLU. Plu must be set before the first show, because the
// bold mark is placed while the tree loads.
QString QT(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
}  // namespace

frmPLUSelect::frmPLUSelect() {
  setObjectName("frmPLUSelect");
  setWindowTitle("List Item");
  setModal(true);
  tvwKeys = new QTreeWidget(this);
  tvwKeys->setObjectName("tvwKeys");
  tvwKeys->setHeaderHidden(true);
  tvwKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
  labItemKey = new QLabel(this);
  labItemKey->setObjectName("labItemKey");
  sscClose = new QPushButton("&OK", this);
  sscClose->setObjectName("sscClose");
  sscCancel = new QPushButton("&Cancel", this);
  sscCancel->setObjectName("sscCancel");
  auto* l = new QVBoxLayout(this);
  l->addWidget(tvwKeys);
  l->addWidget(labItemKey);
  auto* b = new QHBoxLayout;
  b->addWidget(sscClose);
  b->addWidget(sscCancel);
  l->addLayout(b);
  resize(420, 480);
  QObject::connect(tvwKeys, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    QStringList path;
    // Walks from the clicked item up to its category, prepending each text, so Cola under Drinks
    // is shown as Drinks\Cola.
    for (QTreeWidgetItem* i = item; i; i = i->parent()) path.prepend(i->text(0));
    labItemKey->setText(path.join("\\"));
    selectedKey_ = item->data(0, Qt::UserRole).toString().toStdString();
  });
  // The first click of the pair has already set selectedKey_ through itemClicked.
  QObject::connect(tvwKeys, &QTreeWidget::itemDoubleClicked, this, [this] { Accept(); });
  QObject::connect(sscClose, &QPushButton::clicked, this, [this] { Accept(); });
  QObject::connect(sscCancel, &QPushButton::clicked, this, [this] {
    bOK = false;
    reject();
  });
  CenterForm(this);
}

void frmPLUSelect::showEvent(QShowEvent* e) {
  if (!loaded_) LoadTree();
  QDialog::showEvent(e);
}

void frmPLUSelect::LoadTree() {
  // Set before the load, so a load that fails is not tried again at the next show.
  loaded_ = true;
  clsCursorBusy busy;
  std::vector<PluTreeNode> nodes;
  std::string failure;
  try {
    LoadPluTree(nodes);
  } catch (const std::exception& e) {
    // Kept until the tree is filled, so whatever nodes holds by then is shown before the message
    // box appears.
    failure = e.what();
  }
  tvwKeys->clear();
  for (const PluTreeNode& cat : nodes) {
    auto* top = new QTreeWidgetItem(tvwKeys, QStringList(QT(cat.text)));
    top->setData(0, Qt::UserRole, QT(cat.key));
    for (const PluTreeNode& p : cat.children) {
      auto* child = new QTreeWidgetItem(top, QStringList(QT(p.text)));
      child->setData(0, Qt::UserRole, QT(p.key));
    }
  }
  // No node is marked when the key of Plu is not in the tree.
  if (QTreeWidgetItem* current = Node(PluKey(Plu))) {
    QFont f = current->font(0);
    f.setBold(true);
    current->setFont(0, f);
    tvwKeys->scrollToItem(current);
  }
  if (!failure.empty()) Prompt().Box(failure, MB_OK | MB_ICONEXCLAMATION);
}

QTreeWidgetItem* frmPLUSelect::Node(const std::string& key) const {
  const QString k = QT(key);
  for (QTreeWidgetItemIterator it(tvwKeys); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == k) return *it;
  return nullptr;
}

void frmPLUSelect::Accept() {
  // Cleared first because the dialog is accepted either way: callers must test bOK, not the dialog
  // result. When the key yields no PLU, Plu keeps its former value.
  bOK = false;
  std::string plu;
  if (PluOfKey(selectedKey_, plu)) {
    Plu = plu;
    bOK = true;
  }
  accept();
}

}  // namespace brenlo::manager
