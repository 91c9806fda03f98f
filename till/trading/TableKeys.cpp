/*
 * Turns the list keys and card swipes into opened tables, assigned customers or server logons. In
 * trading, a picked or swiped table ends in TableOpenOrCreate, which opens the bill and sets
 * TradingState from the outcome. The logon screen has its own command, which shares the list modes
 * and the server logon but opens no table for trading.
 */
#include "till/trading/TableKeys.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "db/records/SiteRecords.h"
#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/tables/TableGrouping.h"
#include "till/payments/Payments.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Customers.h"
#include "till/trading/Logon.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

constexpr uint16_t kCodeOpenTables = 305, kCodeOpenAccounts = 306;
constexpr int kModeAccounts = 0, kModeTables = 2;

int ListMode(uint16_t code) { return code == kCodeOpenAccounts ? kModeAccounts : kModeTables; }

// OPENTABL / OPENACC: the list starts at the typed table; it holds the server's own bills unless the
// entry ends in ".0", which asks for every server's.
void OpenTableList(uint16_t code) {
  CNumPad& pad = NumPad();
  const int start = std::atoi(pad.text.c_str());
  int afterPoint = 0;
  // An entry of "12.0" starts the list at 12 with flag 0, while "12" or "12.5" gives flag 1. Both
  // values must be read before the pad is cleared.
  const int flag = EntryPointNumber(pad, &afterPoint) && afterPoint == 0 ? 0 : 1;
  pad.Clear();
  int table = 0, split = 0;
  if (!OpenTablePick(ListMode(code), table, split, CurrentServerGet().number, flag, start)) return;
  TableOpenOrCreate(table, split, 0);
  TradingItemDisplay().Refresh();
}

// A server card: the server logs on, by card.
void ServerCard(uint16_t server) {
  // The logon's result becomes the trading state itself; the method is marked as card only when
  // that is not 0.
  TradingState = ServerLogon(server);
  if (TradingState != 0) g_LogonMethod = 2;
}

// The swiped card, tried as each kind of card in turn.
void CardSwipe() {
  // The first parser that accepts the swipe ends the search, so the order decides which kind wins.
  // The table card is tried only after the loyalty schemes have declined.
  if (MacSwipeParse()) return;
  int table = 0;
  uint16_t server = 0;
  int customer = 0;
  if (TableSwipeParse(table) == 1) {
    TableOpenByNumber(table);
  } else if (ServerSwipeParse(server) == 1) {
    ServerCard(server);
  } else if (CustomerSwipeParse(customer) == 1) {
    CustomerAssign(customer);
  } else if (!LoyaltySwipe() && !TableCardSwipe()) {
    // A loyalty card fits one of the till's schemes; a payment card is a table's only with card-table
    // assignment.
    LogPrintf("Card swipe: card not recognised");
    return;
  }
  TradingItemDisplay().Refresh();
}

}  // namespace

int TableOpenOrCreate(int table, int split, int freeTab) {
  g_BarTranNo = 0;
  // A grouped table offers its whole group first.
  brenlo::registry::yqtrx_def record;
  // The record is looked at only after FindTable has filled it. A choice of 0 ends the call with 1
  // and leaves TradingState as it is here, since the single table is then not opened.
  if (TableGroupingEnabled() && Registry().FindTable(table, 0, record) && record.GroupNo != 0 &&
      TableGroupChoice(record) == 0)
    return 1;
  const bool opened = OpenTable(table, split, true, 0, freeTab != 0);
  const bool loggedOn = CurrentServerGet().number != 0;
  if (opened) {
    const CTransaction& t = CurrentTran();
    // A payment already taken outranks the logon, so such a bill gives state 3 even with no server
    // logged on.
    if (TranIsOpen() && t.PaymentCount() > 0) TradingState = 3;
    else TradingState = loggedOn ? 2 : 0;
  } else if (!loggedOn) {
    // With a server logged on, a failed opening leaves the trading state unchanged.
    TradingState = 0;
  }
  return opened ? 1 : 0;
}

int TableOpenByNumber(int table) { return TableOpenOrCreate(table, -1, 0); }

int FreeTabOfArea(int area) {
  CTableAreas row;
  // An area of 0 or less is turned away before the record is read. Callers get 0 for a bad area
  // and for a full one alike; only the message differs.
  if (area <= 0 || !row.Equ(area)) {
    GlobalMsgBox().MessageOk("${N} Trading", "Invalid table area %d", area);
    return 0;
  }
  const int table = AutoTableNumber(area);
  if (table == 0) GlobalMsgBox().MessageOk("${N} Trading", "%s", "Could not get free tab");
  return table;
}

// True means the code was consumed, not that a table was opened: a cancelled list or an unknown
// card also gives true.
bool TableKeyCommand(const InputEvent& event) {
  switch (event.code) {
    case kCodeOpenTables:
    case kCodeOpenAccounts:
      OpenTableList(event.code);
      return true;
    case kCodeCardSwipe:
      CardSwipe();
      return true;
    default:
      return false;
  }
}

bool LogonTableKeyCommand(const InputEvent& event) {
  switch (event.code) {
    case kCodeOpenTables:
    case kCodeOpenAccounts:
      OpenTableView(ListMode(event.code));
      return true;
    case kCodeCardSwipe: {
      if (MacSwipeParse()) return true;
      uint16_t server = 0;
      // Only server cards act here; other swipes that reach this point are consumed without a
      // message.
      if (ServerSwipeParse(server) == 1) ServerCard(server);
      return true;
    }
    default:
      return false;
  }
}
