// The loyalty key of the trading screen on a card-server site ("LoyType" 3): a card keyed or swiped is
// enquired at the server and shown on the card screen; a loyalty card accepted goes with the sale and
// its bonuses apply, a gift card's value is taken into it, and a card already on the sale is shown
// again, where it can be taken off.
#pragma once

class CTransaction;
struct memberblk_def;
struct payment3_def;

// 1 when a card is (still) on the sale or its value was taken, 0 otherwise. On a till that keeps its own
// loyalty schemes ("LoyType" 0) or asks an outside host (1, 2) the typed card, or one read now, is
// matched to one of the schemes (and asked at the host) and goes with the sale, or is held for the next
// one, with the scheme's benefits (an item or subtotal promotion, a price band, a key macro with
// runMacro).
int LoyaltyCardEntry(int runMacro);
// A swiped card (2400) taken as a loyalty card when "LoyaltySwipeEnable" is on and it fits one of the
// till's schemes (asked at the host with "LoyType" 1 and 2); 1 when it went with the sale (or is held
// for the next one), 0 when it is not a loyalty card. With the membership check-in ("LoyType" 4) the
// check-in dialog opens on the card's account, as the Loyalty key opens it (1).
int LoyaltySwipe();
// A smart card on the reader (15616): its number ("%u" of the identifier) taken as the loyalty key takes
// a card; with the card server ("LoyType" 3) its number there is enquired; with the membership check-in
// ("LoyType" 4) the check-in dialog opens on it.
int LoyaltySmartCard();
// " %s " of the text "LoyaltyCardPrompt" asked three lines down; Yes runs the loyalty key. 1 when a
// card went with the sale.
int LoyaltyCardPrompt();
// The card read at the prompt "LOY_CARDPROMPT" ("Swipe card or enter number"): swiped, on the smart-card
// reader, or typed ("LOYMANPREFIX" before it, function 300's authorisation with "LOYMANUALWITHAUTH"),
// checked against the schemes into the pending card. 0 read, 1 cancelled, 3 loyalty not in use, 5
// nothing entered, 6 typing not authorised, 7 a smart card only the host could name.
int LoyaltyCardRead();
// The card text checked against the till's schemes into the pending card (manual: a typed number, whose
// scheme may ask its check digit); a refusal shown.
bool LoyaltyCardCheck(const char* text, bool manual);
// The card held for the next sale (read while no sale was open) and whether one is held.
memberblk_def& LoyaltyPendingCard();
bool LoyaltyCardPending();
// The held card into the sale (its member part; the card server's part stays): CreateTran runs it for the
// sale it opens.
void LoyaltyPendingApply(CTransaction& tran);
void LoyaltyCardApply();
// The Card Info key (334): with the till's own schemes the "LOY_NONE" text; with an outside host the
// card (read when none is entered) asked about and shown on its panel, "Print" printing its slip. 1.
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
