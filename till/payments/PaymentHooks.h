// Work of the areas above the payments, and of areas not built yet, that the tender, the no-sale and
// the management menu call. Each owner fills its entries in its Install(), called from till/main/;
// an entry left empty is that service switched off: the caller logs once that it is not available
// and goes on as the switched-off service would (nothing opened, nothing posted, nothing shown).
#pragma once
#include <cstdint>

class CTransaction;
struct payment3_def;

struct PaymentHooks {
  // Trading (till/trading/).
  int (*doTrading)() = nullptr;                  // 1 when trading ran and ended, 0 when it was refused
  CTransaction* (*liveTransaction)() = nullptr;  // the transaction being paid; null when none
  int32_t (*gratuityEnter)() = nullptr;          // the gratuity typed for a gratuity method; 0 none
  int (*getPayVatCreditRate)(int method) = nullptr;   // VAT index of method 1..50, -1 none
  void (*removePayGuide)() = nullptr;
  void (*printerChooseClear)() = nullptr;
  int (*barReceiptWanted)() = nullptr;           // the operator asked for a receipt of this bar sale

  // Dialogs (till/dialogs/): a line of text typed on the keyboard; 1 when entered.
  int (*textEntry)(const char* title, char* out, int size) = nullptr;

  // Tender types that are paid through a terminal, an account or a link (card, room, deposit ...):
  // 1 when the payment was recorded by that service.
  int (*otherTypeTender)(CTransaction& tran, payment3_def& payment, int paymentType) = nullptr;

  // Drawers and displays (peripherals).
  void (*openDrawer)(int drawer) = nullptr;      // drawer from 0
  void (*openDrawerAndWait)(int drawer) = nullptr;
  void (*remoteDisplayUpdate)(int what, int how) = nullptr;
  void (*billboardRepaint)() = nullptr;
  void (*billboardDisplayLine)(int line, const char* text) = nullptr;

  // Loyalty, canteen and exports.
  void (*loyaltyWaitAfterLog)(CTransaction&) = nullptr;   // loyalty modes 2 and 4
  void (*loyaltyTranPostLog)(CTransaction&) = nullptr;    // other modes
  void (*brFinalise)(CTransaction&) = nullptr;            // loyalty mode 3
  void (*canteenPaymentStamp)(payment3_def&) = nullptr;
  int (*cashRspPostNoSale)(int server, int reason, const char* text) = nullptr;
  void (*noSaleXml)(int server, int drawer) = nullptr;
};

PaymentHooks& PaymentHooksGet();
