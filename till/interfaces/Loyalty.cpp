/*
 * Adds up the part of a sale that counts for loyalty and staff limits, and tells whether a log
 * path lies on this machine.
 */
#include "till/interfaces/Loyalty.h"

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/Transaction.h"

int32_t LoyaltyEligibleSpend(const CTransaction& tran) {
  if (tran.head.StateFlags & trnflags::kVoid) return 0;
  int32_t spend = 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (IsVoid(it) || (it.PluFlags & itemflags::kNotDiscountable) || it.Promotion != 0 || DifferKind(it) != 0 ||
        (it.ItemFlags & itemflags::kOfferLine) || (it.PluFlags & itemflags::kReceivedOnAccount))
      continue;   // money received on an account is no purchase
    // The repriced test comes first, since such a line counts its saved amount: a plain line of
    // 500, an unrepriced mix-and-match line of 300 and a repriced line with 120 saved give 620.
    if (it.PluFlags & itemflags::kMMRepriced)
      spend += it.MMSavedAmount;
    else if (!(it.LineFlags & itemflags::kMixMatch))
      spend += it.Amount;
  }
  return spend;
}

namespace {
bool LoyaltyOverFtp() { return CfgSysInt("LoyUseFtp") != 0; }
}  // namespace

bool IsLocalLoyaltyPath(const std::string& path) {
  if (LoyaltyOverFtp()) return false;
  if (path.empty()) return true;
  // The installation root on this machine ("/..."), as the folder below it is written here.
  if (path[0] == '/') return true;
  if (path[0] == '\\') return path.size() < 2 || path[1] != '\\';
  if (path.size() >= 2 && path[1] == ':') {
    // Clearing bit 0x20 turns a small letter into its capital, so "c:" and "C:" both match.
    const char drive = static_cast<char>(path[0] & ~0x20);
    return drive == 'C' || drive == 'D';
  }
  return false;
}
