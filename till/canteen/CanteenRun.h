// The state of one run of second-generation canteen trading that its loop, its payment and its keys
// share: the options read when it starts, the receipt requests, the last sale paid, the sale as the
// last spend check kept it, and the item list's place beside the user panel.
#pragma once
#include <cstdint>

#include "till/canteen/CanteenTradingNew.h"
#include "till/registry/RegistryEntry.h"

class CTransaction;

// The canteen title of its boxes: "${N} Biometrics" in fingerprint mode, else "${N} Canteen".
const char* CanteenTitle();
// A user is identified for the sale.
bool CanteenIdentified();
// The sale holds a payment from the canteen account (payment type 6).
bool CanteenHasAccountPayment(CTransaction& sale);

struct CanteenRunOptions {
  bool allowUserChange = false;      // "ALLOWUSERCHANGE"
  bool ignoreIfAccountOpen = false;  // "IGNOREIFACCOUNTOPEN"
  bool purseMode = false;            // "PURSEMODE"
  bool scAutoRegister = false;       // "SC_AUTOREGISTER"
  bool serverLogon = false;          // "SERVERLOGON"
  int mfMode = 0;                    // "MFMODE": the card request 0 ID=, 1 MF=, 2 MF2=
  bool simulator = false;            // "CanteenSimulator" of the default section
};

struct CanteenRunState {
  CanteenRunOptions options;
  bool secondReceipt = false;    // sale 1's receipt printed twice after its payment ("Extended" 103)
  bool pendingReceipt = false;   // a receipt asked for before the sale opened
  uint32_t lastClosedTrn = 0;    // the last sale paid, for the receipt key
  int vatShift = 0;              // the identified user's VAT shift mode (3 or 0)
  // While an account payment runs, the receipt of the sale it settles waits for the update answer.
  bool holdReceipt = false;
  bool receiptHeld = false;
  int keptItems = -1;            // the sale's line count at the last spend check (-1 none)
  uint32_t keptTrn = 0;
};
CanteenRunState& CanteenRun();
// A scan or card while a user is identified identifies again only with ALLOWUSERCHANGE; refused, it
// says "Customer has already been entered" unless IGNOREIFACCOUNTOPEN.
bool CanteenMayIdentify();

// The registry's open entry of a canteen sale (table 1 or 2, any split); false when none.
bool CanteenTableEntry(int table, brenlo::registry::yqtrx_def& entry);
// An unpaid sale that holds the canteen's exit and logoff: a balance due, unless its header's
// ModeFlags bit 0 is set with a nonzero AccountTran (a sale booked to an account).
bool CanteenOpenOrder(const brenlo::registry::yqtrx_def& entry);
// The item list shortened to end where "CANTEENTRADE" begins, and its extents put back.
void CanteenItemListShorten();
void CanteenItemListRestore();
// The panel's labels for sale 1 without top-ups ("Acc Balance:", "Max Spend:" unless NOMAXSPEND), or
// every label, text and the picture emptied.
void CanteenPanelLabels(bool accountSale);
// The open sale as the user panel shows it.
CanteenSaleView CanteenCurrentSaleView();
// The sale as the spend check keeps it, and the step that went over the spend undone.
void CanteenSaleKeep();
void CanteenSaleUndo();
// A sale's receipt shown on the screen instead of printed.
void CanteenShowReceipt(CTransaction& sale);
