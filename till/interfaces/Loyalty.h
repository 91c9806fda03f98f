// The loyalty link as the consolidation uses it: the spend a staff card's allowance counts, where the
// loyalty log is written, and the staff usage table.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/base/OutputFolders.h"   // LoyaltyLogFolder
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/LoyaltyUsage.h"   // CYQLoyaltyUsage

class CTransaction;

// 0 for a void transaction; else the sum over the live lines that are not not-discountable, carry no
// promotion number, have no differ discount, are not offer lines and are not money received on an
// account: a repriced line's saved amount, else the amount of a line that is not a mix-and-match line.
int32_t LoyaltyEligibleSpend(const CTransaction& tran);
// False while "LoyUseFtp" is on; true for an empty path; otherwise true only for a path that begins
// with one backslash (not two), with "C:" or "D:", or with "/" (a folder of this machine, as the
// installation root is written here).
bool IsLocalLoyaltyPath(const std::string& path);
// The part of a sale that counts against a staff card's limits: the eligible spend under its other name.
inline int32_t StaffCreditAmount(const CTransaction& tran) { return LoyaltyEligibleSpend(tran); }
