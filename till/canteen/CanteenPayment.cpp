/*
 * Prices items sold without a price, closes the payment screen, and reads a sale into the figures
 * the canteen works with. The two sale readers walk the items by index and skip null ones. The
 * top-up total leaves out voided items, while CanteenSaleLines passes every item on with its
 * flags, so that BuildDeptTotals decides what counts.
 */
#include "till/canteen/CanteenPayment.h"

#include <cstdlib>
#include <string>

#include "till/canteen/CanteenControl.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Logon.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/transaction/Transaction.h"

int32_t CanteenPriceEntry(int32_t price, const char* description) {
  const char* name = description ? description : "";
  const char symbol = TradingCurrencySymbol();
  const bool unpriced = price == 0;
  bool typed = false;
  for (;;) {
    // A price given by the caller is confirmed before use, and so is one typed in its place;
    // declining leads to the number pad.
    if (price != 0 && ((unpriced && typed) || GlobalMsgBox().AskYesNo("${N} Price Entry", "%.16s. Confirm price %c%7.2f",
                                                                      name, symbol, price / 100.0)))
      return price;
    CNumPad& pad = NumPad();
    pad.Clear();
    PromptBox().Set("${N} Price Entry", nullptr, "Cancel", nullptr, "%-.16s: %s. Enter price (%c)", name,
                    unpriced ? "Unpriced item" : "Price required", symbol);
    pad.acceptButtons = true;
    pad.Run(9, 2);
    PromptBox().Close();
    const bool cancelled = pad.cancelled;
    const std::string text = pad.text;
    pad.Clear();
    if (cancelled) return -1;
    // The small addition keeps truncation from losing a penny: 1.15 * 100 is just under 115 in
    // binary, but (1.15 + 0.001) * 100 is about 115.1 and cuts to 115. An empty entry gives 0, so
    // the loop asks again.
    price = static_cast<int32_t>((std::strtod(text.c_str(), nullptr) + 0.001) * 100);
    typed = true;
  }
}

void CanteenPaymentScreenEnd(CTransaction& sale) {
  FreePaymentCopy();
  const int state = TradingState.load();
  if (state == 0) {
    ServerLogon(0);
  } else if (state == 1) {
    sale.Discard();
    CurrentTranReset();
  }
  // A new pass opens sale 1 again.
  if (state != 2) CurrentTable() = CurrentTableRecord{};
  NumPad().Clear();
  ShowStatusPrompt("", 15);
}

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
