// The action picker's dialog "List Item": the picker's tree in tvwKeys with the current action shown
// bold and scrolled into view, the clicked node's path in labItemKey, OK (also a double click) and
// Cancel.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "manager/lists/ListPicker.h"
#include "manager/lists/ui/ListWindows.h"

namespace brenlo::manager {

namespace {

// Mirrors the tree of a ListPicker in Qt items and reports what the user does back to it. The
// constructor copies the picker's nodes recursively, each item carrying the picker's key under
// kKeyRole, and the handlers read that key back to name the node meant. The choice itself lives in
// the picker: the dialog holds only a reference, so the picker has to outlive it.
// InstallListPickerDialog registers the function that builds the dialog and runs it modally.
constexpr int kKeyRole = Qt::UserRole;

class frmListItem : public QDialog {
 public:
  explicit frmListItem(ListPicker& picker) : picker_(picker) {
    setObjectName("frmListItem");
    setWindowTitle("List Item");
    resize(420, 560);
    auto* all = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("tvwKeys");
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    all->addWidget(tree_, 1);
    label_ = new QLabel(this);
    label_->setObjectName("labItemKey");
    all->addWidget(label_);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("sscClose");
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("sscCancel");
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    all->addLayout(row);
    QTreeWidgetItem* current = nullptr;
    for (const PickerNode& n : picker_.tree) Add(nullptr, n, current);
    // Done before the signals are connected, so opening the ancestors to reveal the current item
    // does not reach picker_.Expand.
    if (current) {
      tree_->scrollToItem(current);
      tree_->setCurrentItem(current);
    }
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Clicked(item); });
    connect(tree_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { picker_.Expand(item->data(0, kKeyRole).toString().toStdString()); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
      Clicked(item);
      Ok();
    });
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  }

  // Escape ends here as well as the Cancel button, because QDialog routes it to reject(); the
  // picker therefore hears of the cancel either way.
  void reject() override {
    picker_.Cancel();
    QDialog::reject();
  }

 private:
  // current is one reference shared by the whole walk, so with several bold nodes the last one
  // visited, depth first, is the one selected.
  void Add(QTreeWidgetItem* parent, const PickerNode& n, QTreeWidgetItem*& current) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, QString::fromStdString(n.text));
    item->setData(0, kKeyRole, QString::fromStdString(n.key));
    if (n.bold) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
      current = item;
    }
    for (const PickerNode& c : n.children) Add(item, c, current);
  }

  void Clicked(QTreeWidgetItem* item) {
    // A null item is passed on as an empty key. The label is read only after Click, so it shows
    // the picker's state once the click is handled.
    picker_.Click(item ? item->data(0, kKeyRole).toString().toStdString() : std::string());
    label_->setText(QString::fromStdString(picker_.labItemKey));
  }

  void Ok() {
    picker_.OK();
    QDialog::accept();
  }

  ListPicker& picker_;
  QTreeWidget* tree_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace

void InstallListPickerDialog() {
  SetListPickerDialog([](ListPicker& picker) {
    // The wait cursor covers just the building of the tree; it has to be gone before exec(), which
    // blocks until the dialog closes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmListItem dialog(picker);
    QApplication::restoreOverrideCursor();
    dialog.exec();
  });
}

}  // namespace brenlo::manager
