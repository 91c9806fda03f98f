// The time-plan scheduler as the transaction uses it: the gates that each till's time plans operate.
// The scheduler's own evaluation of time plans fills these sets.
#pragma once
#include <cstdint>
#include <vector>

#include "till/transaction/GateSet.h"

class CScheduler {
 public:
  // A copy of the gate set of the till's scheduler (0 = this till).
  static CGateSet GetGateSet(int till);
  // Replaces the gate set of the till's scheduler (its update after evaluating the time plans).
  static void SetGateSet(int till, const CGateSet& gates);

  // The till's current price band 1..10 (1 until the time plans set another).
  static int GetPriceBand(int till);
  static void SetPriceBand(int till, int band);
  // The time plan in force for new lines (0 none) and its active entry (0 none).
  static int CurrentTimePlan(int till, int* entry);
  static void SetCurrentTimePlan(int till, int plan, int entry);
  // Whether promotion p may be used now: by the given promotion time-plan list when there is one, else
  // by the scheduler's own evaluation. Every promotion is permitted until the time plans restrict it.
  static bool IsPromoPermitted(int till, int p, const std::vector<int32_t>* plans);
  static void SetPromoPermitted(int till, int p, bool permitted);
  // Active time-plan ids of promotions and of mix-and-match offers.
  static std::vector<int32_t> GetPromoList(int till);
  static std::vector<int32_t> GetMMList(int till);
  static void SetActivePlans(int till, const std::vector<int32_t>& promo, const std::vector<int32_t>& mm);
  // Forgets every till's state (start of trading and tests).
  static void ResetAll();
};
