/*
 * Keeps the single stack of key lists for the trading screen, together with the list mode that
 * decides whether a list may stand on it twice. Selecting shows the new list and then hides the
 * one below it; popping hides the top and shows the one beneath only on request. The public stack
 * methods take KeyListLock, while PushLocked and PopLocked rely on their caller holding it.
 */
#include "till/trading/MenuLists.h"

#include "till/base/Settings.h"
#include "till/screen/CellUtil.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/KeyList.h"
#include "till/trading/ScreenSet.h"

int g_SelectionStartList = 0;

CKWOwnerLock& KeyListLock() {
  static CKWOwnerLock* lock = new CKWOwnerLock(42);
  return *lock;
}

namespace {

int g_ListMode = 0;

}  // namespace

CMenuLists& MenuLists() {
  static CMenuLists* stack = new CMenuLists;
  return *stack;
}

int GetListMode(int reread) {
  if (!reread) return g_ListMode;
  int beta = 0, mode = 0;
  IniGetInt(nullptr, "LISTMODE2BETA", &beta);
  IniGetInt(nullptr, "LISTMODE", &mode);
  // A nonzero LISTMODE wins over the beta switch: 1 with beta set gives 1, while 0 with beta set
  // gives 2.
  g_ListMode = mode ? mode : (beta ? 2 : 0);
  return g_ListMode;
}

void RefreshListStock() {
  CKWOwnerLocker hold(KeyListLock(), 1);
  CYQList2* top = MenuLists().GetCurrent();
  CYQList2* functions = CYQList2::Cached(ScreenSet().TradingFunctionList());
  // The function list may itself be the top; it is then dropped here so that its stock is not
  // collected twice.
  for (CYQList2* list : {top, functions == top ? nullptr : functions}) {
    if (!list || !list->IsShown()) continue;
    list->CollectStockCells();
    list->RefreshStock();
  }
}

CYQList2* CMenuLists::GetCurrent() {
  CKWOwnerLocker hold(KeyListLock(), 1);
  return count_ > 0 ? slots_[count_ - 1] : nullptr;
}

int CMenuLists::Count() {
  CKWOwnerLocker hold(KeyListLock(), 1);
  return count_;
}

CYQList2* CMenuLists::At(int index) {
  CKWOwnerLocker hold(KeyListLock(), 1);
  return index >= 0 && index < count_ ? slots_[index] : nullptr;
}

int CMenuLists::PushLocked(CYQList2* list, bool drawFirst) {
  if (g_ListMode) {
    for (int i = 0; i < count_; ++i)
      if (slots_[i]->ListNo() == list->ListNo()) {
        while (count_ > i) PopLocked(0);
        break;
      }
  }
  if (count_ >= 10) return 0;
  if (drawFirst) list->Display(-1);
  slots_[count_] = list;
  list->Show();
  list->MirrorNumPadInput();
  list->stackPosition = count_ + 1;
  // The same list object can be selected twice in list mode 0; the comparison keeps it from hiding
  // itself.
  if (count_ > 0 && slots_[count_ - 1] != list) slots_[count_ - 1]->Hide(1);
  ++count_;
  return 1;
}

int CMenuLists::Select(CYQList2* list) {
  if (!list) return 0;
  CKWOwnerLocker hold(KeyListLock(), 1);
  return PushLocked(list, false);
}

int CMenuLists::SelectByNo(int listNo) {
  CKWOwnerLocker hold(KeyListLock(), 1);
  // Unwinding comes before the test for a full stack, so a full stack can still return to a list
  // it holds. With lists 5, 8, 9 and 8 selected, 9 and 8 are popped and 8 is pushed again above 5.
  if (g_ListMode) {
    for (int i = 0; i < count_; ++i)
      if (slots_[i]->ListNo() == listNo) {
        while (count_ > i) PopLocked(0);
        break;
      }
  }
  if (count_ >= 10) return 0;
  CYQList2* list = CYQList2::Get(listNo, nullptr, 1);
  if (!list) return 0;
  return PushLocked(list, true);
}

void CMenuLists::PopLocked(int showNewTop) {
  if (count_ == 0) return;
  --count_;
  CYQList2* old = slots_[count_];
  slots_[count_] = nullptr;
  old->Hide(1);
  if (count_ > 0) {
    if (showNewTop) slots_[count_ - 1]->Show();
    slots_[count_ - 1]->MirrorNumPadInput();
  } else {
    // The last list is gone, so the number pad gets its panel back except in trading state 3.
    if (TradingState != 3) NumPad().ShowPanel(true);
    MirrorCellSet(nullptr, nullptr);
    g_SelectionStartList = 0;
  }
}

void CMenuLists::Back(int showNewTop) {
  CKWOwnerLocker hold(KeyListLock(), 1);
  PopLocked(showNewTop);
}

void CMenuLists::BackToTop() {
  CKWOwnerLocker hold(KeyListLock(), 1);
  while (count_ > 0) PopLocked(0);
}

void CMenuLists::FlipAll(int side) {
  CKWOwnerLocker hold(KeyListLock(), 1);
  for (int i = 0; i < count_; ++i) TouchApi().KWTPanFlip(slots_[i]->BasePanel().c_str(), side);
}
