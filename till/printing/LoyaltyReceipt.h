// The loyalty section of a receipt: the points of the sale, the network section's loyalty text, the card
// number and, when the host sent the member's details, the address lines, the balance and the redemption
// value. The site's system text "LOY_RCT" gives the formats, one a line: the points line (the points and
// "spent", "awarded" or "used"), the card number line (the number and the holder's name), the balance
// line and the line of the balance before the sale.
#pragma once
#include <cstdint>

#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace brenlo::printing {

// Whether the sale carries a loyalty card: accepted, with a number.
bool LoyaltyCardOnSale(const CTransaction& tran);
// The points lines and the card number line of the sale's card, for a sale whose total (subtotal and
// promotions, in pence) is `total`; the number of lines written.
int LoyaltyCardLines(const CTransaction& tran, int32_t total, spooler::SpoolJob* job);
// The member's lines that follow the card number (the address, the balance and the redemption value,
// when the host sent the member's details) and the empty line that ends the section; the lines written.
int LoyaltyMemberLines(const CTransaction& tran, spooler::SpoolJob* job);
// The receipt's estimate of the section's lines (0 without a card).
int LoyaltyReceiptLineCount(const CTransaction& tran);

}  // namespace brenlo::printing
