// Transaction-number diagnostics (master only): for every till of the site, whether its next
// transaction number falls at or below numbers the transaction history already holds, printed; and
// the repair, by deleting the colliding history or by moving the till's next number past it.
#pragma once
#include <cstdint>

namespace brenlo::spooler {
struct SpoolJob;
}

class CDiagnostics {
 public:
  // The choice list; returns the cancel (0) or "Exit" (2).
  int Menu();
  // 0 when this till is not the master or no printer opens, else 1.
  int TrnnoCheck();
  // 1 when the till could be examined, 0 for missing or invalid data.
  int TrnnoCheckTill(brenlo::spooler::SpoolJob* file, int till);
  int TrnnoCleanHistory(int till);
  int TrnnoRepairTrnno(int till);

  bool Problem(int till) const { return till >= 1 && till <= 255 && problem_[till]; }

 private:
  bool problem_[256] = {};
};
