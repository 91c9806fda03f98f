// The key dispatcher's table-service keys: table release (264), the table limit (367, 368), the
// table's status level (371), the active-tables panel (338) and order by seat (382).
#include "till/trading/tables/TableCommands.h"

#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tables/ActiveTables.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/TableService.h"

// Runs the table keys on behalf of the key dispatcher, where true means the key was recognised,
// even if it then changed nothing. A number typed before the key is read from the pad first and
// the pad cleared before the command runs.
bool TableRelease(int table) {
  const bool released = TableReleaseCommand(table);
  if (released) TradingState = 1;
  return released;
}

bool TableServiceCommand(const InputEvent& e) {
  CNumPad& pad = NumPad();
  switch (e.code) {
    case 264: {
      KitchenSendNow(0);
      // The VIP settings go whether or not the table is then released.
      PendingTran().vip = PendingTran().vipSingle = false;
      SaleValuesGet().vipMode = 0;
      const int table = pad.value;
      pad.Clear();
      TableRelease(table);
      TradingItemDisplay().Refresh();
      return true;
    }
    case 367:
    case 368: {
      int table = CurrentTableNo();
      // The open table comes before the typed number, which counts only when no table is current.
      if (table <= 0) table = pad.value;
      pad.Clear();
      if (table > 0) TableLimitCommand(table);
      return true;
    }
    case 371: {
      const bool point = pad.text.find('.') != std::string::npos;
      const int level = pad.value;
      pad.Clear();
      // An entry with a point, such as "3.1", is dropped without a message.
      if (!point) exTableStatus(level);
      return true;
    }
    case 338:
      ActiveTablesCommand();
      return true;
    case 382:
      OrderBySeatCommand();
      return true;
    default:
      return false;
  }
}
