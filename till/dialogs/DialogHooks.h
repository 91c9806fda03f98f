// What the dialogs need of the floors above them and of the till's Qt windows: each owner fills its
// entries in its Install(), called from till/main/. An empty entry gives the disabled answer (no
// width measured, no sale open, no refund mode, no right granted).
#pragma once
#include <cstdint>
#include <string>

#include "touch/KWTouchPlus.h"

class CTransaction;
struct CBookingBase;

struct DialogHooks {
  // Pixel width of the first length characters of text in the font (the till's Qt windows).
  int (*textWidth)(const KWTLogFont& font, const char* text, int length) = nullptr;
  // Trading: a sale is open on this till; a table is open; refund mode is on.
  bool (*tranIsOpen)() = nullptr;
  bool (*tableIsOpen)() = nullptr;
  bool (*refundMode)() = nullptr;
  // Trading: the server's authority level allows the function.
  bool (*serverFunctionLevelOk)(int server, int function) = nullptr;
  // Trading: the products changed (set after a product save).
  void (*productsChanged)() = nullptr;
  // Trading: the till's current transaction; the default analysis number of a new line.
  CTransaction* (*currentTran)() = nullptr;
  // Trading: a new current transaction begun (CreateTran); false when none could be. Empty: no sale is
  // made.
  bool (*createTran)() = nullptr;
  int (*defaultAnalysis)() = nullptr;
  // Trading: the product sold into the current sale as its key sells it (a sale opened when none is;
  // refusals shown): 0 sold, else the refusal's code. Empty: nothing is sold (-1).
  int (*sellPlu)(uint64_t plu) = nullptr;
  // Trading: the item display shown again after the dialog changed the sale's lines.
  void (*saleRefresh)() = nullptr;
  // Trading: a sale left without lines closed and let go, as an emptied sale is.
  void (*saleEndIfEmpty)() = nullptr;
  // Trading: the till's current price band (1 to 10); the sale type of the trading screen (2: PLU edit).
  int (*priceBand)() = nullptr;
  void (*saleTypeSet)(int type) = nullptr;
  // Canteen: a user identified by the canteen's manual entry (for the fingerprint administration's
  // enrolment, removal and backup): false when nobody was chosen. bioClass is the class the user's
  // templates are filed under.
  struct CanteenEntryUser {
    uint32_t id = 0;
    std::string surname, firstName;
    int type = 0;
    bool unnamed = false;   // the number is not a named user of the canteen system
    int bioClass = 0;
  };
  bool (*canteenManualUserEntry)(const char* title, bool alwaysConfirm, bool offerOffline, bool acceptUnnamedById,
                                 bool sixDigits, CanteenEntryUser* user) = nullptr;
  // Trading: a deposit sale for a booking started (the deposit dialog, then the trading screen), for the
  // customer given (0 none); true when started.
  bool (*newBookingDeposit)(int32_t booking, int customer) = nullptr;
  // Trading: the booking used at (use) or released from the open table sale; true when done. Empty: no
  // booking is used at a table.
  bool (*bookingUse)(CBookingBase& booking, bool use) = nullptr;
};

DialogHooks& DialogHooksGet();
