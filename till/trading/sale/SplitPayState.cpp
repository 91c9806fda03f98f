#include "till/trading/sale/SplitPayState.h"

#include <atomic>

namespace {

std::atomic<int> g_State{kSplitNone};
std::atomic<int> g_Table{0};

}  // namespace

int SplitPayStateGet() { return g_State.load(); }

void SplitPayStateSet(int state, int table) {
  g_Table = state == kSplitNone ? 0 : table;
  g_State = state;
}

int SplitPayTable() { return g_Table.load(); }

int SplitPayTakeFinished() {
  int expected = kSplitFinished;
  if (!g_State.compare_exchange_strong(expected, kSplitNone)) return 0;
  return g_Table.exchange(0);
}
