// Hands out the control identifiers of the panel windows from one fixed range and takes them back.
#pragma once
#include "touch/KWTouchPlus.h"
#include <list>

class KWTOUCHPLUS_API CIDManager {
 public:
  struct IDBLK {
    int first;
    int last;   // inclusive
  };

  CIDManager() = default;
  CIDManager(int first, int count) { Create(first, count); }

  void Create(int first, int count);
  // First of count consecutive identifiers, or 0 when no free block holds that many.
  int Allocate(int count);
  void Release(int first, int count);

  const std::list<IDBLK>& Blocks() const { return blocks_; }

 private:
  std::list<IDBLK> blocks_;   // sorted by first; adjacent blocks merged on release
};
