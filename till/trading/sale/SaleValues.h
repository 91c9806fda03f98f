// The trading values that the trading commands set before a product is touched and that the product
// sale reads and moves on: refund and VIP modes, wastage, the condiment chain, the one-shot price band,
// the analysis and VAT shifts, the confirm-price and force-price-entry flags and the seat. The sale
// quantity is the dispatcher's g_TradingQuantity.
#pragma once
#include <cstdint>

struct SaleValues {
  int refundMode = 0;          // 0 off, 1 next sale and its follow-ons, 2 that sale made, other: every sale
  int refundServer = 0;
  int vipMode = 0;             // 0 off, 1 one sale, 2 used once, 3 lasting
  int vipServer = 0;
  bool vipReasonPending = false;
  bool preOrderMode = false;
  bool condimentChain = false;
  bool condimentPricedSold = false;
  int oneShotBand = 0;         // 1-based, 0 none
  int analysisShift = 0;       // category + 1, 0 none
  bool confirmPrice = false;
  bool forcePriceEntry = false;
  int vatShiftMode = 0;        // 1 the next sale only, other non-zero until switched off
  int vatShiftOffset = 0;
  bool wholeOrderVatShift = false;
  int seat = 0;
  int deptWarned = 0;          // the department last warned about in this transaction
  int tillCovers = 0;          // the till's covers when no transaction is open
  bool dayEnded = false;       // end of day done and trading not allowed again
  bool pluShift = false;       // the till's PLU shift while no transaction is open
  bool soldOutMode = false;    // the next product key marks the product sold out
};

SaleValues& SaleValuesGet();
// Back to the values of a freshly started till (log-off and tests).
void SaleValuesReset();
