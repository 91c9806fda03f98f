// The detail forms' drag tree.
#include "manager/shell/core/DragTree.h"

#include <algorithm>
#include <map>

namespace brenlo::manager {

// Keeps the tree as one flat vector of nodes, each naming its parent by key, with byKey_ giving a
// key's position in that vector. Add appends a node only below a parent already there, so parents
// stand before their children; Remove relies on that order, and InOrder turns the flat list into
// display order. A press sets selected_ and selection_, a drag hands out selected_, and the
// pointer's moves during it set highlight_. Form and window are reached through optional
// callbacks. Node pointers handed out point into the vector, so Add, Remove and Clear can leave
// them dangling.
void DragTree::Clear() {
  nodes_.clear();
  byKey_.clear();
  selected_.clear();
  selection_.clear();
  highlight_.clear();
  editing_.clear();
  toShow_.clear();
  if (repaint) repaint();
}

bool DragTree::Add(const std::string& parent, const std::string& key, const std::string& text, bool bold,
                   const std::string& tag) {
  // An empty key is refused because "" stands for "no node" and, as a parent, for the root level.
  if (key.empty() || Node(key) || (!parent.empty() && !Node(parent))) return false;
  DragTreeNode n;
  n.key = key;
  n.text = text;
  n.tag = tag;
  n.parent = parent;
  n.bold = bold;
  // The size before the push is the index the new node gets, so this must come before push_back.
  byKey_.emplace(key, nodes_.size());
  nodes_.push_back(std::move(n));
  return true;
}

void DragTree::Reindex() {
  byKey_.clear();
  for (size_t i = 0; i < nodes_.size(); ++i) byKey_.emplace(nodes_[i].key, i);
}

bool DragTree::Remove(const std::string& key) {
  if (!Node(key)) return false;
  // The node and its descendants: a parent stands before its children, so one pass finds them all.
  std::vector<bool> gone(nodes_.size(), false);
  std::unordered_map<std::string, bool> removed{{key, true}};
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].key == key || removed.count(nodes_[i].parent)) {
      gone[i] = true;
      // Adding each removed key lets its own children match later in the pass: with A, B under A
      // and C under B, removing A takes B through A and then C through B.
      removed[nodes_[i].key] = true;
    }
  std::vector<DragTreeNode> kept;
  kept.reserve(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(nodes_[i]));
  nodes_ = std::move(kept);
  // The kept nodes have moved forward, so the old positions in byKey_ are wrong until this runs.
  Reindex();
  selection_.erase(std::remove_if(selection_.begin(), selection_.end(), [&](const std::string& k) { return removed.count(k) > 0; }),
                   selection_.end());
  if (removed.count(selected_)) selected_.clear();
  if (removed.count(editing_)) editing_.clear();
  if (removed.count(highlight_)) highlight_.clear();
  return true;
}

void DragTree::Expand(const std::string& key, bool on) {
  const auto it = byKey_.find(key);
  if (it != byKey_.end()) nodes_[it->second].expanded = on;
}

void DragTree::SetText(const std::string& key, const std::string& text) {
  const auto it = byKey_.find(key);
  if (it != byKey_.end()) nodes_[it->second].text = text;
}

const DragTreeNode* DragTree::Node(const std::string& key) const {
  const auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &nodes_[it->second];
}

std::vector<const DragTreeNode*> DragTree::Children(const std::string& key) const {
  std::vector<const DragTreeNode*> out;
  for (const DragTreeNode& n : nodes_)
    if (n.parent == key) out.push_back(&n);
  return out;
}

int DragTree::Level(const std::string& key) const {
  int level = 0;
  // Climbs from the node to its root and counts the nodes passed, so an unknown key never enters
  // the loop and gives 0.
  for (const DragTreeNode* n = Node(key); n; n = n->parent.empty() ? nullptr : Node(n->parent)) ++level;
  return level;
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
    // The last child is pushed first so that the first one is popped first: with children X and Y
    // the stack gets Y, X, and X comes out with its whole subtree before Y.
    for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) stack.emplace_back(depth, *c);
  };
  push("", 0);
  while (!stack.empty()) {
    // Taken as a copy, since the pop and the pushes below change the stack.
    const auto top = stack.back();
    stack.pop_back();
    out.push_back(top);
    push(top.second->key, top.first + 1);
  }
  return out;
}

bool DragTree::IsSelected(const std::string& key) const {
  return std::find(selection_.begin(), selection_.end(), key) != selection_.end();
}

void DragTree::Select(const std::string& key) {
  selection_.clear();
  selected_ = Node(key) ? key : std::string();
  if (!selected_.empty()) selection_.push_back(selected_);
  if (repaint) repaint();
}

void DragTree::ShowNode(const std::string& key) {
  if (!Node(key)) return;
  // Only the ancestors are expanded; the node itself keeps its state.
  for (const DragTreeNode* n = Node(key); n && !n->parent.empty(); n = Node(n->parent)) Expand(n->parent);
  toShow_ = key;
  if (repaint) repaint();
}

void DragTree::UserPress(const std::string& key, int button, int shift) {
  if (onPress) onPress(key);
  // Adding needs a node last pressed that still exists, so a Shift or Ctrl press with nothing
  // selected falls through to a plain press.
  const bool adding = multiSelect && (shift & (kShift | kCtrl)) && Node(key) && Node(selected_);
  pending_.clear();
  if (multiSelect && !adding && button == kLeft && selection_.size() > 1 && IsSelected(key)) {
    pending_ = key;
    selected_ = key;
  } else if (!adding) {
    selected_ = Node(key) ? key : std::string();
    selection_.clear();
    if (!selected_.empty()) selection_.push_back(selected_);
  } else if (shift & kCtrl) {
    // Ctrl toggles the node in the selection; either way it becomes the starting point of the next
    // Shift range.
    const auto at = std::find(selection_.begin(), selection_.end(), key);
    if (at == selection_.end()) selection_.push_back(key);
    else selection_.erase(at);
    selected_ = key;
  } else {
    // Shift: every node from the last pressed one to this one, in tree order.
    const auto order = InOrder();
    size_t from = order.size(), to = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
      if (order[i].second->key == selected_) from = i;
      if (order[i].second->key == key) to = i;
    }
    // Pressing above the last node gives a reversed range: in A, B, C, D with D last and B
    // pressed, 3 and 1 become 1 and 3, and B and C join D, which is not added twice.
    if (from > to) std::swap(from, to);
    for (size_t i = from; i <= to && i < order.size(); ++i)
      if (!IsSelected(order[i].second->key)) selection_.push_back(order[i].second->key);
    selected_ = key;
  }
  if (onMouseDown) onMouseDown(key, button, shift);
}

void DragTree::UserRelease() {
  // No drag began since the press, so the selection that was kept for one shrinks to the pressed
  // node.
  if (!pending_.empty()) Select(pending_);
  pending_.clear();
  if (onMouseUp) onMouseUp();
}

std::string DragTree::UserStartDrag() {
  // Once a drag starts, the later release must not reduce the selection to one node.
  pending_.clear();
  if (onStartDrag) onStartDrag(selected_);
  return selected_;
}

bool DragTree::UserDragOver(const std::string& key) {
  // Cleared first, so a refusal for whatever reason leaves no highlight behind and the result is
  // false.
  highlight_.clear();
  if (dropTarget && Node(key) && onDragOver && onDragOver(key)) highlight_ = key;
  return !highlight_.empty();
}

void DragTree::UserDrop(const std::string& payload, const std::string& key) {
  highlight_.clear();
  if (dropTarget && onDrop) onDrop(payload, Node(key) ? key : std::string());
  if (repaint) repaint();
}

void DragTree::StartLabelEdit(const std::string& key) {
  if (!Node(key)) return;
  editing_ = key;
  if (beginEdit) beginEdit(key);
}

void DragTree::EndLabelEdit(const std::string& text) {
  if (editing_.empty()) return;
  // The key is copied and editing_ cleared before the callbacks, so a handler may start another
  // edit without losing it here, and a second end of the same edit does nothing.
  const std::string key = editing_;
  editing_.clear();
  SetText(key, text);
  if (onLabelEdited) onLabelEdited(key, text);
  if (repaint) repaint();
}

}  // namespace brenlo::manager
