// The time-plan scheduler as the transaction uses it: the gates that each till's time plans operate.
// The scheduler's own evaluation of time plans fills these sets.
#pragma once
#include "till/transaction/GateSet.h"

class CScheduler {
 public:
  // A copy of the gate set of the till's scheduler (0 = this till).
  static CGateSet GetGateSet(int till);
  // Replaces the gate set of the till's scheduler (its update after evaluating the time plans).
  static void SetGateSet(int till, const CGateSet& gates);
};
