// The loyalty points payment of the payment screen (payment type 6 on a till that is not a canteen).
#pragma once
#include <cstdint>

class CTransaction;
struct payment3_def;

// The points payment of the sale's card: 0 with `amount` to pay (hundredths; 0 the full payment), or a
// refusal: 10 no outside host ("LoyType" 0), 11 loyalty not configured, 20 points already paid, 30 no
// card, 40 another kind of loyalty, 45 a card the host refuses, 50 the host's error, 60 cancelled, a
// negative panel error.
int LoyaltyPayment(CTransaction& tran, int32_t& amount);
// The card server's cashless payment ("LoyType" 3): 0 paid, 11 not configured, 30 no card, 32 the card's
// enquiry failed, 33 the payment refused.
int LoyaltyCashlessPay(CTransaction& tran, payment3_def& payment);
// The payment type's tender entry: 1 with the tender's amount set (the part payment chosen), 0 refused.
int LoyaltyPointsTender(CTransaction& tran, payment3_def& payment, int paymentType);
