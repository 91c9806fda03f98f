// The customer-account route of the tender (payment type 10): the sale is charged to its customer's
// account, which is held for this till from the checks to the posting.
#include "till/payments/AccountTender.h"

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountItems.h"
#include "till/accounts/Customer.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/payments/Payments.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kAccountPayTitle = "${N} Payments";

// Returns false in every case, so a check can log, show and refuse in one return statement. The
// text goes through "%s", so a percent sign in it is not read as a format.
bool AccountRefuse(const std::string& text) {
  LogPrintf("doPayment0: %s", text.c_str());
  GlobalMsgBox().MessageOk(kAccountPayTitle, "%s", text.c_str());
  return false;
}

std::string Money(int32_t pence) { return brenlo::printing::ScreenMoneyStr(pence); }

}  // namespace

bool AccountTender::Begin(CTransaction& tran, payment3_def& p) {
  const int32_t customer = static_cast<int32_t>(tran.head.CustomerID);
  if (customer == 0) return AccountRefuse("Customer not entered");
  if (TranHasAccountItem(tran, nullptr)) return AccountRefuse("You cannot charge 'Received on Account' to the Account");
  CCustomer1 c;
  if (!c.Equ(customer)) return AccountRefuse(brenlo::text::Format("Customer %d not found", customer));
  // Reserved before the balance is read, so the limit check and the later posting fall under one
  // hold.
  held_.emplace(AccountReservation::Customer(customer));
  if (!held_->Reserved) {
    // The refusal text is built from the reservation, so it must be taken before reset destroys
    // it.
    const std::string refusal = AccountReservationRefusal(*held_);
    held_.reset();
    return AccountRefuse(refusal);
  }
  const int32_t balance = CustomerBalance(customer);
  // With a limit of 5000 and a balance of 4500, a Tender of 500 passes and 501 is refused; the
  // 64-bit sum cannot overflow.
  const int32_t limit = c.m_Rec.CreditLimit;
  // A limit of 0 is none; reaching the limit exactly is allowed.
  if (limit > 0 && int64_t{balance} + p.Tender > limit) {
    const std::string name = c.GetDisplayName(0, 0);
    GlobalMsgBox().MessageOk(kAccountPayTitle, "%s\nPrevious balance %s\nCredit Limit %s\n reached.", name.c_str(),
                             Money(balance).c_str(), Money(limit).c_str());
    LogPrintf("doPayment0: customer %d credit limit reached", customer);
    held_.reset();
    return false;
  }
  p.AccountID = static_cast<uint32_t>(customer);
  tran.head.AccountTran = 2;   // charged to a customer account
  return true;
}

bool AccountTender::Post(CTransaction& tran, int index) {
  const payment3_def* p = tran.GetPayment(index);
  const int32_t customer = static_cast<int32_t>(tran.head.CustomerID);
  // Without a payment at the index or a hold from Begin, the && stops before anything is posted,
  // and the failure path below runs.
  bool posted = p && held_ && CustomerPostCharge(customer, p->Amount, tran.head.TrnNo);
  held_.reset();
  if (posted) return true;
  // Logged first, while p still refers to the payment that RemovePayment takes out.
  LogPrintf("doPayment0: the charge of %d to customer %d could not be posted (trn %08x)", p ? p->Amount : 0, customer,
            tran.head.TrnNo);
  tran.RemovePayment(index);
  tran.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kCashedOff);
  // Undoes the mark Begin set, as the sale no longer carries the account payment.
  tran.head.AccountTran = 0;
  return AccountRefuse("Account posting failed");
}
