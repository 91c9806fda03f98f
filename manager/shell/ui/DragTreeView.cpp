// The window of a drag tree.
#include "manager/shell/ui/DragTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <map>

#include "manager/shell/ui/DetailWindow.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Shows the nodes of a DragTree as Qt tree items and passes the user's presses, drags, drops and
// label edits back to it. The DragTree owns the nodes, the selection, the drop highlight and the
// edit state; the widget only mirrors them, redrawn through the repaint callback. Items and nodes
// are matched by the key kept under Qt::UserRole. Click, PressAndDrag and DropOn send events to
// the viewport, so they run through the same handlers as real input. Forget sets tree_ to null,
// and the handlers test it again after calls that may have let the tree go.
DragTreeView::DragTreeView(DragTree& tree, QWidget* parent) : QTreeWidget(parent), tree_(&tree) {
  setObjectName(QString::fromStdString(tree.name));
  setHeaderHidden(true);
  setDragEnabled(true);
  setDragDropMode(tree.dropTarget ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
  setAcceptDrops(tree.dropTarget);
  setSelectionMode(tree.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // With no edit triggers, a click or key never opens an editor; only the beginEdit callback does,
  // through editItem.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->repaint = [this] { ShowTree(); };
  tree_->beginEdit = [this](const std::string& key) {
    if (QTreeWidgetItem* item = Item(key)) {
      scrollToItem(item);
      // editItem opens nothing on an item without the editable flag, so the flag is set just
      // before it.
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      editItem(item, 0);
    }
  };
  ShowTree();
}

DragTreeView::~DragTreeView() { Forget(); }

// Must run while the tree still exists, since it clears the two callbacks that capture this view.
// A second call, such as the destructor's after the form has let go, finds tree_ null and does
// nothing.
void DragTreeView::Forget() {
  if (tree_) {
    tree_->repaint = nullptr;
    tree_->beginEdit = nullptr;
  }
  tree_ = nullptr;
}

void DragTreeView::ShowTree() {
  if (!tree_) return;
  // The highlight goes first: clear() below deletes the items, and highlighted_ would point at a
  // deleted one.
  if (highlighted_) highlighted_->setBackground(0, QBrush());
  highlighted_ = nullptr;
  // The items are built again only when the nodes changed: a press that selects a node keeps the item
  // the mouse went down on, so that its drag can start.
  std::string shape;
  const auto order = tree_->InOrder();
  // The shape holds depth, boldness, key and text: a plain top node "A" with text "Top" at depth 0
  // adds 0nA, \x01, Top, \x02. The expanded state is left out, so opening a branch does not
  // rebuild the items.
  for (const auto& [depth, node] : order) {
    shape += std::to_string(depth) + (node->bold ? "b" : "n") + node->key + '\x01' + node->text + '\x02';
  }
  if (shape != shape_) {
    shape_ = std::move(shape);
    clear();
    std::map<std::string, QTreeWidgetItem*> items;
    for (const auto& [depth, node] : order) {
      // Relies on InOrder listing a parent before its children: a parent not built yet is found as
      // null, and the node would become a top-level item.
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
  }
  // This pass only opens branches; a node not marked expanded keeps the state its item has.
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    if (const DragTreeNode* n = tree_->Node((*it)->data(0, Qt::UserRole).toString().toStdString()); n && n->expanded)
      (*it)->setExpanded(true);
  ShowSelection();
  if (QTreeWidgetItem* item = tree_->NodeToShow().empty() ? nullptr : Item(tree_->NodeToShow())) scrollToItem(item);
}

void DragTreeView::ShowSelection() {
  if (!tree_) return;
  // Keeps the widget's own selection signals quiet while the tree's selection is copied in.
  const QSignalBlocker quiet(this);
  clearSelection();
  for (const std::string& key : tree_->Selection())
    if (QTreeWidgetItem* item = Item(key)) item->setSelected(true);
  // NoUpdate moves the current item alone; a plain setCurrentItem would also change the selection
  // just set above.
  if (QTreeWidgetItem* item = Item(tree_->Selected())) setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

// Walks the items in order and returns the first with the key, or null. The pointer holds only
// until ShowTree next rebuilds the items.
QTreeWidgetItem* DragTreeView::Item(const std::string& key) const {
  const QString k = QString::fromStdString(key);
  for (QTreeWidgetItemIterator it(const_cast<DragTreeView*>(this)); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == k) return *it;
  return nullptr;
}

// Takes viewport coordinates; an empty key means that no node lies there, and is passed to the
// tree as such.
std::string DragTreeView::KeyAt(const QPoint& at) const {
  QTreeWidgetItem* item = itemAt(at);
  return item ? item->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

bool DragTreeView::SendMouse(QEvent::Type type, const std::string& key, Qt::MouseButton button, int shift, int dx) {
  QTreeWidgetItem* item = Item(key);
  if (!item) return false;
  scrollToItem(item);
  // Parents the scroll expanded are laid out before the node's place is read.
  executeDelayedItemsLayout();
  const QRect rect = visualItemRect(item);
  if (!rect.isValid()) return false;
  // A quarter of the way into the item but at most 40 pixels: an item 100 wide is hit at 25, one
  // 200 wide at 40. dx then shifts the point for moves.
  const QPointF at(rect.left() + std::min(rect.width() / 4, 40) + dx, rect.center().y());
  Qt::KeyboardModifiers keys;
  if (shift & DragTree::kShift) keys |= Qt::ShiftModifier;
  if (shift & DragTree::kCtrl) keys |= Qt::ControlModifier;
  if (shift & DragTree::kAlt) keys |= Qt::AltModifier;
  // The last but one argument is the buttons still held after the event, so a release reports
  // none.
  QMouseEvent e(type, at, viewport()->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, keys);
  QCoreApplication::sendEvent(viewport(), &e);
  return true;
}

std::string DragTreeView::PressAndDrag(const std::string& key, const DragLoop& during) {
  lastDrag_.clear();
  // The press, then the pointer moved along the node past the drag distance: the widget starts the drag.
  if (!SendMouse(QEvent::MouseButtonPress, key, Qt::LeftButton, 0)) return {};
  during_ = during;
  // Two moves are needed: the first puts the item view into its dragging state, and only a later
  // one beyond the drag distance calls startDrag. With a distance of 10 the moves are at 2 and 14
  // pixels.
  const int far = QApplication::startDragDistance() + 4;
  for (int dx : {2, far})
    if (tree_ && !dragStarted_) SendMouse(QEvent::MouseMove, key, Qt::LeftButton, 0, dx);
  // Cleared so that later drags by the real mouse go through QDrag again.
  during_ = nullptr;
  // No drag: the button is let go where it went down.
  if (!dragStarted_ && tree_) SendMouse(QEvent::MouseButtonRelease, key, Qt::LeftButton, 0);
  dragStarted_ = false;
  return lastDrag_;
}

void DragTreeView::Click(const std::string& key, int button, int shift) {
  const Qt::MouseButton b = button == DragTree::kRight ? Qt::RightButton : Qt::LeftButton;
  // The release looks the node up again by key, because the tree may have rebuilt its items during
  // the press.
  if (SendMouse(QEvent::MouseButtonPress, key, b, shift)) SendMouse(QEvent::MouseButtonRelease, key, b, shift);
}

bool DragTreeView::DropOn(const std::string& payload, const std::string& key) {
  QTreeWidgetItem* item = Item(key);
  if (!item) return false;
  // Its branch opened, as the pointer held over a closed node opens it (the view's own scroll opens
  // none while a drag is on).
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
  scrollToItem(item);
  executeDelayedItemsLayout();
  const QPoint at = visualItemRect(item).center();
  QMimeData data;
  data.setData(kDragIndexMime, QByteArray::fromStdString(payload));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport(), &drop);
  // Tells whether dropEvent accepted the event, not what the form then did with the payload.
  return drop.isAccepted();
}

void DragTreeView::mousePressEvent(QMouseEvent* e) {
  // The base class goes first: it notes the pressed item, without which no drag could start from
  // it.
  QTreeWidget::mousePressEvent(e);
  if (!tree_) return;
  int shift = 0;
  if (e->modifiers() & Qt::ShiftModifier) shift |= DragTree::kShift;
  if (e->modifiers() & Qt::ControlModifier) shift |= DragTree::kCtrl;
  if (e->modifiers() & Qt::AltModifier) shift |= DragTree::kAlt;
  // The tree's own selection stands, not the widget's: shown again after the press.
  tree_->UserPress(KeyAt(e->pos()), e->button() == Qt::RightButton ? DragTree::kRight : DragTree::kLeft, shift);
  ShowSelection();
}

void DragTreeView::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidget::mouseReleaseEvent(e);
  if (tree_) tree_->UserRelease();
}

void DragTreeView::startDrag(Qt::DropActions) {
  // The tree decides whether a drag may start and what it carries; an empty key means no drag.
  const std::string key = tree_ ? tree_->UserStartDrag() : std::string();
  lastDrag_ = key;
  dragStarted_ = true;
  if (key.empty()) return;
  if (during_) {
    during_(key);
  } else {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(kDragIndexMime, QByteArray::fromStdString(key));
    data->setText(QString::fromStdString(key));
    drag->setMimeData(data);
    // Blocks until the drag ends. The drag loop takes the mouse release, so mouseReleaseEvent does
    // not see it and the tree is told below.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
  }
  if (tree_) tree_->UserRelease();
}

void DragTreeView::ShowHighlight() {
  if (highlighted_) highlighted_->setBackground(0, QBrush());
  highlighted_ = tree_ ? Item(tree_->DropHighlight()) : nullptr;
  if (highlighted_) highlighted_->setBackground(0, palette().highlight());
}

void DragTreeView::dragEnterEvent(QDragEnterEvent* e) {
  if (!tree_ || !tree_->dropTarget || !e->mimeData()->hasFormat(kDragIndexMime)) return e->ignore();
  e->acceptProposedAction();
}

void DragTreeView::dragMoveEvent(QDragMoveEvent* e) {
  if (!tree_ || !tree_->dropTarget) return e->ignore();
  // The tree settles which node it accepts before ShowHighlight reads DropHighlight.
  tree_->UserDragOver(KeyAt(e->position().toPoint()));
  ShowHighlight();
  e->acceptProposedAction();
}

void DragTreeView::dragLeaveEvent(QDragLeaveEvent* e) {
  if (highlighted_) highlighted_->setBackground(0, QBrush());
  highlighted_ = nullptr;
  QTreeWidget::dragLeaveEvent(e);
}

void DragTreeView::dropEvent(QDropEvent* e) {
  if (!tree_ || !tree_->dropTarget) return e->ignore();
  // The tree's form decides what a drop does; the widget moves nothing itself.
  const std::string payload = e->mimeData()->data(kDragIndexMime).toStdString();
  e->setDropAction(Qt::CopyAction);
  // Accepted before the tree runs, so the sender sees a taken drop even where the pointer is over
  // no node and the key is empty.
  e->accept();
  tree_->UserDrop(payload, KeyAt(e->position().toPoint()));
}

bool DragTreeView::EndLabelEdit(const std::string& text) {
  if (!LabelEditing()) return false;
  // The tree takes the text first; its repaint then drops the open editor.
  tree_->EndLabelEdit(text);
  return true;
}

void DragTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The key is read before the base class closes the editor, and compared afterwards: if the tree
  // has ended this edit or begun another meanwhile, nothing is reported, so no edit is ended
  // twice.
  const std::string key = tree_ ? tree_->Editing() : std::string();
  QTreeWidget::closeEditor(editor, hint);
  if (key.empty() || !tree_ || tree_->Editing() != key) return;
  QTreeWidgetItem* item = Item(key);
  // On Enter the delegate has already written the new text into the item; on Escape the item still
  // has its old text, and that is what the tree gets.
  tree_->EndLabelEdit(item ? brenlo::text::Utf8ToCp1252(item->text(0).toStdString()) : std::string());
}

}  // namespace brenlo::manager
