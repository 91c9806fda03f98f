// Smaller table services: the table asked before food is sold at the bar, a table's status level,
// letting the open bill go, and the exchange rate report of a session's start.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/interfaces/Reservation.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/TransactionAuditTrail.h"
#include "till/transaction/TrnRecords.h"
#include "till/transaction/Transaction.h"

namespace {

// These services work on the open bill and the current table, which they share with the rest of
// trading, apart from the rate report, which only writes to the receipt printer. Changes to the
// bill are saved first, and only then is the table state set or the bill cleared from the
// registry. Failures are reported by the return value, with a message box where the operator has
// to act.
constexpr int kStatusLevelMax = 30;
constexpr uint16_t kCodeFoodCancel = 1566;   // the prompt's first button

}  // namespace

int FoodTableRequired() {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText("${N} Trading", "Cancel", nullptr, "OK", "Table number required for food\nEnter a table number.");
  pad.acceptButtons = true;
  pad.InputString(4, false);
  PromptBox().Close();
  // Taken from the pad before it is cleared, as is the text.
  const bool cancelled = pad.cancelled && pad.terminating.code == kCodeFoodCancel;
  const std::string text = pad.text;
  pad.Clear();
  if (cancelled || (pad.cancelled && pad.terminating.code != 1568)) return 0;
  const int table = std::atoi(text.c_str());
  const size_t dot = text.find('.');
  // "12.3" gives table 12 and split 3; "12" alone gives -1, which tells OpenTable that no split
  // was named.
  const int split = dot == std::string::npos ? -1 : std::atoi(text.c_str() + dot + 1);
  // Splits run from 0 to 15, and a table number has to fit 16 bits.
  if (table < 0 || table > 0xFFFF || split > 15) return 0;
  const bool opened = OpenTable(table, split, false, 0, false);
  if (opened && TranIsOpen() && CurrentTran().ItemCount() > 0) brenlo::transaction::AuditTranSelected(CurrentTran());
  TradingItemDisplay().Refresh();
  return opened ? 1 : 0;
}

// The booking check comes before the range check, so for a booked bill the level goes to the
// reservation service as typed.
int exTableStatus(int level) {
  // A booked bill's level is its booking's meal status: the reservation service's question sets it.
  if (TranIsOpen() && CRD_Control::TranIsBooked(CurrentTran(), false)) return CRD_Control::MealStatusChange(level) ? 1 : 0;
  constexpr char kTitle[] = "Table Status";
  CMsgBox& box = GlobalMsgBox();
  if (level < 1 || level > kStatusLevelMax) {
    box.MessageOk(kTitle, "Status level must be\nbetween 1 and %d", kStatusLevelMax);
    return 0;
  }
  CTransaction& t = CurrentTran();
  if (t.Started() || t.IsAssigned()) {
    const int table = CurrentTableNo();
    if (table == 0) {
      box.MessageOk(kTitle, "%s", "Table number not set");
      return 0;
    }
    CProduct product;
    // A level is recorded as a line on the bill, with the product numbered kBase plus the level:
    // level 5 looks up kBase + 5. Without such a product the code falls through to "Invalid
    // state".
    if (product.Equ(syspl::kBase + static_cast<uint64_t>(level))) {
      // A table may be assigned before its bill exists, so the bill is created here to hold the
      // line.
      if (!TranIsOpen() && !CreateTran()) {
        box.MessageOk(kTitle, "%s", "Could not create transaction!");
        return 0;
      }
      t.AddPluItem(level, &product);
      t.Save(0);
      brenlo::registry::TableStatesSet(table, t.head.Split, 0, level);
      TradingItemDisplay().Refresh();
      return 1;
    }
  }
  LogPrintf("exTableStatus: invalid state");
  box.MessageOk(kTitle, "%s", "Invalid state");
  return 0;
}

// Kitchen orders and the audit go out while the lines are still in memory. The current table is
// reset even when the registry answers false, and that answer is what the caller gets.
bool TranClear() {
  if (!TranIsOpen()) return false;
  CTransaction& t = CurrentTran();
  KitchenSendNow(0);
  brenlo::transaction::AuditTranItems(t, false);
  // Must come before Save, so that the bill is stored with no server.
  if (CfgTillOr("AutoRelease", 0)) t.head.SrvNo = 0;
  t.Save(0);
  const bool cleared = brenlo::registry::Registry().Clear(t);
  CurrentTable() = CurrentTableRecord{};
  return cleared;
}

void ExchangeRateReport() {
  const std::string printer = GetReceiptPrinterNameStr(g_TillNo);
  // No printer name and a job that cannot be opened both end as null and share the one exit below.
  brenlo::spooler::SpoolJob* job = printer.empty() ? nullptr : brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) {
    LogPrintf("ExchangeRateReport: no receipt printer");
    return;
  }
  using brenlo::spooler::SpoolWrite;
  SpoolWrite(job, "\t  EXCHANGE RATES\n");
  SpoolWrite(job, "\t  ==============\n");
  SpoolWrite(job, "No. Name\t Sym.    Rate\n");
  SpoolWrite(job, std::string(37, '-') + "\n");
  for (int i = 0; i < 10; ++i) {
    const ForexEntry& f = ForexTable[i];
    // Unnamed entries are left out but keep their number: with the second one empty, the list
    // reads 1, 3.
    if (!f.Description[0]) continue;
    // Names are padded or cut to 12 characters and symbols to 3, which keeps the rates in one
    // column.
    SpoolWrite(job, brenlo::text::Format(" %d  %-12.12s %-3.3s    %8f\n", i + 1, f.Description, f.Symbol, f.toPound));
  }
  // Feeds the paper on before the cut.
  for (int i = 0; i < 9; ++i) SpoolWrite(job, "\n");
  brenlo::spooler::SpoolAttr(job, "cut");
  brenlo::spooler::spoolw_close(job, 1);
}
