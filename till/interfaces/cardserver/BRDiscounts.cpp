// The card's sale-wide discounts: its discount percentage (promotion 99) and its promotion codes, both
// added as subtotal promotions and marked so that they can be taken out and added again.
#include <cmath>

#include "db/records/SalesRuleRecords.h"
#include "till/base/Log.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/transaction/Transaction.h"

namespace {

// Takes out every line that carries `mark` (the list closes up, so the same place is looked at again).
void RemoveMarked(CTransaction& tran, uint16_t mark) {
  for (int i = 0; i < tran.ItemCount();)
    if (tran.GetItem(i)->CardLineMarks & mark) tran.RemoveItem(i);
    else ++i;
}

// A subtotal promotion of the card; the new line gets `mark`.
bool AddMarkedSubtotalPromo(CTransaction& tran, int promo, int32_t value, uint16_t mark) {
  if (!tran.AddPromoSigned(1, promo, value)) return false;
  tran.GetLastItem()->CardLineMarks |= mark;
  return true;
}

}  // namespace

int CBR_Control::DiscountPercentDo(CTransaction& tran) { return Current().DiscountPercent(tran); }

int CBR_Control::DiscountPromoDo(CTransaction& tran) { return Current().DiscountPromo(tran); }

int CBR_Control::DiscountPercent(CTransaction& tran) {
  RemoveMarked(tran, kBRDiscountMark);
  if (!(flags & kLoaded)) return 0;
  if (card.discountPercent > 0.0001) {
    // Hundredths of a percent, turned exactly: 12.5 % is 1250.
    const int32_t rate = static_cast<int32_t>(std::llround(card.discountPercent * 100));
    if (!AddMarkedSubtotalPromo(tran, 99, rate, kBRDiscountMark))
      LogPrintf("CBR_Control::DiscountPercentDo: promotion 99 not added (%d)", tran.LastError);
  }
  return 1;
}

int CBR_Control::DiscountPromo(CTransaction& tran) {
  RemoveMarked(tran, kBRPromoCodeMark);
  if (!(flags & kLoaded)) return 0;
  for (int32_t code : card.promoCodes) {
    if (code == 0) break;
    CPromo promo;
    if (!promo.Equ(code)) {
      LogPrintf("CBR_Control::DiscountPromoDo: Promo %d not found", static_cast<int>(code));
      continue;
    }
    if (!AddMarkedSubtotalPromo(tran, code, 0, kBRPromoCodeMark))
      LogPrintf("CBR_Control::DiscountPromoDo: promotion %d not added (%d)", static_cast<int>(code), tran.LastError);
  }
  return 1;
}
