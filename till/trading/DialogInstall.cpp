#include "till/trading/sale/DepositSell.h"
#include "till/trading/DialogInstall.h"

#include <cstdlib>

#include "db/records/CatalogueRecords.h"
#include "till/accounts/AccountsHooks.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/PLUEdit.h"
#include "till/dialogs/PaidInOut.h"
#include "till/dialogs/ProductPick.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/DefaultAnalysis.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/sale/BookingUse.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

namespace {

constexpr const char* kPaidIOTitle = "${N} Paid In/Out";

bool PaidIOTranOpen() { return TranIsOpen() && (CurrentTran().head.StateFlags & trnflags::kPaidInOut); }

// The band a sale would take now: the transaction's own, else the time plans' (as the sale does).
int PriceBandNow() {
  if (TranIsOpen() && CurrentTran().head.PriceBand) return CurrentTran().head.PriceBand;
  return CScheduler::GetPriceBand(0);
}

}  // namespace

namespace brenlo::trading {

void DialogInstall() {
  DialogHooks& h = DialogHooksGet();
  h.tranIsOpen = &TranIsOpen;
  h.tableIsOpen = [] { return CurrentTableNo() != 0; };
  h.refundMode = [] { return SaleValuesGet().refundMode != 0; };
  h.serverFunctionLevelOk = [](int server, int function) { return ServerFunctionLevelOk(server, function) != 0; };
  // A saved product: the key lists show its new text and price at their next display.
  h.productsChanged = &CYQList2::InvalidateAll;
  h.currentTran = [] { return &CurrentTran(); };
  h.createTran = &CreateTran;
  h.defaultAnalysis = &GetAnalysisDefault;
  h.sellPlu = [](uint64_t plu) {
    CProduct product;
    if (!product.Equ(plu)) return -1;
    int consolidated = 0;
    return SellPlu(product, 0, &consolidated, nullptr, 0, 0);
  };
  h.saleRefresh = [] { TradingItemDisplay().RefreshAll(); };
  h.saleEndIfEmpty = [] {
    CTransaction& t = CurrentTran();
    if (t.Started() && !(t.head.StateFlags & trnflags::kClosed) && t.ItemCount() == 0) t.Close();
    if (t.Started() && (t.head.StateFlags & trnflags::kClosed)) ClearCurrentTran();
    TradingItemDisplay().RefreshAll();
  };
  h.priceBand = &PriceBandNow;
  h.saleTypeSet = [](int type) { Modes().pluEdit = type == 2; };
  h.newBookingDeposit = &NewBookingDeposit;
  h.bookingUse = [](CBookingBase& booking, bool use) { return use ? UseBooking(booking) : ReleaseBooking(booking); };
  accounts::AccountsHooksGet().currentSale = [] { return &CurrentTran(); };
}

}  // namespace brenlo::trading

int PaidInOutCommand(const std::string& text) {
  if (SaleValuesGet().refundMode) {
    GlobalMsgBox().MessageOk(kPaidIOTitle, "%s", "Not permitted in refund mode");
    return 0;
  }
  if (TranIsOpen() && !PaidIOTranOpen()) {
    GlobalMsgBox().MessageOk(kPaidIOTitle, "%s", "Paid In/Out must be a new Transaction");
    return 0;
  }
  const int values = KWTouch().ValueCount();
  if (values == 1 || values > 2) {
    GlobalMsgBox().MessageOk(kPaidIOTitle, "%s", "Paid in/out: invalid macro call");
    return 0;
  }
  if (text != "0" && text != "1") {
    GlobalMsgBox().MessageOk(kPaidIOTitle, "%s", "Paid in/out: invalid prefix");
    return 0;
  }
  const int in = text == "1" ? 1 : 0;
  if (values == 2) {
    const int reason = static_cast<int>(KWTouch().ValuePop());
    const long amount = static_cast<long>(KWTouch().ValuePop());
    if (amount == 0 && !GlobalMsgBox().AskYesNo(kPaidIOTitle, "%s", "Amount is zero\nContinue?")) return 1;
    PaidIOByReason(in, g_TradingQuantity, amount, reason, PendingTran().drawer);
    return 1;
  }
  if (PaidIOTranOpen()) {
    GlobalMsgBox().MessageOk(kPaidIOTitle, "%s", "Paid In/Out: first complete current transaction!");
    return 0;
  }
  PaidInOut(in);
  return 1;
}

int PluEditModeCommand() {
  const int result = PLUEditModeToggle();
  Modes().pluEdit = PLUEdit().editModeOn != 0;
  return result;
}

void PluEditSelect(uint64_t plu) {
  if (plu == 0) plu = ProductPick();
  if (plu == 0) return;
  CProduct product;
  product.m_Rec.PLU = plu;
  CPLUEdit::Run(product);
}

bool PluLearnOffered(uint64_t plu, bool* made) {
  CProduct product;
  product.m_Rec.PLU = plu;
  const bool exists = CPLUEdit::Run(product) != 0;
  if (made) *made = exists;
  return exists || PLUEdit().suppressNotFound != 0;
}

