// The loyalty and gift-card server link: the bonuses that a customer's card earns on the lines of a
// sale. The link is not built on this till yet: no bonus matches a line, and asking says once in the
// log that it is not available.
#pragma once

class CTransaction;
struct item5_def;

class CBR_Control {
 public:
  // The card bonus that the line matches, applied to the sale; 0 when none matches.
  static int FindItemBonus(CTransaction& tran, const item5_def& item);
  // True while the link to the card server is switched on (never yet).
  static bool Enabled();
  // Applies the card's bonuses found for the sale's lines again; nonzero when the sale changed.
  static int ApplyBonuses(CTransaction& tran);
};
