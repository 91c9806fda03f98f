// The window of a drag tree.
#include "manager/shell/ui/DragTreeView.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <map>

#include "manager/shell/ui/DetailWindow.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

DragTreeView::DragTreeView(DragTree& tree, QWidget* parent) : QTreeWidget(parent), tree_(&tree) {
  setObjectName(QString::fromStdString(tree.name));
  setHeaderHidden(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->repaint = [this] { ShowTree(); };
  ShowTree();
}

DragTreeView::~DragTreeView() { Forget(); }

void DragTreeView::Forget() {
  if (tree_) tree_->repaint = nullptr;
  tree_ = nullptr;
}

void DragTreeView::ShowTree() {
  if (!tree_) return;
  clear();
  std::map<std::string, QTreeWidgetItem*> items;
  for (const auto& [depth, node] : tree_->InOrder()) {
    QTreeWidgetItem* parent = node->parent.empty() ? nullptr : items[node->parent];
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(brenlo::text::Cp1252ToUtf8(node->text)));
    item->setData(0, Qt::UserRole, QString::fromStdString(node->key));
    if (node->bold) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
    }
    items[node->key] = item;
  }
  for (const auto& [key, item] : items)
    if (const DragTreeNode* n = tree_->Node(key); n && n->expanded) item->setExpanded(true);
}

QTreeWidgetItem* DragTreeView::Item(const std::string& key) const {
  const QString k = QString::fromStdString(key);
  for (QTreeWidgetItemIterator it(const_cast<DragTreeView*>(this)); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == k) return *it;
  return nullptr;
}

std::string DragTreeView::PressAndDrag(const std::string& key) {
  if (!tree_) return {};
  tree_->UserPress(key);
  if (QTreeWidgetItem* item = Item(tree_->Selected())) setCurrentItem(item);
  return tree_->UserStartDrag();
}

void DragTreeView::mousePressEvent(QMouseEvent* e) {
  QTreeWidgetItem* item = itemAt(e->pos());
  if (tree_) tree_->UserPress(item ? item->data(0, Qt::UserRole).toString().toStdString() : std::string());
  QTreeWidget::mousePressEvent(e);
}

void DragTreeView::startDrag(Qt::DropActions) {
  const std::string key = tree_ ? tree_->UserStartDrag() : std::string();
  if (key.empty()) return;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(kDragIndexMime, QByteArray::fromStdString(key));
  data->setText(QString::fromStdString(key));
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

}  // namespace brenlo::manager
