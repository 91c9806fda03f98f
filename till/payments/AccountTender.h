// The tender of a sale charged to its customer's account.
#pragma once
#include <cstdint>
#include <optional>

#include "till/accounts/AccountEvents.h"

class CTransaction;
struct payment3_def;

// The customer-account route of the tender (payment type 10): the sale's customer (none: "Customer not
// entered"), a sale without a "Received on Account" line, the account held for this till for the whole
// tender (the refusals of AccountReservation), the credit limit (0 none) not passed by the charge; then
// the payment, whose AccountID is the customer, is added and the charge posted.
constexpr int kCustomerAccountPayType = 10;
class AccountTender {
 public:
  // The checks; true when the payment may be added (the account then held until Post or the end).
  bool Begin(CTransaction& tran, payment3_def& p);
  // The charge of the added payment (its index) posted; a posting that fails removes the payment again,
  // is logged and shown ("Account posting failed"): false. The account is let go in either case.
  bool Post(CTransaction& tran, int index);

 private:
  std::optional<AccountReservation> held_;
};
