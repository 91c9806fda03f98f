/*
 * Walks the configured tables and turns the open transactions of the account tables into text
 * lines for the back office. ExportAccounts drives the walk and owns the list; TranLines adds the
 * lines of one transaction to it, or none. The file is written once at the end, when each opened
 * transaction has been unlocked again.
 */
#include "till/registry/AccountsExport.h"

#include <ctime>
#include <string>

#include "db/records/SiteDefs.h"
#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/RecordFacade.h"
#include "till/base/TillUtil.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace brenlo::registry {

namespace {

// The lines of one open transaction; false when it is not one to list.
bool TranLines(CTransaction& t, int table, std::vector<std::string>& lines) {
  if (!t.Started() || t.IsComplete() || (t.head.StateFlags & trnflags::kVoid)) return false;
  int32_t sum = 0;
  // Kept apart because the $TRAN line carries their sum and has to come before them.
  std::vector<std::string> items;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (it.Price == 0 || IsVoid(it)) continue;
    sum += it.Amount;
    items.push_back(Format("$ITEM,%08llu,%.7g,%d,%ld,%c", static_cast<unsigned long long>(it.PluID), it.Quantity,
                           it.PriceBandIx, static_cast<long>(it.Price), static_cast<char>('A' + it.VATBand)));
  }
  const std::time_t when = static_cast<std::time_t>(t.head.DateTimeStart);
  std::tm tm{};
  localtime_r(&when, &tm);
  // The item count takes in void and unpriced lines: three lines with one void give a 3 here but
  // at most two $ITEM lines.
  lines.push_back(Format("$TRAN,%d,%s,%d,%d,%d,%ld,%02d:%02d:%02d", table, TrnnoText(t.head.TrnNo), t.ItemCount(),
                         t.head.ncovers, t.head.SlipLineCount, static_cast<long>(sum), tm.tm_hour, tm.tm_min, tm.tm_sec));
  lines.insert(lines.end(), items.begin(), items.end());
  return true;
}

}  // namespace

int ExportAccounts(const char* path) {
  std::vector<std::string> lines{Format("$ACCT,%s", g_VersionText.c_str())};
  CYQRegistryTrx& reg = Registry();
  table_def table{};
  for (int r = TableFirst0(&table); r == 0; r = TableNext0(&table)) {
    if (!(table.Flags & TABLE_ACCOUNT)) continue;
    for (int split = 0; split < 16; ++split) {
      yqtrx_def entry;
      if (!reg.FindTable(table.TblNo, split, entry)) continue;
      CTransaction t;
      if (!reg.TranOpen(t, table.TblNo, split, 0, false, false, false)) continue;
      TranLines(t, table.TblNo, lines);
      // Runs whether or not TranLines listed the transaction.
      reg.TableUnlock(t);
    }
  }
  // Written whole under a temporary name, so the back office never reads half a file.
  return text::WriteTextFileAtomic(path, lines, 0, false) ? 1 : 0;
}

}  // namespace brenlo::registry
