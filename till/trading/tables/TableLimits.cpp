// Covers and the spending limit of a table.
#include <cstdint>
#include <string>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

namespace {

// Decides whether covers apply to a table, asks for them, and sets or enforces the table's
// spending limit. Both questions run on the shared number pad, whose results are copied out before
// it is cleared for the next user. The limit is held in whole currency units while bill totals are
// in pence, so comparisons multiply the limit by 100. A limit of 0 means none, both in the bill
// header and as the answer for "Remove".
constexpr char kLimitTitle[] = "${N} Trading";
constexpr uint16_t kCodeLimitRemove = 1566;   // the prompt's first button
constexpr int kLimitMax = 0xFFFF;        // the header keeps the limit in 16 bits

// The SuppressCovers of the first table area that holds the table.
bool AreaSuppressesCovers(int table) {
  CTableAreas areas;
  const std::string sql =
      brenlo::text::Format("SELECT * FROM %s WHERE [TblnoLo]<=%d AND [TblnoHi]>=%d", "TableAreas", table, table);
  // A table that lies in no area, or a failed query, counts as not suppressed.
  if (!areas.OpenGet(sql.c_str())) return false;
  int suppress = 0;
  areas.GetField("SuppressCovers", suppress);
  return suppress != 0;
}

// Asks until the new limit is accepted: false when cancelled.
bool EnterAcceptedLimit(int* limit) {
  for (;;) {
    if (!TableLimitEnter(limit)) return false;
    const int choice =
        GlobalMsgBox().AskChoice(kLimitTitle, "No", nullptr, "OK", "Accept new limit of %c%d?", TradingCurrencySymbol(), *limit);
    // Button 2 is "OK"; "No" is button 0 and leads back to the pad.
    if (choice == 2) return true;
  }
}

}  // namespace

// The till setting is tested first, so a till without covers never queries the areas. An account
// table still has to pass the area test before its own setting decides.
bool CoversInUse(const CurrentTableRecord& table) {
  if (!CfgTillOr("UseCovers", 0)) return false;
  if (AreaSuppressesCovers(table.number)) return false;
  if (table.flags & 1) return IniOr("COVERSWITHACCOUNTTABLES", 0) != 0;
  return true;
}

bool CoversInUseForTable(int table) {
  CurrentTableRecord record;
  if (!TableRecordLoad(table, record)) return false;
  return CoversInUse(record);
}

// Returns 0 to 65535, or -1 when nothing usable was given. A typed 0 is a valid answer, an empty
// entry is not. Unforced, a bad entry ends the question like a cancel; forced, the pad comes back
// until the entry is valid or the screen is closing.
int CoversEnter(bool notForced) {
  const bool forced = CfgTillOr("CoversCompulsory", 0) != 0 && !notForced;
  CNumPad& pad = NumPad();
  for (;;) {
    pad.Clear();
    PromptBox().SetText("Table Management", nullptr, forced ? nullptr : "Cancel", nullptr, "Enter no. of covers");
    pad.acceptButtons = !forced;
    pad.InputStringScannerOff(8, false);
    PromptBox().Close();
    const bool cancelled = pad.cancelled;
    const std::string text = pad.text;
    const int covers = pad.value;
    pad.Clear();
    if (!cancelled && !text.empty() && covers >= 0 && covers <= 0xFFFF) return covers;
    if (!forced || KWTouch().closing) return -1;   // a till that stops is not held by the question
  }
}

int TableCoversAsk(const CurrentTableRecord& table) {
  if (!CoversInUse(table)) return 0;
  const int covers = CoversEnter(false);
  return covers < 0 ? 0 : covers;
}

// Leaves *out untouched on cancel, so callers must test the result before using the value.
bool TableLimitEnter(int* out) {
  CNumPad& pad = NumPad();
  for (;;) {
    pad.Clear();
    PromptBox().Set(kLimitTitle, "Remove", nullptr, "Cancel", "Enter new value in %c\nor press 'Remove' to remove limit",
                    TradingCurrencySymbol());
    pad.acceptButtons = true;
    pad.InputString(4, false);
    PromptBox().Close();
    const bool cancelled = pad.cancelled;
    const uint16_t button = pad.terminating.code;
    const std::string text = pad.text;
    const int value = pad.value;
    pad.Clear();
    // The pad reports "Remove" as cancelled too, so the terminating button has to be checked
    // before the plain cancel below.
    if (cancelled && button == kCodeLimitRemove) {
      *out = 0;
      return true;
    }
    if (cancelled) return false;
    // The typed text is searched for the point because the pad's value is an int and cannot show
    // that one was entered.
    if (text.find('.') != std::string::npos) {
      GlobalMsgBox().MessageOk("DP Check", "%s", "Decimal point not allowed here!");
      continue;
    }
    if (value < 0 || value > kLimitMax) continue;
    *out = value;
    return true;
  }
}

// True lets the sale of addedValue pence go on: no open bill, no limit, enough room, or a new
// limit accepted. With a limit of 50, a bill of 4800 and 300 added, 5100 exceeds 5000 and the
// question appears.
bool TableLimitCheck(int32_t addedValue) {
  if (!TranIsOpen()) return true;
  CTransaction& t = CurrentTran();
  const int old = t.head.TableLimit;
  if (old == 0) return true;
  // The totals must be current before TotValue is compared.
  t.RecalcTotals();
  // Sums and products are made in 64 bits so that a large total cannot overflow.
  const int64_t needed = int64_t{t.head.TotValue} + addedValue;
  if (int64_t{old} * 100 >= needed) return true;
  CMsgBox& box = GlobalMsgBox();
  if (!box.AskYesNo(kLimitTitle, "This table has a limit of\n%c%d\nIncrease the limit?", TradingCurrencySymbol(), old))
    return false;
  if (!FunctionAuthorised(368)) return false;
  int limit = 0;
  for (;;) {
    if (!TableLimitEnter(&limit)) return false;
    // For 5100 pence needed, 50 is refused and 51 is accepted, since equality passes. A 0 skips
    // this test because it removes the limit.
    if (limit != 0 && int64_t{limit} * 100 < needed) {
      if (!box.AskYesNo(kLimitTitle, "Limit still too small\n%.d is required.\nRe-enter?",
                        static_cast<int>(needed / 100 + 1)))
        return false;
      continue;
    }
    if (limit == 0) {
      if (box.AskYesNo(kLimitTitle, "%s", "Confirm removal of table limit?")) break;
      continue;
    }
    if (box.AskChoice(kLimitTitle, "No", nullptr, "OK", "Accept new limit of %c%d?", TradingCurrencySymbol(), limit) == 2)
      break;
  }
  LogPrintf("Table %d limit changed(1) from %d to %d", static_cast<int>(t.head.TblNo), old, limit);
  // The cast loses nothing, as TableLimitEnter only returns 0 to 65535.
  t.head.TableLimit = static_cast<uint16_t>(limit);
  return true;
}

// Takes the old limit from the open bill, else from a pending one, else from the table's record.
// Table 0 returns true without asking anything.
bool TableLimitCommand(int table) {
  if (table == 0) return true;
  const bool open = TranIsOpen();
  PendingTranValues& pending = PendingTran();
  int old = 0;
  if (open) {
    old = CurrentTran().head.TableLimit;
  } else if (pending.tableLimit) {
    old = pending.tableLimit;
  } else {
    CurrentTableRecord record;
    if (!TableRecordLoad(table, record)) return false;
    old = record.limitInForce ? record.limit : 0;
  }
  CMsgBox& box = GlobalMsgBox();
  const bool ask = old ? box.AskYesNo(kLimitTitle, "Table %d has a limit of\n%c%d\nChange the limit?", table,
                                      TradingCurrencySymbol(), old)
                       : box.AskYesNo(kLimitTitle, "Table %d has no limit set\nSet a limit?", table);
  if (!ask || !FunctionAuthorised(368)) return false;
  int limit = 0;
  if (!EnterAcceptedLimit(&limit)) return false;
  LogPrintf("Table %d limit changed(2) from %d to %d", table, old, limit);
  // The pending value is set even with a bill open, whose header then gets the same limit.
  pending.tableLimit = limit;
  if (open) CurrentTran().head.TableLimit = static_cast<uint16_t>(limit);
  return true;
}
