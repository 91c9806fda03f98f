// A tree of the detail forms that the user drags nodes from, without its widget: nodes with their
// keys and texts under their parents, the selected node, and the start of a drag, which carries the
// dragged node's key as its text. The window draws it; tests drive it directly.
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

  void Clear();
  // Adds a node as the last child of parent ("" a root); false (nothing added) when the parent is
  // missing or the key is taken.
  bool Add(const std::string& parent, const std::string& key, const std::string& text, bool bold = false,
           const std::string& tag = {});
  void Expand(const std::string& key, bool on = true);
  const DragTreeNode* Node(const std::string& key) const;
  // Every node in tree order (a node, then its children) with its depth (0 a root).
  std::vector<std::pair<int, const DragTreeNode*>> InOrder() const;
  size_t Count() const { return nodes_.size(); }
  const std::string& Selected() const { return selected_; }

  // The user's input: a mouse button pressed on a node ("" none), then the start of a drag of the
  // selected node. The drag's text is that node's key ("" when none is selected).
  void UserPress(const std::string& key);
  std::string UserStartDrag();

  std::function<void(const std::string& key)> onPress;       // before the node becomes selected
  std::function<void(const std::string& key)> onStartDrag;
  std::function<void()> repaint;   // the window shows the tree again

 private:
  std::vector<DragTreeNode> nodes_;
  std::unordered_map<std::string, size_t> byKey_;
  std::string selected_;
};

}  // namespace brenlo::manager
