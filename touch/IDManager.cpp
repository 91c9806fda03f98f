#include "touch/IDManager.h"

void CIDManager::Create(int first, int count) {
  blocks_.clear();
  if (count > 0) blocks_.push_back(IDBLK{first, first + count - 1});
}

int CIDManager::Allocate(int count) {
  for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
    if (it->last - it->first + 1 < count) continue;
    int result = it->first;
    it->first += count;
    if (it->first > it->last) blocks_.erase(it);
    return result;
  }
  return 0;
}

void CIDManager::Release(int first, int count) {
  if (count <= 0) return;
  IDBLK block{first, first + count - 1};
  auto pos = blocks_.begin();
  while (pos != blocks_.end() && pos->first <= first) ++pos;
  blocks_.insert(pos, block);
  auto current = blocks_.begin();
  for (auto next = std::next(current); next != blocks_.end();) {
    if (current->last == next->first - 1) {
      current->last = next->last;
      next = blocks_.erase(next);
    } else {
      current = next++;
    }
  }
}
