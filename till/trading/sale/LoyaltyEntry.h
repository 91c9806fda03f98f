// The loyalty key of the trading screen on a card-server site ("LoyType" 3): a card keyed or swiped is
// enquired at the server and shown on the card screen; a loyalty card accepted goes with the sale and
// its bonuses apply, a gift card's value is taken into it, and a card already on the sale is shown
// again, where it can be taken off.
#pragma once

class CTransaction;
struct payment3_def;

// 1 when a card is (still) on the sale or its value was taken, 0 otherwise. On a till that keeps its own
// loyalty schemes ("LoyType" 0) the typed card is matched to one of them and goes with the sale with the
// scheme's benefits (an item or subtotal promotion, a price band, a key macro with runMacro).
int LoyaltyCardEntry(int runMacro);
// A swiped card (2400) taken as a loyalty card of the till's own schemes when "LoyaltySwipeEnable" is
// on and it fits one of them; 1 when it went with the sale, 0 when it is not a loyalty card.
int LoyaltySwipe();
// The Card Info key (334): with the till's own schemes the "LOY_NONE" text; other kinds of loyalty have
// no card information here yet. 1.
int LoyaltyInfoCommand();
// Whether a sale's loyalty card lets the payment method pay it (its scheme's permissions); a refusal
// says "Payment method not allowed with Loyalty".
bool LoyaltyPaymentAllowed(const CTransaction& tran, int paymentMethod);
// The card on the sale now current asked about afresh, then its bonuses applied: at server logon and
// when a table's bill is opened. Nothing without a card, off a card-server site, or while the last
// connection to the server failed.
void CardServerSaleResumed();
// Takes the card and every line its bonuses made off the sale; free items get their price back.
void CardServerCardRemove(CTransaction& tran);
// The tender of a gift card (payment type 12) at the payment screen: the card swiped last, or one read
// afresh, shown, then the full or a part payment on it; 1 with the tender and card number filled.
int GiftCardTender(CTransaction& tran, payment3_def& payment, int paymentType);
