// The trading of the canteen kinds of till, which the canteen fills in from above the trading floor.
// An entry left empty: that kind of till trades as an ordinary one (logged once).
#pragma once
#include <cstdint>

class CTransaction;

struct TradingHooks {
  void (*canteenTrading)() = nullptr;      // trading kind 1
  void (*canteenTradingNew)() = nullptr;   // trading kind 2
  void (*canteenStart)() = nullptr;        // the canteen link's start with the till's services
  void (*canteenStop)() = nullptr;         // and its end at the close-down
  // The canteen user's allergens in a product about to be sold: 0 refuses it.
  int (*canteenAllergenCheck)(CTransaction& sale, uint64_t plu) = nullptr;
  // The price entry of a product without price on a second-generation canteen till: -1 cancelled.
  int32_t (*canteenPriceEntry)(int32_t price, const char* description) = nullptr;
};
TradingHooks& TradingHooksGet();
