// The window of a detail form's drag tree: a tree widget over the form's DragTree (node keys kept
// with the items), whose mouse press selects a node and whose drag carries the node's key as the
// dragged text that the form's drop targets take.
#pragma once
#include <QTreeWidget>

#include <string>

#include "manager/shell/core/DragTree.h"

namespace brenlo::manager {

class DragTreeView : public QTreeWidget {
 public:
  DragTreeView(DragTree& tree, QWidget* parent);
  ~DragTreeView() override;
  // Builds the items again from the tree.
  void ShowTree();
  // A press on the node of a key and the start of its drag, as the mouse gives them: the drag's text.
  std::string PressAndDrag(const std::string& key);
  QTreeWidgetItem* Item(const std::string& key) const;
  // Lets go of the tree (its form goes): the view shows what it showed and takes no input.
  void Forget();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void startDrag(Qt::DropActions actions) override;

 private:
  DragTree* tree_;
};

}  // namespace brenlo::manager
