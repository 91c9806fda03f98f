// Which folds run for which kind of transaction, on which till and for which total types and days: the
// sales till's own totals where the file was queued (or for a sale of another till's items), and on the
// master the all-tills totals, the totals per trading day of week and the period totals, then the
// history archive.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/SqlError.h"

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/TillRoutines.h"
#include "till/opdb/TillVars.h"
#include "till/interfaces/Reservation.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace brenlo::consolidation {
namespace {

// The trading day of week, 1 Monday to 7 Sunday: till variable "DayOfWeek", else today's.
int TradingDayOfWeek() {
  CTillVars vars;
  const int32_t dow = vars.Value("DayOfWeek", 0);
  if (dow >= 1 && dow <= 7) return dow;
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts.tm_wday == 0 ? 7 : parts.tm_wday;
}

bool Period2Enabled() { return CTillVars().Value("Period2Enable", 0) != 0; }

std::string TimeText(uint32_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  char out[32];
  std::strftime(out, sizeof out, format, &parts);
  return out;
}

}  // namespace

void CConsol::FoldSale(int T) {
  const trnhead_def& h = trn_->head;
  TranDoTill(T, 0, false);
  TranDoTill(T, 1, false);
  if (T == g_TillNo || h.ItemTill != 0) {
    TranDoProd(T, 0, 0);
    TranDoProd(T, 1, 0);
    TranDoServer(T, 0);
    TranDoCovers(T, 0, 0);
    TranDoPaySubP(T, 0, 0);
    TranDoGT(T);
  }
  if (!g_IsMaster) return;
  registry::CYQRegistryTrx& registry = registry::Registry();
  registry.MarkConsol(h.TrnNo);
  if (registry.IsEntryActive(h.TrnNo)) {
    registry.TranDispatch(*trn_);
    prodSumsReady_ = false;   // the dispatch works the bill's totals out again
    LogPrintf("*** ConsolDo1 updated master from slave %s %08x", CTransaction::FormatTrnNo(h.TrnNo).c_str(), h.TrnNo);
  }
  const int dow = TradingDayOfWeek();
  const bool period2 = Period2Enabled();
  TranDoTill(0, 1, true);
  TranDoTill(0, 2, true);
  TranDoGT(0);
  TranDoProd(T, 1, dow);
  TranDoProd(T, 2, 0);
  if (period2) TranDoProd(T, 3, 0);
  TranDoServer(T, 1);
  TranDoServer(T, 2);
  TranDoServerPlus(1);
  TranDoCovers(T, 1, dow);
  TranDoCovers(T, 2, 0);
  if (period2) {
    TranDoCovers(T, 3, 0);
    TranDoServer(T, 3);
  }
  TranDoPromos(T, 1, dow);
  TranDoPromos(T, 2, 0);
  if (period2) TranDoPromos(T, 3, 0);
  TranDoPaySubP(T, 1, dow);
  TranDoLoyalty();
  TranDoAccounts();
  Archive();
}

void CConsol::FoldWastage(int T) {
  if (T == g_TillNo || trn_->head.ItemTill != 0) TranDoWastage(T, 0, 0);
  if (!g_IsMaster) return;
  TranDoWastage(T, 1, 0);
  TranDoWastage(T, 1, TradingDayOfWeek());
  TranDoWastage(T, 2, 0);
  if (Period2Enabled()) TranDoWastage(T, 3, 0);
  Archive();
}

void CConsol::FoldPaidInOut(int T) {
  if (T == g_TillNo) {
    TranDoPaidInOut(T, 0);
    TranDoPaidInOut(T, 1);
  }
  if (!g_IsMaster) return;
  TranDoPaidInOut(0, 1);
  TranDoPaidInOut(0, 2);
  Archive();
}

namespace {

// The history row of a transaction.
tranhist_def HistoryRow(CTransaction& t) {
  const trnhead_def& h = t.head;
  tranhist_def row;
  row.DateTime = TimeText(h.DateTimeEnd, "%Y%m%d %H%M%S");
  row.TradingDate = TimeText(h.TradingDate, "%Y%m%d");
  row.TrnNo = h.TrnNo;
  row.TblNo = h.TblNo;
  row.Split = h.Split;
  row.SrvNo = (h.StateFlags & trnflags::kVoid) && h.VoidSrvNo != 0 ? h.VoidSrvNo : h.SrvNo;
  row.PymNo = t.PaymentCount() > 0 ? t.GetPayment(0)->PayMeth + 1 : 0;
  row.Vip = (h.StateFlags2 & trnflags::kHasVipLine) ? 1 : 0;
  row.Refund = (h.StateFlags2 & trnflags::kHasRefundLine) ? 1 : 0;
  row.AccountTran = static_cast<int32_t>(h.AccountTran);
  row.TotValue = h.TotValue;
  row.VoidTran = (h.StateFlags & trnflags::kVoid) ? 1 : 0;
  row.Wastage = (h.StateFlags & trnflags::kWastage) ? 1 : 0;
  row.BookingId = CRD_Control::TranIsBooked(t, true) ? t.ext.TableStatusId : 0;
  return row;
}

// Queue files whose history row could not be written, waiting for the next try.
std::string HistoryWaitFolder() { return brenlo::paths::Map("DATA\\QHistory"); }

}  // namespace

void CConsol::Archive() {
  const trnhead_def& h = trn_->head;
  const bool wastage = (h.StateFlags & trnflags::kWastage) != 0;
  if (!wastage && !(h.StateFlags2 & trnflags::kCashedOff) && !(h.StateFlags & trnflags::kVoid)) return;
  if (history_.PutAway(HistoryRow(*trn_), queuePath_, batching_ ? &batchHistory_ : nullptr, LoadedBytes())) return;
  LogPrintf("CConsol %08x: not archived", h.TrnNo);
  // The queue file is kept for the next try: a second link to it needs no room on a full disk.
  const std::string waiting = HistoryWaitFolder();
  brenlo::paths::MakeDirs(waiting);
  const size_t slash = queuePath_.find_last_of('/');
  const std::string kept = waiting + "/" + (slash == std::string::npos ? queuePath_ : queuePath_.substr(slash + 1));
  if (brenlo::file::FileLink(queuePath_, kept) != 0 && FileCopyEx(1, queuePath_.c_str(), kept.c_str()) != kFileCopyDone)
    LogPrintf("CConsol %08x: could not be kept for a later archive", h.TrnNo);
}

int CConsol::HistoryRetry() {
  const std::string waiting = HistoryWaitFolder();
  std::vector<std::string> names;
  brenlo::file::FileList(waiting, "*.TRQ", [&](const std::string& name, uint32_t) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  const std::string refold = brenlo::paths::Map("DATA\\QRetry");
  int written = 0;
  for (const std::string& name : names) {
    if (stop_.load()) break;
    // A file whose folds were rolled back is archived when they are made again.
    if (brenlo::paths::FileExists(refold + "/" + name)) continue;
    const std::string path = waiting + "/" + name;
    if (!LoadFile(path)) {
      LogPrintf("CConsol history retry: could not load %s", name.c_str());
      continue;
    }
    const uint32_t trnNo = trn_->head.TrnNo;
    bool done = false;
    try {
      done = history_.HasTrnno(trnNo) || history_.PutAway(HistoryRow(*trn_), path);
    } catch (const brenlo::sql::SqlError& e) {
      LogPrintf("CConsol %08x: history retry failed: %s", trnNo, e.what());
    }
    if (!done) continue;
    LogPrintf("CConsol %08x: archived at a later try", trnNo);
    ConsolDeleteFile(path, 60);
    ++written;
  }
  return written;
}

}  // namespace brenlo::consolidation
