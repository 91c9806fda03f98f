// The detail forms' drag tree.
#include "manager/shell/core/DragTree.h"

#include <map>

namespace brenlo::manager {

void DragTree::Clear() {
  nodes_.clear();
  byKey_.clear();
  selected_.clear();
  if (repaint) repaint();
}

bool DragTree::Add(const std::string& parent, const std::string& key, const std::string& text, bool bold,
                   const std::string& tag) {
  if (key.empty() || Node(key) || (!parent.empty() && !Node(parent))) return false;
  DragTreeNode n;
  n.key = key;
  n.text = text;
  n.tag = tag;
  n.parent = parent;
  n.bold = bold;
  byKey_.emplace(key, nodes_.size());
  nodes_.push_back(std::move(n));
  return true;
}

void DragTree::Expand(const std::string& key, bool on) {
  const auto it = byKey_.find(key);
  if (it != byKey_.end()) nodes_[it->second].expanded = on;
}

const DragTreeNode* DragTree::Node(const std::string& key) const {
  const auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &nodes_[it->second];
}

std::vector<std::pair<int, const DragTreeNode*>> DragTree::InOrder() const {
  std::map<std::string, std::vector<const DragTreeNode*>> children;
  for (const DragTreeNode& n : nodes_) children[n.parent].push_back(&n);
  std::vector<std::pair<int, const DragTreeNode*>> out;
  out.reserve(nodes_.size());
  // Depth first without recursion: a stack of (depth, node) in reverse child order.
  std::vector<std::pair<int, const DragTreeNode*>> stack;
  const auto push = [&](const std::string& parent, int depth) {
    auto it = children.find(parent);
    if (it == children.end()) return;
    for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) stack.emplace_back(depth, *c);
  };
  push("", 0);
  while (!stack.empty()) {
    const auto top = stack.back();
    stack.pop_back();
    out.push_back(top);
    push(top.second->key, top.first + 1);
  }
  return out;
}

void DragTree::UserPress(const std::string& key) {
  if (onPress) onPress(key);
  selected_ = Node(key) ? key : std::string();
}

std::string DragTree::UserStartDrag() {
  if (onStartDrag) onStartDrag(selected_);
  return selected_;
}

}  // namespace brenlo::manager
