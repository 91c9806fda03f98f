// What the till's payment and sale code asks of the canteen: the canteen user stamped on each payment,
// and the sale read as the canteen's purse split and top-ups see it.
#pragma once
#include <cstdint>
#include <vector>

#include "till/canteen/CanteenTradingNew.h"

class CTransaction;
struct payment3_def;

// Items of type 30 top up the user's account.
inline constexpr int16_t kCanteenRevaluationType = 30;

// The price of a product sold without one (a given price confirmed, or one typed; an unpriced item's
// typed price is taken as it stands); -1 when cancelled.
int32_t CanteenPriceEntry(int32_t price, const char* description);
// The payment's canteen user field (AccountID) takes the identified user's CardId; nothing without one.
void CanteenPaymentStamp(payment3_def& payment);
// The value of the sale's top-ups that are not voided.
int32_t CanteenRevaluationTotal(const CTransaction& sale);
// The sale's items as the department totals take them.
std::vector<CanteenSaleLine> CanteenSaleLines(const CTransaction& sale);
