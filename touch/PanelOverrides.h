// Panel style overrides: a background colour for a whole panel or for the cells of one name, and a
// changed inset and position for a group of cells, kept apart from the definition file in the
// overrides file ("DATA\Overrides.KVR": lines of a key, a blank and an override text).
#pragma once
#include "touch/KWTouchPlus.h"
#include <string>
#include <unordered_map>

class CKWPanelEx;

class KWTOUCHPLUS_API CPanelOverrides {
 public:
  CPanelOverrides() : map_(59) {}

  // Reads the overrides file (an on-disk path). False, keeping the overrides loaded before, when
  // it cannot be read.
  bool Load(const std::string& path);
  // Applies the override of one key to a built panel: a panel name, or panel name, full stop, cell
  // name and optionally a colon and the cell's number within its group. 0 when the key has no
  // override, else 1.
  int Apply(const std::string& key, CKWPanelEx& panel) const;

  const std::string* Find(const std::string& key) const;
  size_t Size() const { return map_.size(); }

 private:
  std::unordered_map<std::string, std::string> map_;
};
