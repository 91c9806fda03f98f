// A grouped table opened from trading: the whole group or just the table, the group's order shown on
// the trading screen, and the group merged into its lead table for payment.
#include <string>

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/printing/bodies/Bodies.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/tables/TableGrouping.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Logon.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

constexpr char kGroupTitle[] = "${N}Trading";
constexpr uint16_t kCodeSubtotal = 261;

// The group view is the lead's bill in memory with every member's lines copied in: it is never written,
// and leaving it gives the lead's bill back to the registry as its file holds it.
void GroupViewLeave() {
  CTransaction& view = CurrentTran();
  if (view.Started()) Registry().TableUnlock(view);
  view.Clear();
}

// The box of the group view: "PROMPTBIG" where the screen has it.
CMsgBox& GroupBox() {
  static CMsgBox big("PROMPTBIG");
  return TouchApi().KWTGetCells("PROMPTBIG") > 0 ? big : GlobalMsgBox();
}

}  // namespace

int TableShowByNumber(int table) {
  CurrentTableRecord record;
  if (!TableRecordLoad(table, record)) return 0;
  CurrentTable() = record;
  TableShowStep(true);
  return 1;
}

bool TableGroupView(int lead) {
  CMsgBox& box = GlobalMsgBox();
  CTransaction& view = CurrentTran();
  if (!Registry().TranOpen(view, lead, 0, CurrentServerGet().number, false, false, false)) {
    LogPrintf("TableGroupView: could not open (%d) lead table %d", Registry().GetLastError(), lead);
    box.MessageOk(kGroupTitle, "Could not open transaction\nfor table %d", lead);
    return false;
  }
  if (brenlo::registry::EntryOfTransaction(view).Closed()) {
    GroupViewLeave();
    box.MessageOk(kGroupTitle, "Table %d is closed!", lead);
    return false;
  }
  int error = 0;
  if (!CTableGrouping::Finalize(view, false, false, &error)) {
    LogPrintf("TableGroupView: group of lead table %d not built (%d)", lead, error);
    GroupViewLeave();
    return false;
  }
  view.SetNoSave(1);
  TableShowByNumber(lead);
  TradingItemDisplay().RefreshAll();
  return true;
}

bool TableGroupShow2(int lead, const char* third) {
  CMsgBox& box = GroupBox();
  CTransaction& view = CurrentTran();
  bool proceed = false;
  for (;;) {
    TradingItemDisplay().RefreshAll();
    if (view.ItemCount() == 0) {
      box.AskChoice(kGroupTitle, nullptr, nullptr, third, "%s", "The order is empty");
      break;
    }
    const int choice = box.AskChoice(kGroupTitle, "Proceed to Payment", "Print Bill", third, "%s",
                                     "Choose option.\n'Proceed to Payment' will merge the group\ninto the lead "
                                     "table, and cannot be reversed.");
    if (choice == 1) {
      brenlo::printing::PrintCustomerBill(view);
      continue;
    }
    proceed = choice == 0;
    break;
  }
  GroupViewLeave();
  TradingItemDisplay().RefreshAll();
  if (!proceed) return false;
  // For good now: the lead's bill for this server, its group locked while the members move into it.
  CTransaction& t = CurrentTran();
  CMsgBox& messages = GlobalMsgBox();
  if (!Registry().TranOpen(t, lead, 0, CurrentServerGet().number, false, false, false)) {
    const int error = Registry().GetLastError();
    LogPrintf("TableGroupShow2: Could not re-open (%d) lead table %d", error, lead);
    messages.MessageOk(kGroupTitle, "Could not re-open (%d) lead table", error);
    return false;
  }
  const int group = t.head.RegWord ? t.head.RegWord : lead;
  if (!Registry().GroupLock(group, true)) {
    Registry().TableUnlock(t);
    t.Clear();
    messages.MessageOk(kGroupTitle, "Lead Table %d is busy\nPlease try again", lead);
    return false;
  }
  int error = 0;
  const bool merged = CTableGrouping::Finalize(t, true, true, &error) != 0;
  if (merged) {
    t.head.TillActive = static_cast<uint16_t>(g_TillNo);
    t.head.RegWord = 0;
    t.Save(1);
  }
  Registry().GroupLock(group, false);
  TableShowByNumber(lead);
  TradingItemDisplay().RefreshAll();
  return merged;
}

int TableGroupChoice(const yqtrx_def& record) {
  const int lead = record.GroupNo;
  if (lead == 0) return 1;
  CMsgBox& box = GlobalMsgBox();
  const int choice =
      record.TblNo == lead
          ? box.AskChoice(kGroupTitle, "Show Group", "Show Table", "Cancel",
                          "Table %d is lead table in group\nDo you want whole group or just the table?", lead)
          : box.AskChoice(kGroupTitle, "Show Group", "Show Table", "Cancel",
                          "Table %d is in group (lead table %d)\nDo you want whole group or just the table?",
                          record.TblNo, lead);
  if (choice == 1) return 1;
  if (choice != 0 || !TableGroupView(lead)) return 0;
  if (TableGroupShow2(lead, "Cancel")) {
    PostInputEvent(kCodeSubtotal, 0, 0, 0);
    return 0;
  }
  // Back to the server's start: the logon macro runs again with the server in the entry.
  g_LogonMacroFlag = true;
  NumPad().SetNumber(CurrentServerGet().number);
  KWTouch().pendingKeyCode = kCodeServerNo;
  CurrentTable() = CurrentTableRecord{};
  TradingItemDisplay().RefreshAll();
  return 0;
}
