// Which folds run for which kind of transaction, on which till and for which total types and days: the
// sales till's own totals where the file was queued (or for a sale of another till's items), and on the
// master the all-tills totals, the totals per trading day of week and the period totals, then the
// history archive.
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/TillVars.h"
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

void CConsol::Archive() {
  const trnhead_def& h = trn_->head;
  const bool wastage = (h.StateFlags & trnflags::kWastage) != 0;
  if (!wastage && !(h.StateFlags2 & trnflags::kCashedOff) && !(h.StateFlags & trnflags::kVoid)) return;
  tranhist_def row;
  row.DateTime = TimeText(h.DateTimeEnd, "%Y%m%d %H%M%S");
  row.TradingDate = TimeText(h.TradingDate, "%Y%m%d");
  row.TrnNo = h.TrnNo;
  row.TblNo = h.TblNo;
  row.Split = h.Split;
  row.SrvNo = (h.StateFlags & trnflags::kVoid) && h.VoidSrvNo != 0 ? h.VoidSrvNo : h.SrvNo;
  row.PymNo = trn_->PaymentCount() > 0 ? trn_->GetPayment(0)->PayMeth + 1 : 0;
  row.Vip = (h.StateFlags2 & trnflags::kHasVipLine) ? 1 : 0;
  row.Refund = (h.StateFlags2 & trnflags::kHasRefundLine) ? 1 : 0;
  row.AccountTran = static_cast<int32_t>(h.AccountTran);
  row.TotValue = h.TotValue;
  row.VoidTran = (h.StateFlags & trnflags::kVoid) ? 1 : 0;
  row.Wastage = wastage ? 1 : 0;
  if (!history_.PutAway(row, queuePath_))
    LogPrintf("CConsol %08x: not archived", h.TrnNo);
}

}  // namespace brenlo::consolidation
