// The per-till settings that opening, ringing, paying and closing a sale read. They are read once, on
// first use (start-up may load them earlier); a reload takes a changed settings file.
#pragma once

struct TranSettings {
  bool price0UseDefault = false;     // PRICE_0_USEDEFAULT: an unpriced band takes the default band's price
  bool subtotDiscountLimit = false;  // SUBTOTDISCOUNTLIMIT: no subtotal discount below a total of 0
  int promoMode = 0;                 // PROMOMODE: 4 = subtotal promotions under the 2017/2018 rules
  // PROMORULES2017 and PROMORULES2018: the master's rules level, read from this till's file (the master
  // and its tills share one configuration); either selects the 2017/2018 rules.
  int promoRules2017 = 0;
  int promoRules2018 = 0;
  bool subtotDiscountLimit4 = false; // SUBTOTDISCOUNTLIMIT under those rules: on by default with 2018
  int discCalculMode = 0;            // PROMOCALCBYITEM...: bit 0 discounts, bit 1 surcharges by item
  bool tableStatusPre2018 = false;   // TABLESTATUSADJUSTMODEPRE2018
  bool overTenderOldMode = false;    // OVERTENDEROLDMODE
  bool saveOnAuth = true;            // SAVEONAUTH
  bool tradingDateAtFinal = false;   // TRADINGDATEMODE 1
  bool loyReceiptCopy = false;       // LOYRCTCOPY
  bool wifiCodes = false;            // WIFICODE_MGR_ENABLE
  bool historyOff = false;           // THOFFTEST 1
  int xmlTransferLevel = 0;          // XMLTRANSFERLEVEL: above 0 the update records carry descriptions
  bool discountOnMMAlways = true;    // ALLOW_DISCOUNT_ON_MM_ALWAYS: offer-discounted lines take % too
};

const TranSettings& TranSettingsGet();
void TranSettingsLoad();
