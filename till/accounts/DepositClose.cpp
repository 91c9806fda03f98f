/*
 * Carries out what a sale owes to customer deposits when it closes, so that an interrupted close
 * can be taken up again. DepositCloseBegin enters the sale in the DepositClose till variable, the
 * caller saves the sale closed, and DepositCloseEnd does the work and removes the entry.
 * DepositClosesFinish goes through entries left behind, reloads each sale from its file and runs
 * the same CloseWork. The set g_closing keeps the finisher away from sales between Begin and End,
 * and g_workLock serialises the work itself.
 */
#include "till/accounts/DepositClose.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kCloseList = "DepositClose";

// The work is done by one thread at a time (the change sale's own close comes back in: re-entrant),
// and the finisher leaves alone the sales this process is closing.
std::recursive_mutex g_workLock;
// Separate from g_workLock and held only around the set, so checking or marking a sale does not
// wait behind deposit work.
std::mutex g_closingLock;
std::set<uint32_t> g_closing;

bool Closing(uint32_t trnno) {
  std::lock_guard<std::mutex> hold(g_closingLock);
  return g_closing.count(trnno) != 0;
}

// The list's entry of a sale: its number as the index, "<sale's file>" or "<sale's file>|<change
// sale's file>" as the text.
int32_t EntryIndex(uint32_t trnno) { return static_cast<int32_t>(trnno); }

// "A|B" gives A and B; a text without a bar gives the whole text and an empty second file, which
// is how "no change sale begun" reads.
std::pair<std::string, std::string> EntryFiles(const std::string& text) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, std::string()};
  return {text.substr(0, bar), text.substr(bar + 1)};
}

// Voided lines do not count: a sale whose only deposit line was voided has nothing to confirm or
// refund.
bool SoldDepositLine(const CTransaction& tran) {
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!IsVoid(it) && it.DepositID != 0) return true;
  }
  return false;
}

// The work of a closed sale; false when the data master did not answer a part (the rest is done).
bool CloseWork(CTransaction& tran, bool tell) {
  // Away from the data master and off line nothing can be asked: all of it waits.
  if (GetDataMasterTill() > 0 && GetDataMasterTill() != g_TillNo && tranenv::OffLine()) return false;
  // One unanswered part does not stop the others; it only turns the result false, which keeps the
  // entry listed.
  bool answered = true;
  if (SoldDepositLine(tran)) {
    // A negative total marks the sale as giving money back, so its deposit lines are refunded
    // instead of confirmed.
    if (tran.head.TotValue < 0)
      DepositsRefundTran(tran);
    else if (DepositsConfirmTran(tran) < 0)
      answered = false;
  }
  brenlo::base::StepReached("deposits:confirmed");
  bool change = false;
  for (int i = 0; i < tran.PaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPayment(i);
    if (p.PayFlags & payflags::kChangeDeposit) change = true;
    // Only a negative answer keeps the sale waiting. A refusal (0) is final and counts as
    // answered, or the entry would be retried for ever.
    if (p.DepositID != 0 && DepositUseForSale(p.Amount, p.DepositID, tran.head.TrnNo, tell) < 0) answered = false;
  }
  brenlo::base::StepReached("deposits:used");
  if (change && CDepositControl::SpawnChangeDeposit(tran) < 0) answered = false;
  return answered;
}

}  // namespace

void DepositCloseBegin(const CTransaction& tran) {
  {
    std::lock_guard<std::mutex> hold(g_closingLock);
    // Marked before the entry is written, so the finisher cannot find the entry while the sale
    // still looks abandoned.
    g_closing.insert(tran.head.TrnNo);
  }
  if (!CTillVars().Set(kCloseList, EntryIndex(tran.head.TrnNo), 0, tran.FileName().c_str()))
    LogPrintf("DepositCloseBegin: sale %s not listed", CTransaction::FormatTrnNo(tran.head.TrnNo).c_str());
  brenlo::base::StepReached("deposits:listed");
}

void DepositCloseEnd(CTransaction& tran) {
  {
    std::lock_guard<std::recursive_mutex> work(g_workLock);
    // When a part was not answered the entry stays, and the erase below frees the sale for
    // DepositClosesFinish.
    if (CloseWork(tran, true)) CTillVars().Delete(kCloseList, EntryIndex(tran.head.TrnNo));
  }
  std::lock_guard<std::mutex> hold(g_closingLock);
  g_closing.erase(tran.head.TrnNo);
}

int DepositClosesFinish() {
  // The rows are copied out first, so the query is finished before the loop deletes entries of the
  // same list.
  std::vector<std::pair<int32_t, std::string>> listed;
  {
    CTillVars rows;
    const std::string sql = brenlo::text::Format("SELECT * FROM TillVars WHERE [FieldName]='%s'", kCloseList);
    for (int ok = rows.MoveFirst(sql.c_str()); ok; ok = rows.MoveNext(1)) {
      int32_t index = 0;
      rows.GetFieldNull0("FieldIndex", index);
      listed.emplace_back(index, rows.m_SValue);
    }
  }
  int waiting = 0;
  for (const auto& [index, text] : listed) {
    std::lock_guard<std::recursive_mutex> work(g_workLock);
    std::string now;
    int32_t value = 0;
    // Looked up again under the work lock, because the sale's own close may have finished and
    // removed the entry since the list was read.
    if (Closing(static_cast<uint32_t>(index)) || !CTillVars().GetText(kCloseList, index, now, value)) continue;
    CTransaction sale(0);
    sale.SetNoSave(1);
    const std::string file = EntryFiles(brenlo::text::TrimRight(text)).first;
    // The header is tested only after the load succeeded. A cancelled sale counts as not closed,
    // so its entry is dropped without work.
    const bool closed = sale.LoadFrom(brenlo::paths::Map(file), 0) && sale.Started() &&
                        (sale.head.StateFlags & trnflags::kClosed) && !(sale.head.ExportFlags & trnflags::kExportCancelled);
    if (!closed) {
      CTillVars().Delete(kCloseList, index);
      continue;
    }
    if (!CloseWork(sale, false)) {
      ++waiting;
      continue;
    }
    CTillVars().Delete(kCloseList, index);
    LogPrintf("DepositClosesFinish: the deposits of sale %s done after its close was cut short",
              CTransaction::FormatTrnNo(sale.head.TrnNo).c_str());
  }
  return waiting;
}

void DepositClosesForgetForTest() {
  std::lock_guard<std::mutex> hold(g_closingLock);
  g_closing.clear();
}

std::string DepositCloseChangeSale(uint32_t trnno) {
  std::string text;
  int32_t value = 0;
  if (!CTillVars().GetText(kCloseList, EntryIndex(trnno), text, value)) return std::string();
  return EntryFiles(brenlo::text::TrimRight(text)).second;
}

bool DepositCloseChangeSaleSet(const CTransaction& sale, const std::string& changeSaleFile) {
  // Rewrites the whole entry under the same index as DepositCloseBegin, keeping the sale's own
  // file in front of the bar for the finisher to load.
  return CTillVars().Set(kCloseList, EntryIndex(sale.head.TrnNo), 0, (sale.FileName() + "|" + changeSaleFile).c_str()) != 0;
}
