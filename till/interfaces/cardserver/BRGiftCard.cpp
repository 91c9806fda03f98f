// What the card presented last does in a sale: adding funds to it (a top-up line in a new sale), taking
// a gift card's value into the sale, and the checks of a gift-card tender.
#include <cmath>
#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// The function SUBTOTAL (5) as an input event.
constexpr uint16_t kSubtotalEvent = 261;
// A gift card's prepayment and memo line.
constexpr uint16_t kGiftPrepayFlag = 0x40;
constexpr uint16_t kMemoLine = itemflags::kNotInXml, kPrepaidItem = 0x20;


// Text is a fixed array, so strnlen keeps the read inside it even when no terminator is found.
std::string NumberOf(const payment3_def& p) { return std::string(p.Text.data(), strnlen(p.Text.data(), p.Text.size())); }

}  // namespace

// Takes the lowest PymNo among the methods of type 12. When it returns 0 the operator has already
// seen the message, so UseGiftCard gives up without another one.
int BRGiftPayMeth() {
  CPayMeth pm;
  if (pm.MoveFirst("SELECT * FROM PayMeths WHERE PaymentType=12 ORDER BY PymNo") && !pm.EndOfFile())
    return pm.m_Rec.PymNo;
  GlobalMsgBox().MessageOk(kBRTitle, "%s", "No GiftCard payment method found!");
  return 0;
}

// Puts the amount on the sale as one line of quantity 1, so price and amount are equal. A 0 leaves
// its reason in card.errorCode: 312 for a closed transaction, otherwise the transaction's
// LastError. UIAddFunds logs that code.
int CBR_Control::AddFundsItem(CTransaction& tran, int32_t amount) {
  if (tran.head.StateFlags & trnflags::kClosed) {
    card.errorCode = 312;
    return 0;
  }
  item5_def it;
  it.PluID = kBRAddFundsPlu;
  it.Quantity = it.QuantityOriginal = 1;
  it.SplitByD = it.SplitByN = 1;
  it.Price = it.Amount = amount;
  it.ProdType = itemflags::kProdTypeSystem;
  const auto& hooks = brenlo::transaction::TranHooks();
  it.ProdCat = static_cast<int16_t>(hooks.defaultAnalysis ? hooks.defaultAnalysis() : 0);
  it.VATBand = 255;
  if (!tran.AddItem(it)) {
    card.errorCode = tran.LastError;
    return 0;
  }
  // Totals come first, so that what is saved and dispatched already includes the new line.
  tran.RecalcTotals();
  tran.Save(0);
  if (hooks.tranDispatch) hooks.tranDispatch(tran);
  return 1;
}

int CBR_Control::UIAddFunds() {
  const auto& hooks = brenlo::transaction::TranHooks();
  if (hooks.currentTran && hooks.currentTran()) {
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "Add funds is only allowed with new transaction");
    return 0;
  }
  if (!(flags & kLoaded)) {
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "Add funds - data not loaded");
    return 0;
  }
  CMsgBox& box = PromptBox();
  box.Set(kBRTitle, "Cancel", nullptr, nullptr, "%s", "Enter amount to add");
  CNumPad& pad = NumPad();
  pad.Clear();
  pad.acceptButtons = true;
  pad.Run(6, 2);
  box.Close();
  // Closing the screen counts as a cancel only when no key has ended the entry.
  const bool cancelled = pad.cancelled || (KWTouch().closing && pad.terminating.code == 0);
  // Rounding matters because a decimal entry need not be exact in binary: 19.99 * 100 can come out
  // just below 1999, and a plain cast would then give 1998.
  const int32_t amount = static_cast<int32_t>(std::llround(pad.number * 100));
  pad.Clear();
  // The tests run from left to right, so a cancelled or zero entry returns before createTran is
  // called and opens no empty sale.
  if (cancelled || amount <= 0 || !hooks.createTran || !hooks.createTran() || !hooks.currentTran) return 0;
  CTransaction* tran = hooks.currentTran();
  if (!tran) return 0;
  if (!AddFundsItem(*tran, amount)) {
    LogPrintf("CBR_Control::UIAddFunds error %d", static_cast<int>(card.errorCode));
    return 0;
  }
  PostInputEvent(kSubtotalEvent, 0, 0, 0);
  return 1;
}

// Enters the card twice: as a prepayment of type 12 for its whole balance, and as a memo line that
// shows the number. The two belong together, so every refusal comes before the first change, and a
// line that cannot be added takes the prepayment out again.
int CBR_Control::UseGiftCard(CTransaction& tran) {
  if (!(flags & kLoaded)) {
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "Loyalty config problem 337");
    return 0;
  }
  const std::string number = BRText(card.cardNumber);
  for (int i = 0; i < tran.PrepaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPrepayment(i);
    if (p.pymtype == 12 && brenlo::text::EqualNoCase(NumberOf(p), number)) {
      GlobalMsgBox().MessageOk(kBRTitle, "%s", "You may only use a gift card once!");
      return 0;
    }
  }
  const int method = BRGiftPayMeth();
  if (!method) return 0;
  payment3_def p;
  // Zeroing the whole record clears the fields not set below and, as strncpy copies at most size -
  // 1 characters, keeps Text terminated.
  std::memset(static_cast<void*>(&p), 0, sizeof p);
  // The payment holds the method counted from zero: PymNo 5 is stored as 4.
  p.PayMeth = static_cast<uint16_t>(method - 1);
  p.Tender = card.balance;
  std::strncpy(p.Text.data(), number.c_str(), p.Text.size() - 1);
  p.pymtype = 12;
  p.PayFlags |= kGiftPrepayFlag;
  p.VatCreditBand = -1;
  tran.AddPrepayment(p);

  item5_def it;
  it.PluID = kBRGiftCardPlu;
  it.LineFlags = kMemoLine;
  it.ItemFlags = kPrepaidItem;
  it.SplitByD = it.SplitByN = 1;
  it.ProdType = itemflags::kProdTypePluItem;
  CProduct product;
  if (product.Equ(kBRGiftCardPlu)) it.ProdCat = product.m_Rec.ProdCat;
  it.Quantity = it.QuantityOriginal = 1;
  it.Price = it.Amount = card.balance;
  if (!tran.AddItem(it)) {
    LogPrintf("CBR_Control::UseGiftCard: the gift-card line was not added (%d)", tran.LastError);
    // The prepayment added above is the last one, hence count - 1.
    tran.RemovePrepayment(tran.PrepaymentCount() - 1);
    return 0;
  }
  // The text goes on the line just added, so this must follow a successful AddItem: with three
  // lines the index is 2.
  tran.SetItemText(number, tran.ItemCount() - 1);
  tran.RecalcTotals();
  return 1;
}

// Returns 1 when the card's number is on no payment of type 12 or 6 and on no prepayment of type
// 12.
int CBR_Control::IsCardUnused(const CTransaction& tran) const {
  // The payment lists have no read-only access; they are only read here.
  CTransaction& t = const_cast<CTransaction&>(tran);
  const std::string number = BRText(card.cardNumber);
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    if ((p.pymtype == 12 || p.pymtype == 6) && brenlo::text::EqualNoCase(NumberOf(p), number)) return 0;
  }
  for (int i = 0; i < t.PrepaymentCount(); ++i) {
    const payment3_def& p = *t.GetPrepayment(i);
    if (p.pymtype == 12 && NumberOf(p) == number) return 0;
  }
  return 1;
}

// Checks the tender against the balance and then completes the payment in place. A refused payment
// is left unchanged, since the limit is tested before the first write.
int CBR_Control::CheckGiftTender(payment3_def& payment) const {
  if (payment.Tender > card.balance) {
    GlobalMsgBox().MessageOk(kBRTitle, "Tender amount may not be greater than card value %s", brenlo::printing::ScreenMoneyText(card.balance).c_str());
    return 0;
  }
  // Cut to one less than the field, so that the copy below leaves a terminating zero even for a
  // long number.
  const std::string number = BRText(card.cardNumber).substr(0, payment.Text.size() - 1);
  std::memset(payment.Text.data(), 0, payment.Text.size());
  std::memcpy(payment.Text.data(), number.data(), number.size());
  // A zero tender means as much as the card can cover: for an amount of 3000 and a balance of 2000
  // it becomes 2000, for an amount of 1500 it becomes 1500.
  if (payment.Tender == 0) payment.Tender = std::min(payment.Amount, card.balance);
  return 1;
}
