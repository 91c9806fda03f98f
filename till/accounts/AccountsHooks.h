// The calls of till/accounts/ into the areas above it: the table states of the tables service and the
// customer screens of the dialogs. Each owner fills its entries in its Install(), called from
// till/main/. An empty entry is that service not built or switched off; the caller says so once in the
// log and goes on as the entry's comment tells.
#pragma once
#include <cstdint>

struct customer_def;

namespace brenlo::accounts {

struct AccountsHooks {
  // The table-state records (52 bytes each) changed after `since` (-1: all), oldest first, as many as
  // fit in `bytes`; `more` set when further records remain. The record count, or -1 / -2 when the
  // states could not be had. Empty: no table holds a customer.
  int (*fetchStates)(int since, void* buffer, int bytes, bool* more) = nullptr;
  // The customer screens (dialogs): the maintenance screen in its mode for a customer (0 a new one),
  // a customer chosen (0 none), a customer shown, the customer menu of the trading screen.
  int (*customerDialog)(int mode, int customer) = nullptr;
  int (*customerPick)() = nullptr;
  void (*customerView)(int customer) = nullptr;
  int (*customerMenu)() = nullptr;
};

AccountsHooks& AccountsHooksGet();

}  // namespace brenlo::accounts
