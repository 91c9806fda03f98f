// The tender: a payment key's method and amount become a filled payment record that the transaction
// takes; when it settles the sale, the transaction finalises, closes and queues it, and the tender
// does the work around that (purchase-order and loyalty finalisation, the drawer, the displays).
#include <algorithm>
#include <cmath>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/accounts/Deposits.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/AccountTender.h"
#include "till/payments/Payments.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenServices.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::transaction::TranServiceMissing;

constexpr int kMaxMethod = 50;            // methods 1 to 50
constexpr int kPaymentTypeCurrency = 7;
constexpr int32_t kEntryLimit = 999999999;   // 9999999.99 in hundredths

int MethField(CPayMeth& meth, const char* column) {
  int v = 0;
  meth.GetField(column, v);
  return v;
}

constexpr int kGiftCardPayType = 12;
constexpr int kChequePayType = 1;
constexpr int kRoomAccountPayType = 5;
constexpr int kCanteenAccountPayType = 6;

bool PlainType(int type) { return type == 0 || type == 1 || type == 11 || type == 99; }

// The amount to tender: the given hundredths, else the numeric entry, else the balance due.
int32_t TenderAmount(int32_t amount, int32_t balance) {
  if (amount != 0) return amount;
  const NumEntry& entry = NumEntryBuffer();
  if (entry.length <= 0 || entry.text.empty()) return balance;
  double v = std::llround(entry.value * 100.0);
  if (v > kEntryLimit) v = kEntryLimit;
  if (v < -kEntryLimit) v = -kEntryLimit;
  return static_cast<int32_t>(v);
}

void StorePurse(payment3_def& p, int purse) {
  p.Rsv30[4] = static_cast<uint8_t>(purse & 0xFF);
  p.Rsv30[5] = static_cast<uint8_t>((purse >> 8) & 0xFF);
}

void Refuse(const std::string& text) {
  LogPrintf("doPayment0: %s", text.c_str());
  GlobalMsgBox().MessageOk("${N} Payments", "%s", text.c_str());
}

// A currency method: the tender is typed in the foreign currency; the record keeps the foreign
// amounts and the home equivalent, and the customer display shows what is still due in it.
bool FillCurrency(CPayMeth& meth, payment3_def& p, int32_t foreignHundredths, int32_t balance) {
  CForex forex;
  const int forexNo = MethField(meth, "ForexNo");
  if (!forex.Equ(forexNo) || forex.m_Rec.toPound <= 0) {
    Refuse(brenlo::text::Format("Currency %d not found", forexNo));
    return false;
  }
  const double toPound = forex.m_Rec.toPound;
  const double foreign = foreignHundredths / 100.0;
  p.ForexUsed = 1;
  p.ForexNo = forexNo;
  FixedSet(p.ForexSymbol, forex.m_Rec.Symbol);
  p.ForexDecimal = forex.m_Rec.DP;
  p.ForexToPound = toPound;
  p.ForexTndr = foreign;
  p.fbasetndr = foreign;
  p.tndrAlt = foreignHundredths;
  p.ForexDue = ForexRate(balance, toPound, forex.m_Rec.DP);
  p.Tender = ForexToHome(foreign, toPound);
  return true;
}

void AfterSettled(CTransaction& tran, CPayMeth& meth) {
  PaymentHooks& hooks = PaymentHooksGet();
  const int loyType = CfgSysInt("LoyType");
  if (loyType == 2 || loyType == 4) {
    if (hooks.loyaltyWaitAfterLog)
      hooks.loyaltyWaitAfterLog(tran);
    else
      TranServiceMissing("CYQLoyalty2::WaitAfterLog");
  } else if (hooks.loyaltyTranPostLog) {
    hooks.loyaltyTranPostLog(tran);
  }
  if (hooks.remoteDisplayUpdate) hooks.remoteDisplayUpdate(6, 1);
  if (hooks.billboardRepaint) hooks.billboardRepaint();
  if (meth.m_Rec.Flags & PYM_DRAWER) {
    const int drawer = tran.head.PayDrawer;   // stamped when this method's money was taken
    if (hooks.openDrawer && hooks.openDrawerAndWait) {
      hooks.openDrawer(drawer - 1);
      hooks.openDrawerAndWait(drawer - 1);
    } else {
      TranServiceMissing("OpenDrawer");
    }
  }
  if (hooks.printerChooseClear) hooks.printerChooseClear();
}

bool ReceiptWanted(CPayMeth& meth) {
  PaymentHooks& hooks = PaymentHooksGet();
  if (hooks.barReceiptWanted && hooks.barReceiptWanted()) return true;
  return CfgTillInt("AutoRect") && (meth.m_Rec.Flags & PYM_RCTPRINT);
}

}  // namespace

std::string PaymentMethodNotFoundText(int methodNumber) {
  return brenlo::text::Format("Payment method %d not found", methodNumber);
}

std::string PaymentTypeNotAvailableText(int paymentType) {
  return brenlo::text::Format("Payment type %d not available", paymentType);
}

int doPayment0(int method, int32_t amount, const payment3_def* prepayment, int purse, int cashSpread) {
  (void)cashSpread;
  PaymentHooks& hooks = PaymentHooksGet();
  CTransaction* tran = hooks.liveTransaction ? hooks.liveTransaction() : nullptr;
  if (!tran) {
    LogPrintf("doPayment0: no transaction to pay");
    return 0;
  }
  CPayMeth meth;
  if (method < 0 || method >= kMaxMethod || !meth.Equ(method + 1)) {
    Refuse(PaymentMethodNotFoundText(method + 1));
    return 0;
  }
  const int type = MethField(meth, "PaymentType");
  const int32_t balance = tran->GetBalanceDue();

  payment3_def p;
  if (prepayment) p = *prepayment;
  p.PayMeth = static_cast<uint16_t>(method);
  p.pymtype = static_cast<int16_t>(type);
  const int32_t given = prepayment ? prepayment->Amount : amount;
  // A deposit tendered without an amount offers what is left of it, not the balance.
  const bool depositWhole = type == kDepositPayType && given == 0 && NumEntryBuffer().length <= 0;
  // A gift card tendered without an amount pays what the card covers of the balance.
  const bool giftWhole = type == kGiftCardPayType && given == 0 && NumEntryBuffer().length <= 0;
  const int32_t tender = depositWhole || giftWhole ? 0 : TenderAmount(given, balance);
  p.Tender = tender;
  StorePurse(p, purse);
  AccountTender account;   // the customer's account held for the whole tender

  if (IsCardPaymentType(type)) return CardTender(*tran, meth, p, type);
  if (type == kPaymentTypeCurrency) {
    if (!FillCurrency(meth, p, tender, balance)) return 0;
  } else if (type == kDepositPayType) {
    if (!DepositTender(*tran, meth, p)) return 0;
  } else if (type == kGiftCardPayType || type == kCanteenAccountPayType) {
    // The card server's gift card takes the card and the amount, the canteen account its user; then
    // the tender goes on as for cash.
    auto entry = hooks.typeTender[type];
    if (!entry) {
      Refuse(PaymentTypeNotAvailableText(type));
      return 0;
    }
    if (type == kGiftCardPayType) p.Amount = balance;
    if (!entry(*tran, p, type)) return 0;
  } else if (type == payflags::kTypeRoom || type == kRoomAccountPayType) {
    if (RoomTender(*tran, p) != 0) return 0;
  } else if (type == kCustomerAccountPayType) {
    if (!account.Begin(*tran, p)) return 0;
  } else if (!PlainType(type)) {
    auto entry = type > 0 && type < PaymentHooks::kPaymentTypes ? hooks.typeTender[type] : nullptr;
    if (entry) return entry(*tran, p, type);
    Refuse(PaymentTypeNotAvailableText(type));
    return 0;
  }

  if (type != kDepositPayType && (meth.m_Rec.Flags & PYM_GRATUITY)) {
    if (hooks.gratuityEnter)
      p.Gratuity = hooks.gratuityEnter();
    else
      TranServiceMissing("GratuityEnter");
  }
  if (type != kDepositPayType && hooks.getPayVatCreditRate) {
    const int band = hooks.getPayVatCreditRate(method + 1);
    if (band >= 0 && band < 6) {
      const double rate = tranenv::ConfiguredVatRate(band);
      p.VatCreditBand = static_cast<int16_t>(band);
      p.VatCreditAmount = static_cast<int32_t>(std::llround(p.Tender * rate / (100.0 + rate)));
    }
  }

  // What settles the sale is decided here the way the transaction decides it, so that the work that
  // must come before the finalisation (purchase orders, loyalty, the receipt mark) is done first.
  const bool settles = int64_t{p.Tender} - p.Gratuity >= balance;
  auto& tranHooks = brenlo::transaction::TranHooks();
  if (settles) {
    if (tranHooks.poFinal) tranHooks.poFinal(*tran);
    if (CfgSysInt("LoyType") == 3) {
      // The card server confirms a card sale, with this payment, before it closes; a refusal takes no
      // payment.
      payment3_def pending = p;
      pending.Amount = std::min(p.Tender, balance);
      if (!hooks.brFinalise)
        TranServiceMissing("BRFinalise");
      else if (!hooks.brFinalise(*tran, &pending))
        return 0;
    }
    if (ReceiptWanted(meth)) tran->head.StateFlags2 |= trnflags::kReceiptAtFinal;
  }
  if (type == kChequePayType && hooks.printCheque && hooks.printCheque(p.Tender) == -1) return 0;
  if (hooks.canteenPaymentStamp) hooks.canteenPaymentStamp(p);
  if (!OtherTenderLodged(*tran, p)) {
    if (type == kDepositPayType) DepositTenderRelease(p);
    return 0;
  }

  // Money taken into a drawer belongs to it (the server's drawer, else the first): stamped into the header
  // so the payment, the drawer that opens and the consolidation all find the drawer of the session's float.
  if ((meth.m_Rec.Flags & PYM_DRAWER) && tran->head.PayDrawer == 0)
    tran->head.PayDrawer = tran->head.Drawer ? tran->head.Drawer : 1;
  // The deposit may have gone while the operator chose: it is settled only while still held here.
  if (type == kDepositPayType && !DepositTenderStillHeld(p)) return 0;
  if (!tran->AddPayment(p, 0)) {
    LogPrintf("doPayment0: payment of method %d refused (%d)", method + 1, tran->LastError);
    if (type == kDepositPayType) DepositTenderRelease(p);
    return 0;
  }
  if (type == kPaymentTypeCurrency) {
    payment3_def* stored = tran->GetPayment(tran->PaymentCount() - 1);
    if (stored) {
      stored->ForexChange = ForexRate(stored->Change, p.ForexToPound, p.ForexDecimal);
      stored->chngAlt = static_cast<int32_t>(std::llround(stored->ForexChange * 100.0));
    }
    if (!settles && hooks.billboardDisplayLine) {
      const double due = ForexRate(tran->GetBalanceDue(), p.ForexToPound, p.ForexDecimal);
      hooks.billboardDisplayLine(2, brenlo::text::Format("AMT DUE:%s%.2f", FixedGet(p.ForexSymbol).c_str(), due).c_str());
    }
  }
  if (type == kCustomerAccountPayType && !account.Post(*tran, tran->PaymentCount() - 1)) return 0;
  if (tran->head.StateFlags2 & trnflags::kCashedOff) AfterSettled(*tran, meth);
  if (hooks.removePayGuide) hooks.removePayGuide();
  NumEntryClear();
  return 1;
}

int doPaymentHeld(int method, int32_t amount, const payment3_def* prepayment, int purse, int cashSpread) {
  // While held, a clerk key taken out during the payment logs the server off only afterwards.
  CKWTouch& touch = KWTouch();
  const bool wasHeld = touch.holdFlag;
  touch.holdFlag = true;
  const int rc = doPayment0(method, amount, prepayment, purse, cashSpread);
  touch.holdFlag = wasHeld;
  return rc;
}
