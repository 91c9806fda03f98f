// Customer deposits as the transaction uses them.
#pragma once
#include <cstdint>

class CTransaction;
struct CashRspDeposit;

// The setting "DEPOSITVATMODE": not 0 when VAT is taken on deposit lines.
int DepositVatMode();
// The setting DEPOSITPREPAYSPLITMOVE2018 (default 1): deposit prepayments follow split transactions.
int DepositPrepaySplitMove();
// Brings the deposit prepayments and deposit prepayment items of a transaction into line; runs on
// every save while DepositPrepaySplitMove is on, and only when a deposit payment method exists.
void DepositPrepaymentsSync(CTransaction& tran);

// Deposit `id` as the back-office export writes it (its booking time is not read: bookings are kept
// elsewhere); false when there is no such deposit.
bool DepositExportRead(uint32_t id, CashRspDeposit& out);
// A new deposit (made at the deposit screen, or change given as a deposit): written to the back-office
// export at once in deposits mode 0.
void DepositCreatedExport(uint32_t id);

// Nonzero when the transaction holds a live deposit line (with `refund`, a deposit refund line).
int TranFindDepositItem(const CTransaction& tran, bool refund);

class CDepositControl {
 public:
  // Completes the use of a customer deposit as payment; 1 done, 0 not done.
  static int DoPayComplete(int32_t amount, uint32_t deposit);
  // Sets a deposit's status (3: released by the void of the line that used it); 1 done, 0 not done.
  static int SetStatus(uint32_t deposit, int status, int flags);
};
