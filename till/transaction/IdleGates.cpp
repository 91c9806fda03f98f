/*
 * Keeps one gate set for the time between transactions and steers a hand-operated gate into the
 * open transaction's set or, without one, into this set.
 */
#include "till/transaction/IdleGates.h"

#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

CGateSet& IdleGateSet() {
  static CGateSet idle;
  return idle;
}

void IdleGatesReset() {
  IdleGateSet().Clear();
  IdleGateSet().Merge(CScheduler::GetGateSet(0));
}

int OperateGateByHand(int number, CTransaction* openTran) {
  if (CGateSet::DefaultState(number) < 0) return 0;
  CGateSet& set = openTran ? openTran->Gates() : IdleGateSet();
  set.Operate(number);
  return 1;
}
