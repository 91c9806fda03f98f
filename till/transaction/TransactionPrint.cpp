// Print entry points of a transaction (receipt, receipt into a file, tickets, kitchen orders), the
// loyalty top-up's finalisation and the test transactions of the management menu.
#include <chrono>
#include <thread>

#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {
constexpr uint16_t kExportNoReceipt = 1u << 3;   // the receipt of this transaction is not printed
}  // namespace

int CTransaction::PrintReceiptByMode(int saveIfChanged) {
  // The groups are built before the export flag is tested, so they are up to date even when no
  // receipt is printed.
  BuildPrintGroups();
  if (head.ExportFlags & kExportNoReceipt) return 0;
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.printReceipt) {
    brenlo::transaction::TranServiceMissing("CTransaction::CReceipt");
    return 0;
  }
  // Only a change of this one bit during printing triggers the save; a repeat print that leaves it
  // set does not save again.
  const uint16_t before = head.StateFlags2 & trnflags::kReceipted;
  const int result = hooks.printReceipt(*this);
  if (saveIfChanged && (head.StateFlags2 & trnflags::kReceipted) != before) Save(0);
  return result;
}

// False stands both for a hook that is not installed and for a hook that returned 0.
bool CTransaction::PrintToFile(const std::string& path) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.printToPath) {
    brenlo::transaction::TranServiceMissing("CTransaction::CReceipt::PrintToPath");
    return false;
  }
  return hooks.printToPath(*this, path) != 0;
}

int CTransaction::PrintTickets(int mode) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.printTickets) {
    brenlo::transaction::TranServiceMissing("CTransaction::PrintTickets");
    return 0;
  }
  return hooks.printTickets(*this, mode);
}

int CTransaction::SendOrders() {
  if (head.StateFlags & trnflags::kWastage) return 0;   // no kitchen orders for wastage
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.sendOrders) {
    brenlo::transaction::TranServiceMissing("CTransaction::SendOrders");
    return 0;
  }
  return hooks.sendOrders(*this);
}

int CTransaction::KitchenTableRoute(int newTable) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.kitchenTableRoute) {
    brenlo::transaction::TranServiceMissing("CTransaction::KitchenTableRoute");
    return 0;
  }
  return hooks.kitchenTableRoute(*this, newTable);
}

int CTransaction::ReprintTickets(int mode) {
  if (head.StateFlags & trnflags::kVoid) return 0;
  bool any = false;
  for (item5_def& it : items_) {
    // The ticket mode of a line is a two-bit field, so only modes 0 to 3 can match; with another
    // value nothing is printed and the result is 0.
    if (IsVoid(it) || ((it.VoidFlags >> kTicketsShift) & 3) != mode) continue;
    any = true;
    // A printed line swaps its printed mark for the reprint mark. A matching line that was not
    // printed yet keeps its flags but still causes the print.
    if (it.VoidFlags & kTicketPrinted) {
      it.VoidFlags = static_cast<uint16_t>((it.VoidFlags & ~kTicketPrinted) | kTicketReprint);
    }
  }
  return any ? PrintTickets(mode) : 0;
}

bool CTransaction::LoyaltyTopUpFinalize() {
  LastErrorText.clear();
  if (!started_) {
    LastErrorText = "Transaction not active";
    return false;
  }
  RecalcTotals();
  if (head.TotValue == 0) {
    LastErrorText = "Total is 0";
    return false;
  }
  // The local name hides the field of the same name, hence the explicit this-> here and below.
  const bool member = (this->member.Flags & 1) != 0;
  if (IsTopUp() && !member) {
    LastErrorText = "You must have a Loyalty ID for a top-up";
    return false;
  }
  if (this->member.CardFlags & 2) {
    LastErrorText = "BlueRunner finalize at POS";
    return false;
  }
  // Deferred promotions that have become active turn into real lines here and change the total, so
  // it is worked out a second time.
  CheckPromoTimePlans();
  RecalcTotals();
  return true;
}

int CTransaction::MakeTestTransactions(int count) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.tranOpen) {
    brenlo::transaction::TranServiceMissing("CYQRegistryTrx::TranOpen");
    return 0;
  }
  int made = 0;
  for (int n = 0; n < count; ++n) {
    CTransaction t;
    // The new object must come back from the open call not yet started, as Begin follows. The
    // first failure ends the loop, and the result counts those finished.
    if (!hooks.tranOpen(t, 0, -1, 1) || t.Started()) break;
    if (!t.Begin(1)) break;
    t.head.DateTimeStart = tranenv::Now();
    t.SetServer(1);
    t.head.Shift = 1;
    t.head.TillActive = 0;
    t.AddProductItem(2010, 2, 0, 0, 0, 0, 0, 0);
    t.AddProductItem(2020, 3, 0, 0, 0, 0, 0, 0);
    t.RecalcTotals();
    // The tender equals the total, so nothing remains and AddPayment finalises the sale before it
    // is saved.
    t.AddPayment(1, t.head.TotValue, 0, 0);
    t.Save(0);
    if (hooks.tranDispatch) hooks.tranDispatch(t);
    ++made;
    // The pause blocks the calling thread after each transaction, the last included: ten of them
    // take at least 3.91 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(391));
  }
  return made;
}
