// Tabs offered or withheld by key.
#include "manager/shell/core/KeyedTabs.h"

namespace brenlo::manager {

// Keeps tabs in the order they were added and finds them by exact key or caption; Offer switches a
// tab, and Shown picks a tab that may be displayed.
void KeyedTabs::Add(const std::string& caption, const std::string& key) { tabs_.push_back({caption, key, true}); }

int KeyedTabs::IndexOf(const std::string& keyOrCaption) const {
  // Keys are searched through before captions, so a caption equal to another tab's key does not
  // hide that key.
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (!tabs_[i].key.empty() && tabs_[i].key == keyOrCaption) return static_cast<int>(i);
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].caption == keyOrCaption) return static_cast<int>(i);
  return -1;
}

void KeyedTabs::Offer(const std::string& key, bool on) {
  const int i = IndexOf(key);
  if (i >= 0) tabs_[static_cast<size_t>(i)].offered = on;
}

bool KeyedTabs::Offered(int index) const {
  return index >= 0 && index < Count() && tabs_[static_cast<size_t>(index)].offered;
}

const std::string& KeyedTabs::Key(int index) const {
  // Static, so the returned reference stays valid for an index out of range.
  static const std::string none;
  return index >= 0 && index < Count() ? tabs_[static_cast<size_t>(index)].key : none;
}

std::vector<std::string> KeyedTabs::Captions() const {
  std::vector<std::string> out;
  for (const Tab& t : tabs_) out.push_back(t.caption);
  return out;
}

int KeyedTabs::Shown(int wanted) const {
  // With tab 0 withheld and tab 1 offered, Shown(0) gives 1.
  if (Offered(wanted)) return wanted;
  for (int i = 0; i < Count(); ++i)
    if (Offered(i)) return i;
  return 0;
}

}  // namespace brenlo::manager
