// A tree of the detail forms that the user drags nodes from, without its widget: nodes with their
// keys and texts under their parents, the selected nodes, and the start of a drag, which carries the
// dragged node's key as its text. A tree may also take drops on its nodes (with a highlight the form
// chooses), select several nodes and edit a node's label when the form starts it. The window draws
// it; tests drive it directly.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brenlo::manager {

struct DragTreeNode {
  std::string key, text;
  std::string tag;        // what the form keeps with the node (a product's "PLU:description")
  std::string parent;     // "" a root node
  bool bold = false, expanded = false;
};

class DragTree {
 public:
  explicit DragTree(std::string name) : name(std::move(name)) {}
  std::string name;
  std::string page;   // the tab the tree sits on
  // Shift and Ctrl on a press add nodes to the selection (Ctrl one, Shift those between the last
  // pressed and this one); without them a press selects the one node.
  bool multiSelect = false;
  // The tree takes drops on its nodes (onDrop).
  bool dropTarget = false;

  // Modifier keys of a press.
  static constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
  // Mouse buttons of a press.
  static constexpr int kLeft = 1, kRight = 2;

  void Clear();
  // Adds a node as the last child of parent ("" a root); false (nothing added) when the parent is
  // missing or the key is taken.
  bool Add(const std::string& parent, const std::string& key, const std::string& text, bool bold = false,
           const std::string& tag = {});
  // Removes a node with everything under it (and from the selection); false when there is none.
  bool Remove(const std::string& key);
  void Expand(const std::string& key, bool on = true);
  void SetText(const std::string& key, const std::string& text);
  const DragTreeNode* Node(const std::string& key) const;
  // A node's children in order.
  std::vector<const DragTreeNode*> Children(const std::string& key) const;
  // 1 a root, 2 its child ...; 0 when there is no such node.
  int Level(const std::string& key) const;
  // Every node in tree order (a node, then its children) with its depth (0 a root).
  std::vector<std::pair<int, const DragTreeNode*>> InOrder() const;
  size_t Count() const { return nodes_.size(); }
  // The node last pressed or selected ("" none), and every selected node in the order selected.
  const std::string& Selected() const { return selected_; }
  const std::vector<std::string>& Selection() const { return selection_; }
  bool IsSelected(const std::string& key) const;
  // Selects only that node (none for a key not in the tree).
  void Select(const std::string& key);
  // Brings a node into view: its parents expanded, the window scrolls to it.
  void ShowNode(const std::string& key);
  const std::string& NodeToShow() const { return toShow_; }

  // The user's input: a mouse button pressed on a node ("" none), then the start of a drag of the
  // selected node. The drag's text is that node's key ("" when none is selected).
  // A plain press on a node of a selection of several keeps the selection for the drag it may start;
  // let go without a drag, the node alone is selected.
  void UserPress(const std::string& key, int button = kLeft, int shift = 0);
  bool SelectionKept() const { return !pending_.empty(); }
  void UserRelease();
  std::string UserStartDrag();
  // The pointer over a node while something is dragged: whether the node is highlighted as the drop's
  // target; then the drop on a node ("" none). The highlight goes with the drop.
  bool UserDragOver(const std::string& key);
  void UserDrop(const std::string& payload, const std::string& key);
  const std::string& DropHighlight() const { return highlight_; }

  // The label edit of a node, started by the form: the window opens its editor on the node; its end
  // (the text as the user left it) sets the node's text and goes to onLabelEdited.
  void StartLabelEdit(const std::string& key);
  const std::string& Editing() const { return editing_; }
  void EndLabelEdit(const std::string& text);
  // The edit given up without an end (the form goes): nothing is handed back.
  void CancelLabelEdit() { editing_.clear(); }

  std::function<void(const std::string& key)> onPress;       // before the node becomes selected
  std::function<void(const std::string& key, int button, int shift)> onMouseDown;   // after the tree's selection
  std::function<void()> onMouseUp;
  std::function<void(const std::string& key)> onStartDrag;
  std::function<bool(const std::string& key)> onDragOver;
  std::function<void(const std::string& payload, const std::string& key)> onDrop;
  std::function<void(const std::string& key, const std::string& text)> onLabelEdited;
  std::function<void()> repaint;   // the window shows the tree again
  std::function<void(const std::string& key)> beginEdit;   // the window opens its label editor

 private:
  void Reindex();
  std::vector<DragTreeNode> nodes_;
  std::unordered_map<std::string, size_t> byKey_;
  std::string selected_;
  std::vector<std::string> selection_;
  std::string highlight_, editing_, toShow_, pending_;
};

}  // namespace brenlo::manager
