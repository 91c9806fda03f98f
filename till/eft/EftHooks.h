// What the card driver needs of the floors above it, filled by their Install(): the function rights
// and the authorising-server prompt of trading, the registry look-up of a table, the server's name,
// the till's automatic receipt.
#pragma once
#include "till/registry/RegistryEntry.h"

class CTransaction;

struct EftHooks {
  // The logged-on server may use till function `function` (asking for an authorised server when
  // not): non-zero when allowed.
  int (*authoriseFunction)(int function) = nullptr;
  // An authorising server for function index `index`: non-zero when one was given.
  int (*authorisingServer)(int index) = nullptr;
  // Trading's `FreeAuxTransaction`: frees the auxiliary copy of the current transaction.
  void (*freeAuxTransaction)() = nullptr;
  // The dialogs' on-screen keyboard: at most maxLength characters into out (maxLength + 1 bytes); 1 when
  // entered, 0 when cancelled. Without it the numeric pad takes the text.
  int (*keyboardEntry)(const char* prompt, char* out, int maxLength) = nullptr;
  // Trading's removal of the payment guide panel.
  void (*removePayGuide)() = nullptr;
  // The registry look-up of a table's entry (table, split or, for table 0, the bar number); the
  // registry's own when not set.
  bool (*findTable)(int table, int splitOrServer, brenlo::registry::yqtrx_def& out) = nullptr;
  // The payment-VAT settings' VAT credit rate index of payment method 1..50, -1 for none.
  int (*payVatCreditRate)(int method) = nullptr;
  // The payment screen's live transaction (the one a table opening has just loaded); null when none.
  CTransaction* (*currentTransaction)() = nullptr;
  // Trading's automatic receipt printing is on (the till's setting, switched by its key): a bill that a
  // driver's monitor settles away from the payment screen is then marked for its receipt. Any thread.
  int (*autoReceipt)() = nullptr;
  // Trading's `BarReceiptWanted`: a receipt is to be printed when the transaction closes. Any thread.
  int (*barReceiptWanted)(CTransaction& tran) = nullptr;
};

EftHooks& EftHooksGet();
