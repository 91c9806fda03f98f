// The window of a detail form's drag tree: a tree widget over the form's DragTree (node keys kept
// with the items), whose mouse press selects nodes and whose drag carries the node's key as the
// dragged text that the form's drop targets take. A tree that takes drops highlights the node the
// form accepts under the pointer; a label edit the form starts opens the item's editor.
#pragma once
#include <QEvent>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "manager/shell/core/DragTree.h"

namespace brenlo::manager {

class DragTreeView : public QTreeWidget {
 public:
  DragTreeView(DragTree& tree, QWidget* parent);
  ~DragTreeView() override;
  // Builds the items again from the tree.
  void ShowTree();
  // What runs while a drag is on, in place of the window system's drag loop: it is given the drag's
  // text and delivers the drop (DropOn); the button is let go when it returns.
  using DragLoop = std::function<void(const std::string& payload)>;
  // A press on the node of a key and the pointer moved on until the widget starts its drag, sent as the
  // window system sends them, the drag then run by during: the drag's text ("" when no drag started,
  // during not run).
  std::string PressAndDrag(const std::string& key, const DragLoop& during);
  QTreeWidgetItem* Item(const std::string& key) const;
  // A press and release on a node with a mouse button and modifiers (DragTree's), sent as the window
  // system sends them.
  void Click(const std::string& key, int button, int shift);
  // Sends a drag of a payload from outside over a node and drops it there, as the mouse does: false
  // when the widget refused it.
  bool DropOn(const std::string& payload, const std::string& key);
  // Ends the running label edit with a text, as the user's typing and Enter do; false when none runs.
  bool EndLabelEdit(const std::string& text);
  bool LabelEditing() const { return tree_ && !tree_->Editing().empty(); }
  // Lets go of the tree (its form goes): the view shows what it showed and takes no input.
  void Forget();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  std::string KeyAt(const QPoint& at) const;
  // A mouse event on a node (dx pixels along it), brought into view first: false when it is not shown.
  bool SendMouse(QEvent::Type type, const std::string& key, Qt::MouseButton button, int shift, int dx = 0);
  void ShowSelection();
  void ShowHighlight();
  DragTree* tree_;
  QTreeWidgetItem* highlighted_ = nullptr;
  std::string lastDrag_;   // the text of the drag last started
  bool dragStarted_ = false;
  DragLoop during_;
  std::string shape_;      // the nodes the items were built from
};

}  // namespace brenlo::manager
