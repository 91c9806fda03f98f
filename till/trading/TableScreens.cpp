/*
 * Links trading with the table screens in both directions. Input codes run the floor view or the
 * grouping screen, whose results open a table or are posted back as input events. In the other
 * direction, the installed hooks let the table screens read the current transaction, open, merge
 * and save without calling trading directly. The function bar cells follow what is available when
 * trading starts.
 */
#include "till/trading/TableScreens.h"

#include <memory>
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/Settings.h"
#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/tables/FloorView.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TablesHooks.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TableKeys.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint16_t kCodeGroupToPayment = 261;   // SUBTOTAL

void RunFloorView() {
  CFloorView& view = FloorView();
  if (!view.Show(0)) return;
  switch (view.Result()) {
    case CFloorView::kTableNo:
      TableOpenOrCreate(view.Table(), view.Split(), 0);
      break;
    case CFloorView::kServerNo:
    case CFloorView::kSplit:
      // The view's result is itself the input code to post, so these two result values must stay
      // equal to the codes the trading loop handles.
      PostInputEvent(static_cast<uint16_t>(view.Result()), 0, 0, 0);
      break;
    default:
      break;
  }
}

void RunTableGrouping() {
  if (!TableGroupingEnabled()) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Function not available");
    return;
  }
  // Each pass builds a new grouping screen. The loop repeats only when the group's view could not
  // be shown or the operator went back to the groups; all other results return.
  for (;;) {
    CTableGrouping screen;
    const int result = screen.Run();
    if (result == CTableGrouping::kOpenTable) {
      TableOpenOrCreate(screen.TableToOpen(), -1, 0);
      return;
    }
    if (result != CTableGrouping::kShowOrder) return;
    // The order is shown on the trading screen: paid through the lead table, or back to the groups.
    std::unique_ptr<CTransaction> order = screen.TakeGroupOrder();
    const int lead = screen.LeadShown();
    // The unlock comes before the lead table is checked, so an order that arrives with lead 0 is
    // unlocked too.
    if (order) brenlo::registry::Registry().TableUnlock(*order);
    if (!order || lead == 0) {
      GlobalMsgBox().MessageOk("${N} Trading", "Invalid lead table %d", lead);
      return;
    }
    if (!TableGroupView(lead)) continue;
    if (TableGroupShow2(lead, "Back to Groups")) {
      // The payment is not started here: the subtotal key is posted and taken up as the next
      // input, with the lead table still current.
      PostInputEvent(kCodeGroupToPayment, 0, 0, 0);
      return;
    }
    // Going back to the groups drops the lead table, which would otherwise stay the current table
    // behind the grouping screen.
    CurrentTable() = CurrentTableRecord{};
  }
}

}  // namespace

bool TableScreensCommand(const InputEvent& e) {
  if (e.code == kCodeFloorView) {
    RunFloorView();
    return true;
  }
  if (e.code == kCodeTableGrouping) {
    RunTableGrouping();
    return true;
  }
  return false;
}

void TableScreensBar(bool on) {
  // Only cells this bar wrote are emptied again: the screen definition may use them otherwise.
  static bool floorShown = false, groupsShown = false;
  ScreenTouch& t = TouchApi();
  if (on && !CFloorView::FloorList().empty()) {
    CFloorView::SetFloorButton(true);
    // The flags are static so that the call at the end of trading knows what the one at the start
    // wrote. If grouping was off at the start, cell 6 is left alone at the end.
    floorShown = true;
  } else if (floorShown) {
    CFloorView::SetFloorButton(false);
    floorShown = false;
  }
  if (on && TableGroupingEnabled()) {
    t.KWTCellWrt("FUNCBOT.K", 6, 0, "Table Groups", 0, 0, 0);
    t.KWTSetTag("FUNCBOT.K", 6, "TableGrouping");
    groupsShown = true;
  } else if (groupsShown) {
    t.KWTCellWrt("FUNCBOT.K", 6, 0, "", 0, 0, 0);
    t.KWTSetTag("FUNCBOT.K", 6, "");
    groupsShown = false;
  }
}

void TableScreensInstall() {
  brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  // 0 stands for no started transaction.
  h.currentTranNumber = [] { return CurrentTran().Started() ? CurrentTran().head.TrnNo : 0u; };
  h.currentTranTable = [] { return CurrentTableNo(); };
  h.tableOpenOrCreate = [](int table, int split) { return TableOpenOrCreate(table, split, 0); };
  h.splitPick = [](int table) {
    uint32_t mask = 0;
    brenlo::registry::Registry().GetTableSplits(0, table, mask);
    int chosenNew = 0;
    // New splits are not offered, so chosenNew stays 0 and the hook returns the chosen split or
    // -1. The mask starts at 0, which would list no splits.
    return SplitSelect(static_cast<uint16_t>(mask), table, false, &chosenNew);
  };
  h.mergeInto = &TableManagerMerge;
  // The floor view's customer names, in the display style its setting gives.
  h.customerDisplayName = [](int customer, std::string& name) {
    CCustomer1 record;
    // A number of 0 or less is refused before the record is read; on false, name is left as the
    // caller passed it.
    if (customer <= 0 || !record.Equ(customer)) return false;
    int style = 0;
    IniGetInt("KWNET", "FLOORVIEW_SHOWCUST", &style);
    name = record.GetDisplayName(0, style);
    return true;
  };
  h.clearCurrentTran = [] { ClearCurrentTran(); };
  h.curTranSave = [] {
    // Nothing is saved unless a transaction has started, so the screens may call this at any time.
    if (CurrentTran().Started()) CurrentTran().Save(0);
  };
}
