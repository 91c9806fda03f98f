// The stack of at most 10 key lists shown on the trading screen: a link pushes, back pops, and the
// top is the current list.
#pragma once
#include "platform/lock/KWOwnerLock.h"

class CYQList2;

class CMenuLists {
 public:
  CMenuLists() = default;
  virtual ~CMenuLists() = default;

  CYQList2* GetCurrent();
  int Select(CYQList2* list);      // 1, or 0 when the stack is full
  int SelectByNo(int listNo);      // 1, or 0 when full or the list cannot be loaded
  void Back(int showNewTop);
  void FlipAll(int side);
  // Pops every list (till start and leaving trading).
  void BackToTop();
  int Count();
  CYQList2* At(int index);

 private:
  int PushLocked(CYQList2* list, bool drawFirst);
  void PopLocked(int showNewTop);
  CYQList2* slots_[10] = {};
  int count_ = 0;
};

CMenuLists& MenuLists();
// The owner-tracked lock that guards the trading screen's key lists: the list stack's operations take
// it, and so does whatever changes a key of the trading screen from another thread.
CKWOwnerLock& KeyListLock();
// 0, 2 with "LISTMODE2BETA", or a nonzero "LISTMODE"; reread 0 gives the mode read last.
int GetListMode(int reread);
// The list that started a chain of selections (product selection clears it with the stack).
extern int g_SelectionStartList;
