// What the till's payment and sale code asks of the canteen: the canteen user stamped on each payment,
// and the sale read as the canteen's purse split and top-ups see it.
#pragma once
#include <cstdint>
#include <vector>

#include "till/canteen/CanteenTradingNew.h"

class CTransaction;
struct memberblk_def;
struct payment3_def;

// Items of type 30 top up the user's account.
inline constexpr int16_t kCanteenRevaluationType = 30;

// The price of a product sold without one (a given price confirmed, or one typed; an unpriced item's
// typed price is taken as it stands); -1 when cancelled.
int32_t CanteenPriceEntry(int32_t price, const char* description);
// The end of a canteen payment screen of either generation, after its pay display has shown the sale:
// the payment copy freed; the state it left for, logged off (the server logged off) or back to the
// sale with the sale discarded; the sale's table forgotten unless it goes back to trading on it; the
// entry and the prompt cleared.
void CanteenPaymentScreenEnd(CTransaction& sale);
// The payment's canteen user field (AccountID) takes the identified user's CardId; nothing without one.
void CanteenPaymentStamp(payment3_def& payment);
// The value of the sale's top-ups that are not voided.
int32_t CanteenRevaluationTotal(const CTransaction& sale);
// The sale's items as the department totals take them.
std::vector<CanteenSaleLine> CanteenSaleLines(const CTransaction& sale);
// The payment entry of payment type 6: the canteen account on a canteen till of either generation, the
// loyalty points payment on a till that is not a canteen, else refused as a type the till does not take.
int CanteenAccountTender(CTransaction& sale, payment3_def& payment, int type);
// The sale's member record of a canteen user: "%06u" of Id, CardId, AvailSpend, four name lines and
// the bits member present, off-line user (0x40) and off-line default user (0x80); without a user only
// the present bit is cleared.
void CanteenMemberRecord(const CCanteenUserRec& user, memberblk_def& member);
