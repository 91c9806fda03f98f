// The common card payment flow of the plain driver, used by every driver that does not replace it:
// card capture, cashback, the request and its waits, the authorisation code, the signature decision,
// the confirmation or the void, and the dialogue for a transaction whose card payment was left pending.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/TextTables.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/eft/YQEft.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CardReader.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::text::Format;
using YQEft::Record;
using YQEft::Ui;

constexpr const char* kEftTitle = "${N} EFT";
constexpr const char* kPaymentTitle = "${N} Payment";
constexpr const char* kTradingTitle = "${N} Trading";

// The full card number of the request in progress: kept in memory only. The record keeps the masked
// number, so that a transaction file saved while the payment waits never holds the full one.
std::string& FullCardNumber() {
  static std::string n;
  return n;
}

void SecureCardNumber() {
  EftRecord& r = Record();
  const std::string card = FixedGet(r.cardNumber);
  const std::string masked = YQEft::MaskCardNumber(card);
  if (card != masked) {
    FullCardNumber() = card;
    FixedSet(r.cardNumber, masked);
  }
}

// A flag word of the header: a plain one or StateFlags, whose writes move the sale stamp.
template <class Word>
void SetHeaderFlag(Word trnhead_def::*word, uint16_t bit, bool on) {
  CTransaction* t = YQEft::Transaction();
  if (!t) return;
  if (on)
    t->head.*word |= bit;
  else
    t->head.*word &= static_cast<uint16_t>(~bit);
}

void FreeAux() {
  if (EftHooksGet().freeAuxTransaction) EftHooksGet().freeAuxTransaction();
}

bool CashbackOffered(const CYQEft& d) {
  return Eft().cashbackEnable && (Record().flags & eftflags::kCashbackOffer) && d.cashbackAllowed;
}

// A yes/no question whose text is the first line of a tag of the system text table, as a format with
// one amount; a text with other conversions is asked as it stands.
bool AskTag(const char* tag, const double* amount) {
  char line[256] = {};
  std::string text;
  if (SysTextGet(tag, line, sizeof line) != 0) {
    text = Format("?? tag=%s", tag);
  } else if (amount) {
    if (!brenlo::text::FormatChecked(line, {*amount}, text)) {
      if (LogOnce("PaymentFlow: text as it stands")) LogPrintf("%s: the text is asked as it stands", tag);
    }
  } else {
    text = line;
  }
  return Ui().AskYesNo("${N}", text);
}

}  // namespace

namespace YQEft {
std::string CardNumber() {
  return !FullCardNumber().empty() ? FullCardNumber() : FixedGet(Record().cardNumber);
}
void ForgetCardNumber() {
  std::string& n = FullCardNumber();
  std::fill(n.begin(), n.end(), '\0');
  n.clear();
}
}  // namespace YQEft

// ---- Card capture -----------------------------------------------------------------------------------
void CYQEft::CashbackPrompt() {
  EftUi& ui = Ui();
  const int32_t max = Eft().cashbackMax;
  while (ui.AskYesNo(kEftTitle, "Cashback?")) {
    std::string typed;
    if (!ui.NumberEntry(Format("Enter cashback value\nMaximum %.2f", max / 100.0), 8, 2, typed)) continue;
    double value = 0;
    brenlo::text::ParseDouble(brenlo::text::TrimBlanks(typed), value);
    const int32_t amount = static_cast<int32_t>((value + 0.001) * 100);
    if (amount < 0 || amount > max) {
      ui.MessageOk(kEftTitle, "Cash back value too big!");
      continue;
    }
    if (ui.AskYesNo(kEftTitle, Format("Confirm cashback value %c%ld.%02ld", ScreenCurrencySymbol(),
                                      static_cast<long>(amount / 100), static_cast<long>(amount % 100)))) {
      Record().cashback = amount;
      break;
    }
  }
  ui.ClearNumPad();
}

int CYQEft::CardPrompt() {
  YQEft::EftSetType();
  Configure();
  EftRecord& r = Record();
  EftUi& ui = Ui();
  if (mode == 2 || mode == 3) {
    if (CashbackOffered(*this)) CashbackPrompt();
    return 0;
  }
  ui.FlushCardReader();
  SetHeaderFlag(&trnhead_def::StateFlags2, trnflags::kEftPendingInFile, false);
  bool keyed = (r.flags & eftflags::kManualEntry) != 0;
  std::string track;
  if (!keyed) {
    const int ev = ui.WaitCardOrButtons("Swipe card or press\nmanual entry", "Cancel", "Manual", track);
    ui.Close();
    if (ev != 2400 && ev != 1568) {
      ui.ClearNumPad();
      return -1;
    }
    ui.RemovePayGuide();
    keyed = ev == 1568;
  }
  if (keyed) {
    std::string number, start, expiry, issue;
    for (;;) {
      if (!ui.NumberEntry("Enter card number", 20, 0, number)) return -1;
      if (LuhnCheck(13, number.c_str()) == 0) break;
      ui.Beep(100);
      ui.MessageOk(kEftTitle, "Invalid card number");
    }
    const int need = YQEft::IinLookup(this, number.c_str());
    if (need & 1) {
      do {
        if (!ui.NumberEntry("Enter start date e.g. 0104", 5, 0, start)) return -1;
      } while (YQEft::DateCheck(start.c_str()) < 0);
      if (!start.empty()) {
        SetStartDate(start);
        start = start.substr(0, 4);
      }
    }
    do {
      if (!ui.NumberEntry("Enter expiry date e.g. 1209", 5, 0, expiry)) return -1;
    } while (YQEft::DateCheck(expiry.c_str()) != 0);
    if (need & 2) {
      if (!ui.NumberEntry("Enter issue number", 2, 0, issue)) return -1;
    }
    r.flags &= static_cast<uint16_t>(~eftflags::kSwiped);
    YQEft::BuildManualTrack(number.c_str(), expiry.c_str(), issue.c_str(), start.c_str());
    std::fill(number.begin(), number.end(), '\0');
  } else {
    r.flags |= eftflags::kSwiped;
    const size_t n = std::min(track.size(), sizeof g_CardBuffer - 1);
    std::memcpy(g_CardBuffer, track.data(), n);
    g_CardBuffer[n] = 0;
    g_CardLength = static_cast<int>(n);
    std::fill(track.begin(), track.end(), '\0');
    YQEft::ParseCardNumber();
  }
  if (!YQEft::LuhnCheck()) {
    ui.MessageOk(kEftTitle, "Invalid card number");
    ui.ClearNumPad();
    YQEft::ClearCardTexts();
    return 40;
  }
  if (!YQEft::PayCardsCheck(this, r.payment.PayMeth + 1)) {
    ui.MessageOk(kEftTitle, "Incorrect card type");
    ui.ClearNumPad();
    YQEft::ClearCardTexts();
    return 41;
  }
  SecureCardNumber();
  if (CashbackOffered(*this)) CashbackPrompt();
  return 0;
}

// ---- The request ------------------------------------------------------------------------------------
int CYQEft::WaitErrorBox(int result) {
  if (result > 0) return 0;
  EftUi& ui = Ui();
  if (status & eftstatus::kCancelled) {
    ui.MessageOk(kEftTitle, "EFT request cancelled by user");
    return 1;
  }
  if (status & eftstatus::kNoResponse) {
    ui.MessageOk(kEftTitle, "EFT request - no response");
    return 2;
  }
  ui.MessageOk(kEftTitle, Format(" EFT request error (%d) ", result));
  return result;
}

int CYQEft::AuthCodeEntry() {
  EftRecord& r = Record();
  EftUi& ui = Ui();
  const std::string referralText = FixedGet(r.referralText);
  ui.Show(kEftTitle, "Authorisation required " + (referralText.empty() ? std::string(".") : referralText) + " Enter code");
  FixedSet(r.authCode, "");
  std::string code;
  while (code.empty()) {
    if (!ui.TextEntry("Enter code", 9, code)) {
      ui.Close();
      return -20;
    }
  }
  ui.Close();
  FixedSet(r.authCode, code.substr(0, 9));
  return 0;
}

int CYQEft::eftpos_do2(int, int) {
  YQEft::EftSetType();
  Configure();
  EftRecord& r = Record();
  EftUi& ui = Ui();
  const bool refund = r.amount < 0;
  int result = 0;
  r.flags &= static_cast<uint16_t>(~eftflags::kApproved);
  enum class Next { kAuth, kCancel, kFailVouchers, kEnd };
  Next next = Next::kAuth;
  if (EftManualPayment()) {
    r.flags |= eftflags::kAuthCodeNeeded;
    referral = 1;
    message = "Manual EFT";
  } else {
    ui.Show(kEftTitle, "Sending EFT request...");
    const int sent = Send(refund ? eftsend::kRefund : eftsend::kSale);
    ui.Close();
    if (sent != 0) {
      message = sent == -90 ? "No free EFT channels" : Format("Could not send request (%d) ", sent);
      result = sent;
      next = Next::kEnd;
    } else {
      ui.Show(kEftTitle, "Waiting for EFT...");
      const int w0 = Wait(0);
      ui.Close();
      bool read = false;
      if (w0 == 1) {
        if (mode == 2 || mode == 3) {
          SecureCardNumber();
          YQEft::ClearCardTexts();
          return WaitAtTerminal() ? WaitCompletion() : 0;
        }
        ui.Show(kEftTitle, "Waiting for EFT Response...");
        int w1 = Wait(1);
        while (w1 == 3) {
          ui.Show(kEftTitle, message);
          w1 = Wait(1);
        }
        ui.Close();
        if (w1 == 1) {
          read = true;
        } else {
          result = WaitErrorBox(w1);
          next = Next::kFailVouchers;
        }
      } else if (w0 > 0) {
        read = true;
      } else {
        if (mode == 3) {
          ui.MessageOk(kEftTitle, message);
          result = w0 - 1000;
        } else {
          result = WaitErrorBox(w0) - 1000;
        }
        next = Next::kFailVouchers;
      }
      if (read) {
        ui.Show(kEftTitle, "Fetching EFT Response...");
        const int rr = ReadResponse(1);
        ui.Close();
        if (rr < 0) {
          message = Format("Response error (%d)", rr);
          result = rr;
          next = Next::kFailVouchers;
        } else if (!approved) {
          if (r.flags & eftflags::kSwiped) LogPrintf("EFT: invalid card. %s", message.c_str());
          YQEft::PrintVoucherCopies(this, 2);
          ui.MessageOk(kEftTitle, message);
          result = -22;
          next = eftType == 3 ? Next::kCancel : Next::kEnd;
        } else {
          r.flags |= eftflags::kApproved;
        }
      }
    }
  }
  if (next == Next::kAuth) {
    if (referral && AuthCodeEntry() != 0) {
      YQEft::PrintVoucherCopies(this, 3);
      result = -20;
      next = Next::kCancel;
    } else {
      ui.Show(kEftTitle, "Printing vouchers...");
      YQEft::PrintVoucherCopies(this, 0);
      ui.Close();
      SecureCardNumber();
      YQEft::ClearCardTexts();
      return 0;   // the request stays open for the confirmation
    }
  }
  if (next == Next::kCancel) {
    ui.Show(kEftTitle, "Sending EFT cancel request...");
    Send(refund ? eftsend::kCancelRefund : eftsend::kCancelSale);
    ui.Close();
  } else if (next == Next::kFailVouchers) {
    YQEft::PrintVoucherCopies(this, (status & eftstatus::kCancelled) ? 3 : 4);
  }
  EndRequest();
  SecureCardNumber();
  YQEft::ClearCardTexts();
  YQEft::ForgetCardNumber();
  if (result != 0) LogPrintf("eftpos_do2: exiting %d", result);
  return result;
}

// ---- Waiting at the terminal (modes 2 and 3) --------------------------------------------------------
int CYQEft::WaitCompletion() {
  EftUi& ui = Ui();
  auto waitOnce = [&] {
    ui.Prompt(" Waiting for completion at EFT terminal...");
    const int w = Wait(1);
    ui.Prompt("");
    ui.RemovePayGuide();
    return w;
  };
  int w = waitOnce();
  while (w != 1 && (Record().flags & eftflags::kAuthCodeNeeded)) {
    while (AuthCodeEntry() != 0) {
      if (ui.AskYesNo(kPaymentTitle, "Cancel this payment?")) {
        Send(eftsend::kCancelSale);
        ui.Prompt(" Waiting for completion at EFT terminal...");
        Wait(1);
        ui.Prompt("");
        return 4;
      }
    }
    Send(eftsend::kAuthCode);
    w = waitOnce();
  }
  if (w == 0) return ui.AskYesNo(kEftTitle, "EFT wait cancelled by user.\nWas EFT payment successful?") ? 0 : 4;
  if (w == 1) return 0;
  ui.MessageOk(kPaymentTitle, message.empty() ? std::string("Payment was unsuccessful") : message);
  return 5;
}

// ---- After the payment ------------------------------------------------------------------------------
void CYQEft::TerminalTipBack() {
  EftRecord& r = Record();
  // Only a tip that the gratuity still holds is taken out of it: the gratuity never goes below zero.
  const int32_t t = EftRefundMode() ? -r.terminalTip : r.terminalTip;
  if (r.payment.Gratuity >= t) {
    r.payment.Gratuity -= t;
    r.terminalTip = 0;
  }
}

int CYQEft::SignatureDecision() {
  EftRecord& r = Record();
  EftUi& ui = Ui();
  if (EftRefundMode()) {
    const double amount = std::fabs(r.amount / 100.0);
    return AskTag("EFTQ2", &amount) ? 0 : 2;
  }
  if (r.amount < 0) return AskTag("EFTQ1", nullptr) ? 0 : 2;
  for (;;) {
    const int c = ui.AskChoice(kEftTitle, "proceed", "suspend", "void EFT",
                               "CHOOSE:\nConfirm signature and proceed\nSuspend transaction\nVoid EFT transaction");
    if (c == 0) return 0;
    if (c == 1) return 1;
    if (c == 2 && ui.AskYesNo(kEftTitle, "Void. Are you sure?")) return 2;
  }
}

int CYQEft::AfterPayment(payment3_def& payment) {
  EftRecord& r = Record();
  if (mode == 2 && !WaitAtTerminal()) {
    SetHeaderFlag(&trnhead_def::StateFlags, trnflags::kPaymentPending, true);
    SetHeaderFlag(&trnhead_def::StateFlags2, trnflags::kEftSuspended, true);
    return 1;
  }
  if (mode == 3 && !WaitAtTerminal()) {
    SetHeaderFlag(&trnhead_def::StateFlags, brenlo::registry::regflags::kLodged, true);
    return 1;
  }
  if (mode == 0) {
    if (!(r.flags & eftflags::kNoSignature)) {
      const int d = SignatureDecision();
      if (d == 2) {
        TerminalTipBack();
        eftpos_do();
        return -1;
      }
      if (d == 1) {
        SetHeaderFlag(&trnhead_def::StateFlags, trnflags::kPaymentPending, true);
        FreeAux();
        return 1;
      }
    }
    if (eftpos_cnf() != 0) return -1;
  }
  SetHeaderFlag(&trnhead_def::StateFlags2, trnflags::kExtPayDone, true);
  FreeAux();
  if ((mode == 2 || mode == 3) && WaitAtTerminal()) {
    payment = r.payment;
  } else {
    payment.Cashback = r.cashback;
    r.payment.Cashback = r.cashback;
  }
  return 0;
}

int CYQEft::eftpos_cnf() {
  EftRecord& r = Record();
  EftUi& ui = Ui();
  const bool manual = EftManualPayment();
  const bool refund = r.amount < 0;
  int result = 0;
  if (manual) {
    YQEft::PrintVoucherCopies(this, 1);
  } else {
    ui.Prompt(" Sending EFT confirmation...");
    const int sent = Send(refund ? eftsend::kConfirmRefund : eftsend::kConfirmSale);
    ui.Prompt("");
    if (sent != 0) {
      ui.MessageOk(kEftTitle, Format("Could not send request (%d)", sent));
      result = sent;
    } else {
      for (;;) {
        ui.Prompt(" Waiting for EFT confirm...");
        int w = Wait(2);
        while (w == 3) {
          ui.Prompt(message);
          w = Wait(2);
        }
        ui.Prompt("");
        if (w > 0) {
          const int rr = ReadResponse(2);
          if (rr < 0) {
            ui.MessageOk(kEftTitle, Format("EFT Response error (%d)", rr));
            result = rr;
          } else if (r.confirmResult == 'A') {
            YQEft::PrintVoucherCopies(this, 1);
            result = 0;
          } else {
            LogPrintf("EFT Invalid Save Response %c", r.confirmResult ? r.confirmResult : ' ');
            ui.MessageOk(kEftTitle, Format("EFT rejected (%c)", r.confirmResult ? r.confirmResult : ' '));
            TerminalTipBack();
            YQEft::PrintVoucherCopies(this, 4);
            result = -40;
          }
          break;
        }
        if (status & eftstatus::kNoResponse) {
          if (ui.AskYesNo(kEftTitle, "EFT Timed out waiting for\nconfirmation. Wait some more?\n")) continue;
          TerminalTipBack();
          result = WaitErrorBox(w) - 2000;
        } else if (status & eftstatus::kCancelled) {
          TerminalTipBack();
          result = WaitErrorBox(w) - 3000;
        } else {
          ui.MessageOk(kEftTitle, Format(" EFT:\n%s", message.c_str()));
          TerminalTipBack();
          result = w - 4000;
        }
        YQEft::PrintVoucherCopies(this, (status & eftstatus::kCancelled) ? 3 : 4);
        break;
      }
    }
  }
  if (!manual) EndRequest();
  SetHeaderFlag(&trnhead_def::StateFlags2, trnflags::kEftPendingInFile, false);
  YQEft::ForgetCardNumber();
  if (result != 0) LogPrintf("eftpos_cnf: exiting %d", result);
  return result;
}

int CYQEft::eftpos_do() {
  EftUi& ui = Ui();
  YQEft::PrintVoucherCopies(this, 3);
  ui.Show(kEftTitle, "Sending EFT cancel request...");
  Send(Record().amount < 0 ? eftsend::kCancelRefund : eftsend::kCancelSale);
  ui.Close();
  EndRequest();
  SetHeaderFlag(&trnhead_def::StateFlags2, trnflags::kEftPendingInFile, false);
  YQEft::ForgetCardNumber();
  LogPrintf("eftpos_do: exiting %d", -20);
  return -20;
}

// ---- A pending payment found when the transaction is opened again ----------------------------------
int CheckTranStillValid(int stage, brenlo::registry::yqtrx_def& entry) {
  brenlo::registry::yqtrx_def now;
  const int key = entry.TblNo ? entry.Split : entry.SrvNo;
  int reason = 0;
  if (EftHooksGet().findTable ? EftHooksGet().findTable(entry.TblNo, key, now)
                              : brenlo::registry::Registry().FindTable(entry.TblNo, key, now)) {
    entry = now;
    if (now.StateFlags & brenlo::registry::regflags::kClosed)
      reason = 10;
    else if (!(now.StateFlags & brenlo::registry::regflags::kPaymentPending))
      reason = 20;
    else
      return 1;
  }
  CTransaction* t = YQEft::Transaction();
  LogPrintf("CheckTranStillValid: no longer valid %08x at %d:%d", t ? t->head.TrnNo : entry.TrnNo, stage, reason);
  return 0;
}

int CYQEft::PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) {
  YQEft::EftSetType();
  Configure();
  EftUi& ui = Ui();
  using brenlo::registry::regflags::kPaymentPending;
  if (!(entry.StateFlags & kPaymentPending)) return 1;
  if (!ui.AskYesNo(kTradingTitle, "This transaction has a payment pending.\nProceed with transaction check?\n"
                                  "Suggested action: NO") ||
      !CheckTranStillValid(1, entry))
    return 0;
  if (entry.TillActive != 0 && entry.TillActive != g_TillNo) {
    ui.MessageOk(kTradingTitle, Format("This transaction has a payment pending.\nIt is on till %d and cannot be "
                                       "accessed from this till",
                                       entry.TillActive));
    return 0;
  }
  if (!CheckTranStillValid(2, entry)) return 0;
  if (CanQueryPending()) {
    ui.Show(kTradingTitle, "Checking transaction status...");
    int error = 0;
    const int poll = PollTransaction(entry, error);
    ui.Close();
    switch (poll) {
      case 1:
        ui.MessageOk(kTradingTitle, "This transaction is partially complete.\nIt must be closed or completed\nat terminal.");
        return 0;
      case 2:
        ui.MessageOk(kTradingTitle, "This transaction is in progress.\nIt must be closed or completed\nat terminal.");
        return 0;
      case 3: {
        const bool yes = ui.AskYesNo(kTradingTitle, "This transaction appears to be completed\nProceed to open "
                                                    "transaction anyway?\nSuggested action: NO");
        if (!CheckTranStillValid(4, entry)) return 0;
        LogPrintf("PendingPaymentQuery: %08x %d.%d. %d completed transaction..%s", entry.TrnNo, entry.TblNo,
                  entry.Split, entry.TblNo ? 0 : entry.SrvNo, yes ? "continuing" : "not continuing");
        return yes ? 1 : 0;
      }
      case 0: {
        if (!ui.AskYesNo(kTradingTitle, "This transaction has a payment pending.\nDelete from EFT payment system\n"
                                        "and continue?") ||
            !CheckTranStillValid(3, entry))
          return 0;
        const int del = DeleteTransaction(entry);
        if (del == 0) return 1;
        const std::string ask = del == 1 ? std::string("This transaction is being processed\nand cannot be deleted\n"
                                                       "Continue anyway?")
                                         : Format("Deletion error %d\nContinue anyway?", del);
        if (!ui.AskYesNo(kTradingTitle, ask)) return 0;
        break;
      }
      default: {
        ui.MessageOk(kTradingTitle, Format("Error response (%d).\n%s", error, error < 0 ? "" : ErrorText(error).c_str()));
        const bool yes = ui.AskYesNo(kTradingTitle, "There has been a problem accessing\nthis transaction in C&P System\n"
                                                    "Proceed to open transaction anyway?\nSuggested action: NO");
        return yes && CheckTranStillValid(5, entry) ? 1 : 0;
      }
    }
  } else if (!ui.AskYesNo(kTradingTitle, "This transaction has a payment pending.\nContinue?")) {
    return 0;
  }
  if (!YQEft::CheckFunction(39)) return 0;
  if (!ui.AskYesNo(kTradingTitle, "If you continue the payment may be finalized but will not\nbe assigned to this "
                                  "transaction.\nYou cannot cancel the payment.\nContinue?"))
    return 0;
  return CheckTranStillValid(6, entry);
}
