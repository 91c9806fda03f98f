// The calls of till/accounts/ into the areas above it: the table states of the tables service, the
// customer screens of the dialogs and the bill printing. Each owner fills its entries in its Install(), called from
// till/main/. An empty entry is that service not built or switched off; the caller says so once in the
// log and goes on as the entry's comment tells.
#pragma once
#include <cstdint>

struct customer_def;
class CTransaction;
namespace brenlo::spooler {
struct SpoolJob;
}

namespace brenlo::accounts {

struct AccountsHooks {
  // The table-state records (52 bytes each) changed after `since` (-1: all), oldest first, as many as
  // fit in `bytes`; `more` set when further records remain. The record count, or -1 / -2 when the
  // states could not be had. Empty: no table holds a customer.
  int (*fetchStates)(int since, void* buffer, int bytes, bool* more) = nullptr;
  // The customer screens (dialogs): the maintenance screen in its mode for a customer (0 a new one),
  // a customer chosen (0 none), a customer shown.
  int (*customerDialog)(int mode, int customer) = nullptr;
  int (*customerPick)() = nullptr;
  void (*customerView)(int customer) = nullptr;
  // The room's statement screen in a mode (1 bill and pay, 2 transfer): the event the operator chose to
  // pay or transfer, 0 none. Empty: no room bill or transfer is begun.
  int32_t (*roomStatement)(int32_t room, int mode) = nullptr;
  // The printing of the account bills: the bill's head (options as the bill body takes them) and foot of
  // a till, and the item lines of a charged sale. Empty: the bill goes without them.
  void (*printBillHeader)(brenlo::spooler::SpoolJob* job, int till, int options) = nullptr;
  void (*printBillFooter)(brenlo::spooler::SpoolJob* job, int till) = nullptr;
  void (*printSaleLines)(brenlo::spooler::SpoolJob* job, CTransaction& sale) = nullptr;
  // A closed sale by its number into `sale` (the history's copy): 0, else the error. Empty: no sale
  // can be read.
  int (*loadSale)(uint32_t trnno, CTransaction& sale) = nullptr;
  // The room charge: a server with the right to a till function (non-zero granted; empty: refused), and
  // the bill of a sale printed into a job (empty: the voucher goes without it).
  int (*authorise)(int function) = nullptr;
  void (*printBillTo)(brenlo::spooler::SpoolJob* job, CTransaction& sale) = nullptr;
  // The trading screen's current sale, begun or not (trading). Empty: no room's combined bill is made
  // the current sale.
  CTransaction* (*currentSale)() = nullptr;
};

AccountsHooks& AccountsHooksGet();

}  // namespace brenlo::accounts
