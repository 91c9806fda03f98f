// The tabs of a form offered or withheld by key: a withheld tab is hidden with its controls and cannot
// be chosen; the others keep their order. The form's tab captions come from here.
#pragma once
#include <string>
#include <vector>

namespace brenlo::manager {

class KeyedTabs {
 public:
  struct Tab {
    std::string caption, key;
    bool offered = true;
  };
  // A tab at the end (a key of "" is found by its caption).
  void Add(const std::string& caption, const std::string& key = {});
  // The tab of a key, else of a caption; -1 when none.
  int IndexOf(const std::string& keyOrCaption) const;
  // Offers or withholds a tab; an unknown key changes nothing.
  void Offer(const std::string& key, bool on);
  bool Offered(int index) const;
  bool Offered(const std::string& key) const { return Offered(IndexOf(key)); }
  const std::string& Key(int index) const;
  int Count() const { return static_cast<int>(tabs_.size()); }
  std::vector<std::string> Captions() const;
  // A withheld tab cannot be the shown one: the first offered tab stands in for it (0 when none).
  int Shown(int wanted) const;

 private:
  std::vector<Tab> tabs_;
};

}  // namespace brenlo::manager
