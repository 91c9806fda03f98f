#include "till/canteen/CanteenPayment.h"

#include "till/canteen/CanteenControl.h"
#include "till/transaction/Transaction.h"

void CanteenPaymentStamp(payment3_def& payment) {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (user.Valid) payment.AccountID = user.CardId;
}

int32_t CanteenRevaluationTotal(const CTransaction& sale) {
  int64_t total = 0;
  for (int i = 0; i < sale.ItemCount(); ++i) {
    const item5_def* item = sale.GetItem(i);
    if (item && item->ProdType == kCanteenRevaluationType && !IsVoid(*item)) total += item->Amount;
  }
  return static_cast<int32_t>(total);
}

std::vector<CanteenSaleLine> CanteenSaleLines(const CTransaction& sale) {
  std::vector<CanteenSaleLine> lines;
  for (int i = 0; i < sale.ItemCount(); ++i) {
    const item5_def* item = sale.GetItem(i);
    if (item) lines.push_back({item->dptno, item->Amount, item->LineFlags});
  }
  return lines;
}
