// The till's one current transaction: the live `CTransaction` with the configuration record of its
// table, the values the next transaction takes when it begins, and the opening of tables through the
// master's transaction registry (a new table, another split, a transfer, a new split of a busy table,
// a merge into a busy table).
#pragma once
#include <cstdint>
#include <string>

#include "till/accounts/Customer.h"
#include "till/base/SaleStamp.h"

class CTransaction;

// Flags of a registry entry and header that trading reads: the state's "in payment" bit, and the
// option flags' VIP pricing and suspended bits.
constexpr uint16_t kEntryInPayment = 1u << 7;
constexpr uint16_t kOptionVip = 1u << 6;
constexpr uint16_t kOptionSuspended = 1u << 7;

// The configuration record of the current table (zeroed for a bar transaction).
struct CurrentTableRecord {
  Stamped<int> number;   // moves the sale stamp: the customer panel reads it
  uint16_t flags = 0;    // bit 0: an account table
  std::string name;
  int32_t limit = 0;     // whole currency units
  bool limitInForce = false;
};

// Values the next CreateTran copies into the header (the covers preset is the sale's till covers).
struct PendingTranValues {
  int tableLimit = 0;
  int priceBand = 0;
  int receiptMode = 0;
  bool vip = false;              // VIP pricing for the whole transaction
  bool vipSingle = false;        // for single items only
  bool kitchenSuspended = false;
  bool preOrder = false;
  int preOrderSlot = 0;
  int shift = 0;
  int drawer = 0;
  CurrentCustomerValue customer;   // the till's current customer (one number, kept by the customers)
  std::string customerName;
  Stamped<int> room;     // moves the sale stamp: the customer panel reads it
  std::string depositVoucher;
  int paymentProgress[2] = {};   // the two payment-progress counters of the open bill
};

CTransaction& CurrentTran();
// Forgets the current transaction (a new, unstarted one takes its place).
void CurrentTranReset();
// The current table number (0 at the bar).
int CurrentTableNo();
CurrentTableRecord& CurrentTable();
PendingTranValues& PendingTran();
// The split chosen on the split selection panel at the last OpenTable (flag and table).
struct SplitPickMarker {
  bool set = false;
  int table = 0;
};
SplitPickMarker& SplitPicked();
// The transaction number of the bar transaction found at logon (0 none).
extern uint32_t g_BarTranNo;

// Started, not closed, and still the current server's and the current table's.
bool TranIsOpen();
bool ClearCurrentTran();
// With onlyIfAutoRelease, only a table bill (not training) on a till with "AutoRelease" is released.
bool ReleaseCurrentTran(bool onlyIfAutoRelease);
// table: 16-bit number; split -1 any. True when the table (or the transfer, new split or merge) is
// now current.
bool OpenTable(int table, int split, bool askTransfer, int coversPreset, bool allowAutoTable);
// The split touched on "SPLITPICK" among the bits of splitMask, -1 when cancelled or when "New split"
// was touched (then *newChosen is 1).
int SplitSelect(uint16_t splitMask, int table, bool allowNew, int* newChosen);
// Begins the current transaction.
bool CreateTran();
void RunTableNewMacro(int table);
// The AutoTabsOnly of the first table area that holds the table, 0 when none holds it.
int TableIsAutoOnly(int table);
// The configuration record of a table; false when the table is not configured.
bool TableRecordLoad(int table, CurrentTableRecord& out);
// The currency character of the trading messages.
char TradingCurrencySymbol();
// The authorisation check for a function number (class-40 event).
bool FunctionAuthorised(int function);
