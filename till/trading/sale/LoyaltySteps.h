// The loyalty card's steps in a sale: asked for at the subtotal, the scheme's subtotal promotions, and a
// promotion card's item promotion on each product sold.
#pragma once

class CTransaction;

// Forgets that the card was asked for (the key dispatcher's start).
void LoyaltyCardAskReset();
// With the till's option "LOYSUBTOTALPROMPT", loyalty in use ("Loyalty") and no card on the sale, the
// card asked for once: true when one went with the sale and the subtotal was queued again (0x105) to
// run with it.
bool LoyaltySubtotalCardAsk(CTransaction& tran);
// A card whose scheme gives subtotal promotions (kind 2: "Promotion"; kind 4: "Promotion" and then
// "Promotion2" to "Promotion4" up to the first 0) has them applied, the totals worked out again.
void LoyaltySubtotalPromotions(CTransaction& tran);
// A card of an item-promotion scheme (kind 1): its promotion on the product just sold when the product
// takes discounts (a customer card: "Discount"; a staff card: "DiscountStaff") or "PROMOAPPLYALL<n>" is
// set for it.
void LoyaltyItemPromotion(CTransaction& tran, bool discount, bool discountStaff);
