// The loyalty key of the trading screen on a card-server site ("LoyType" 3): a card keyed or swiped is
// enquired at the server and shown on the card screen; a loyalty card accepted goes with the sale and
// its bonuses apply, a gift card's value is taken into it, and a card already on the sale is shown
// again, where it can be taken off.
#pragma once

class CTransaction;
struct payment3_def;

// 1 when a card is (still) on the sale or its value was taken, 0 otherwise.
int LoyaltyCardEntry(int runMacro);
// The card on the sale now current asked about afresh, then its bonuses applied: at server logon and
// when a table's bill is opened. Nothing without a card, off a card-server site, or while the last
// connection to the server failed.
void CardServerSaleResumed();
// Takes the card and every line its bonuses made off the sale; free items get their price back.
void CardServerCardRemove(CTransaction& tran);
// The tender of a gift card (payment type 12) at the payment screen: the card swiped last, or one read
// afresh, shown, then the full or a part payment on it; 1 with the tender and card number filled.
int GiftCardTender(CTransaction& tran, payment3_def& payment, int paymentType);
