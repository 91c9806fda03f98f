/*
 * Sells deposits as product lines, each tied to its own deposit record by number. The dialog makes
 * the first deposit, SoldAt rings it into the current sale, and further ones are created from the
 * same dialog without asking again. NewBookingDeposit checks the configured product, sells one
 * deposit through this path, then saves and hands over the sale.
 */
#include "till/trading/sale/DepositSell.h"

#include "db/records/CatalogueRecords.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/screen/MsgBox.h"
#include "till/dialogs/DepositDialog.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kMostDeposits = 50;

// The product sold at the deposit's value, the deposit's number in the new item.
bool SoldAt(CProduct& product, int32_t value, int32_t deposit) {
  item5_def sold;
  if (SellPlu(product, value, nullptr, &sold, 0, 0) != sellplu::kSold) return false;
  CTransaction& t = CurrentTran();
  if (t.ItemCount() == 0) return false;
  // The number goes on the sale's own last line, since `sold` is a separate item filled by
  // SellPlu.
  item5_def& it = *t.GetItem(t.ItemCount() - 1);
  it.DepositID = static_cast<uint32_t>(deposit);
  return true;
}

}  // namespace

// Gives 1, and sets `deposit` to the last number made, only when the whole count was sold.
int DepositSell(uint64_t plu, int32_t& deposit, int customer, int booking, int count) {
  if (!DepositsAllowed(false)) return 0;
  // Refused before the dialog stores anything: no unpaid deposit is left behind.
  if (count < 1 || count > kMostDeposits) return 0;
  CProduct product;
  if (!product.Equ(plu)) return 0;
  deposit_def made = DepositEmpty();
  const int band = product.m_Rec.VAT;
  // Band 5 keeps its number and gets the configured rate; band 6 becomes -1 with a rate of 0.
  made.VatBand = static_cast<int16_t>(band <= 5 ? band : -1);
  made.VatRate = band <= 5 ? tranenv::ConfiguredVatRate(band) : 0.0f;
  made.Plu = plu;
  SaleValues& v = SaleValuesGet();
  CDepositDialog dialog;
  const int mode = v.refundMode ? CDepositDialog::kForRefund : CDepositDialog::kEnter;
  int32_t number = 0;
  if (!dialog.Execute(mode, number, customer, booking, made)) {
    // Refund mode ends with a dialog that was not completed, so it does not carry over to the next
    // sale.
    v.refundMode = 0;
    return 0;
  }
  const int32_t price = dialog.Deposit().Value;
  if (!SoldAt(product, price, number)) return 0;
  if (booking) CurrentTran().head.BookingID = static_cast<uint32_t>(booking);
  // Starts at 1 because the first deposit is already sold: a count of 3 makes two more, at the
  // first one's price.
  for (int sold = 1; sold < count; ++sold) {
    if (!dialog.CreateFromDialog()) return 0;
    dialog.ShowBooking(nullptr);
    number = dialog.Deposit().ID;
    if (!SoldAt(product, price, number)) return 0;
  }
  v.refundMode = 0;
  deposit = number;
  CurrentTran().head.CustomerID = static_cast<uint32_t>(dialog.Customer());
  return 1;
}

int DepositSellFromKey(uint64_t plu, int count) {
  int32_t deposit = 0;
  return DepositSell(plu, deposit, 0, 0, count);
}

bool NewBookingDeposit(int32_t booking, int customer) {
  const char* title = "${N} Booking";
  uint64_t plu = 0;
  CfgSysGetUInt64("BookingDepositPLU", &plu);
  if (plu == 0) {
    GlobalMsgBox().MessageOk(title, "%s", "A booking deposit PLU has not been configured\n(System Configuration)");
    return false;
  }
  CProduct product;
  if (!product.Equ(plu)) {
    GlobalMsgBox().MessageOk(title, "%s", "The booking deposit PLU does not exist");
    return false;
  }
  // Without this check an ordinary product could be sold with a deposit number on its line.
  if (product.m_Rec.ProdType != prodtype::kDeposit) {
    GlobalMsgBox().MessageOk(title, "%s", "The booking deposit PLU is not type deposit");
    return false;
  }
  int32_t deposit = 0;
  if (DepositSell(plu, deposit, customer, booking, 1) != 1 || deposit == 0) return false;
  CTransaction& t = CurrentTran();
  t.Save();
  if (auto dispatch = brenlo::transaction::TranHooks().tranDispatch) dispatch(t);
  // Reached only once the deposit is in the saved sale; each earlier refusal leaves the manager
  // open.
  BookingManagerClose();
  return true;
}
