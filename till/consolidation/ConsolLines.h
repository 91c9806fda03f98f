// Line and transaction terms shared by the folds.
#pragma once
#include <cstdint>

#include "till/accounts/AccountItems.h"
#include "till/transaction/Transaction.h"

namespace brenlo::consolidation {
namespace {

// Gives the folds one way to ask what a line is, testing each bit in the flag word it belongs to:
// LineFlags, ItemFlags, PromoFlags or PluFlags. The same bit number in another word means
// something else.
constexpr uint16_t kHiddenLine = 1u << 8;            // LineFlags: not shown, not summed
constexpr uint16_t kReceivedOnAccount = kReceivedOnAccountMark;   // PluFlags
constexpr uint64_t kTopUpPlu = 100000000010200ull;

// A value and quantity summed over lines.
struct Sum {
  int32_t value = 0;
  double quantity = 0;
  void Add(int32_t v, double q) { value += v, quantity += q; }
};

inline bool IsOffer(const item5_def& it) { return (it.ItemFlags & itemflags::kOfferLine) != 0; }
inline bool IsMixMatch(const item5_def& it) { return (it.LineFlags & itemflags::kMixMatch) != 0; }
inline bool IsRefund(const item5_def& it) { return (it.LineFlags & itemflags::kRefund) != 0; }
inline bool IsHidden(const item5_def& it) { return (it.LineFlags & kHiddenLine) != 0; }
inline bool IsDeferred(const item5_def& it) { return (it.PromoFlags & itemflags::kDeferredPromo) != 0; }
inline bool NotDiscountable(const item5_def& it) { return (it.PluFlags & itemflags::kNotDiscountable) != 0; }
// A mix and match line carries its count in MMQty, so sums must take the quantity from here.
inline double LineQuantity(const item5_def& it) { return IsMixMatch(it) ? it.MMQty : it.Quantity; }
// Two bits of LineFlags read as a number from 0 to 3; both set give 3.
inline int PromoType(const item5_def& it) { return (it.LineFlags >> itemflags::kPromoTypeShift) & 3; }

}  // namespace
}  // namespace brenlo::consolidation
