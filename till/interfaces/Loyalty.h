// The loyalty link as the consolidation uses it: the spend a staff card's allowance counts, where the
// loyalty log is written, and the allowance usage table.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/base/OutputFolders.h"   // LoyaltyLogFolder
#include "till/interfaces/LoyaltyHost.h"

class CTransaction;

// 0 for a void transaction; else the sum over the live lines that are not not-discountable, carry no
// promotion number, have no differ discount and are not offer lines: a repriced line's saved amount,
// else the amount of a line that is not a mix-and-match line.
int32_t LoyaltyEligibleSpend(const CTransaction& tran);
// False while "LoyUseFtp" is on; true for an empty path; otherwise true only for a path that begins
// with one backslash (not two), with "C:" or "D:", or with "/" (a folder of this machine, as the
// installation root is written here).
bool IsLocalLoyaltyPath(const std::string& path);

class CYQLoyaltyUsage {
 public:
  // Adds the amount to the member's usage rows of kinds 0, 1 and 2 for the periods that hold the time;
  // true when added. The usage table is not part of this till yet: nothing is added.
  bool AddUsage(const std::string& loyaltyId, uint32_t when, int32_t amount);
  // The credit row (usage type 10) of a card, its number without leading blanks and zeros: whether it
  // exists; set (added when missing) with the day's credit in hundredths and nothing used.
  bool FindCredit(const std::string& loyaltyId);
  bool SetCredit(const std::string& loyaltyId, std::time_t when, int32_t amount);
};
