/*
 * Owns the single current transaction and starts new ones in it. Callers get a reference through
 * CurrentTran, and CurrentTranReset swaps in a fresh object, so a reference taken earlier dangles
 * afterwards. CreateTran resets, fills the head, begins the transaction and hands it to the
 * dispatch hook, in that order.
 */
#include "till/trading/sale/CurrentTran.h"

#include <memory>

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// Built on first use, so the holder is never empty when CurrentTran dereferences it.
std::unique_ptr<CTransaction>& Holder() {
  static std::unique_ptr<CTransaction> tran = std::make_unique<CTransaction>(1);
  return tran;
}

}  // namespace

CTransaction& CurrentTran() { return *Holder(); }

void CurrentTranReset() { Holder() = std::make_unique<CTransaction>(1); }

int CurrentTableNo() { return 0; }

// A started sale counts as open only for the server logged on now; another server's sale reads as
// not open.
bool TranIsOpen() {
  const CTransaction& t = CurrentTran();
  return t.Started() && !(t.head.StateFlags & trnflags::kClosed) && t.head.SrvNo == CurrentServerGet().number &&
         t.head.TblNo == CurrentTableNo();
}

bool CreateTran() {
  const char* title = "${N} Create Transaction";
  if (TranIsOpen()) {
    GlobalMsgBox().MessageOk(title, "%s", "Transaction is active");
    return false;
  }
  CurrentTranReset();
  CTransaction& t = CurrentTran();
  const CurrentServer server = CurrentServerGet();
  const SaleValues& v = SaleValuesGet();
  t.SetTrnNo(0);
  t.head.TblNo = static_cast<uint16_t>(CurrentTableNo());
  t.head.Split = static_cast<uint16_t>(server.number);   // a bar transaction: the server in place of the split
  t.head.SrvNo = static_cast<uint16_t>(server.number);
  t.head.TillActive = static_cast<uint16_t>(g_TillNo);
  t.head.OwnerTill = static_cast<uint32_t>(g_TillNo);
  t.SetShift(tranenv::CurrentShift());
  t.head.ncovers = static_cast<uint16_t>(v.tillCovers);
  if (v.wastageMode) t.head.StateFlags |= trnflags::kWastage;
  // On failure the current transaction stays the new, filled-in one; the sale before it is already
  // gone.
  if (!t.Begin(1)) {
    LogPrintf("CreateTran: Create error %d", t.LastError);
    GlobalMsgBox().MessageOk(title, "Create transaction error %d", t.LastError);
    return false;
  }
  // The time plans are set before the hook, so it receives the sale with them in place.
  t.SetMMTimePlans(g_TillNo);
  t.SetPromoTimePlans(g_TillNo);
  if (auto dispatch = brenlo::transaction::TranHooks().tranDispatch) dispatch(t);
  return true;
}
