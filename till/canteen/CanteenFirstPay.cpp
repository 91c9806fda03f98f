// First-generation canteen payment: the payment loop with the canteen pay display in the canteen
// panel, each payment key checked against the identified user (the canteen account pays sale 1 only,
// up to the available spend), the user fetched again after an account payment, the Grab-and-Go double
// receipt, and the receipt's user block in place of its server line.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenFirstRun.h"
#include "till/canteen/CanteenReceipt.h"
#include "till/canteen/CanteenTrading.h"
#include "till/peripherals/BioFP.h"
#include "till/printing/Receipt.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/Authorise.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/transaction/Transaction.h"

namespace {

// Takes a payment key through user check, refusal rules, amount cap and the till's own payment
// step, and gives back the next trading state. PaymentLoop runs while that state is 3, showing the
// pay display at the start of each pass and handing payment keys to Payment. Both work on the
// current user, the current sale and the run state that the trading and screen code also use.
// Payment adjusts the user's available spend itself and then fetches the user again, unless the
// simulator is on. The receipt class reads the same current user at print time, so the user has to
// stay set until the receipts are out.
constexpr const char kFirstPayTitle[] = "${N} Canteen";
constexpr int kFirstTypeCash = 0, kFirstTypeAccount = 6;

void FirstPanelText(const char* cell, const char* format, double value) {
  CellPrintf((std::string("CANTEENTRADE.") + cell).c_str(), 0, format, value);
}
void FirstPanelEmpty(const char* cell) { CellPrintf((std::string("CANTEENTRADE.") + cell).c_str(), 0, "%s", ""); }

// The user asked for when a payment key finds none: a finger on the reader or manual entry. False
// when the key is dropped.
bool IdentifyForPayment() {
  CMsgBox& box = PromptBox();
  box.Set(kFirstPayTitle, nullptr, "Cancel", "Manual Entry", "%s", "Customer not identified\n");
  // Events other than a scan, the two buttons and cancel are dropped, and the prompt stays up
  // until one of these comes or the till closes.
  bool done = false;
  while (!done && !KWTouch().closing) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeFingerScan) {
      // The prompt goes down first because ProcessScan puts its own "Processing..." text into the
      // same box.
      box.Close();
      CCanteenTrading::ProcessScan();
      // The reader is started again after the scan, whether or not it found a user.
      CDevBioFP::RecordStart();
      done = true;
    } else if (e.code == kCodeBut2) {
      box.Close();
      CCanteenTrading::ManualEntry("Pexon POS Biometrics: Manual User Entry");
      done = true;
    } else if (e.code == kCodeCancel || e.code == kCodeBut1) {
      done = true;
    }
  }
  box.Close();
  // The result is read from the current user and not from the scan or entry, so a failed attempt
  // and a cancel both give false.
  return CCanteenControl::CurrentUser().Valid != 0;
}

// The functions the payment loop hands to the payment screen's handlers.
bool PaymentFunction(const InputEvent& e) {
  // Every list event passes. Of the functions only those listed do, as input code 256 plus the
  // number, so function 7 arrives as 263.
  if (EventClass(e.code) == kClassList) return true;
  for (int fn : {7, 57, 85, 93, 94, 110, 117})
    if (e.code == 256 + fn) return true;
  return e.code == kCodeCancel;
}

// Puts the canteen user where the receipt normally names the server. It reads the current user
// while printing, not the sale, so clearing the user before the receipt is printed leaves the
// block out.
class CCanteenReceipt : public CTransaction::CReceipt {
 public:
  explicit CCanteenReceipt(CTransaction& sale) : CReceipt(sale) {}

  void PrintServerBlock(SpoolJob* job) override {
    const CCanteenUserRec& user = CCanteenControl::CurrentUser();
    // Without a valid user not even the blank line is printed.
    if (!user.Valid) return;
    using brenlo::spooler::SpoolPrintf;
    SpoolPrintf(job, "\n");
    int noPrint = 0;
    IniGetInt(nullptr, "LOYNOPRINT", &noPrint);
    // A nonzero LOYNOPRINT leaves just the blank line, with no name, number or balance.
    if (noPrint) return;
    SpoolPrintf(job, "%.16s %s\n", user.Name2.c_str(), user.Name1.c_str());
    // The number is padded with zeros to six digits: 1234 prints as 001234.
    SpoolPrintf(job, "%-32s %06d\n", "Admin No:", static_cast<int>(user.Id));
    SpoolPrintf(job, "%-32s%s\n", "Available balance:", brenlo::printing::FormatMoneyStr(user.AvailSpend, 1, 0).c_str());
  }
};

}  // namespace

// The caller owns the receipt returned.
std::unique_ptr<CTransaction::CReceipt> CanteenFirstReceiptMake(CTransaction& sale) {
  return std::make_unique<CCanteenReceipt>(sale);
}

// Stays 0 until Payment has settled a sale in this run of the program; ResetAll puts it back to 0.
uint32_t CCanteenTrading::LastClosedSale() { return CanteenFirst().lastClosedTrn; }

// Draws nothing, because Update writes the cells on each pass of PaymentLoop.
void CCanteenPayDisplay::Show() {}

// Shows the amount due and the last payment, not a list of payments. Amounts are held in
// hundredths, so 1250 is shown as 12.50.
void CCanteenPayDisplay::Update(CTransaction& sale) {
  CellPrintf("CANTEENTRADE.LABTEXT1", 0, "%s", "Amount Due:");
  FirstPanelText("TEXT1", "%.2f", sale.GetBalanceDue() / 100.0);
  // Before the first payment the lower cells are emptied, since they may still hold the credit
  // texts of the trading loop.
  if (sale.PaymentCount() == 0) {
    for (const char* cell : {"LABTEXT2", "TEXT2", "LABTEXT3", "TEXT3"}) FirstPanelEmpty(cell);
    return;
  }
  const payment3_def& last = *sale.GetPayment(sale.PaymentCount() - 1);
  CellPrintf("CANTEENTRADE.LABTEXT2", 0, "%s", MethodName(last.PayMeth).c_str());
  FirstPanelText("TEXT2", "%.2f", last.Amount / 100.0);
  CPayMeth method;
  // The payment stores its method one below the record key, so a stored 0 is looked up as record
  // 1.
  const bool found = method.Equ(last.PayMeth + 1) != 0;
  // Change is shown when the method's record was found, its flag permits change and the amount is
  // not zero; otherwise the cells are emptied so that no earlier change stays.
  if (found && (method.m_Rec.Flags & PYM_CHANGE) && last.Change != 0) {
    CellPrintf("CANTEENTRADE.LABTEXT3", 0, "%s", "Change");
    FirstPanelText("TEXT3", "%.2f", last.Change / 100.0);
  } else {
    FirstPanelEmpty("LABTEXT3");
    FirstPanelEmpty("TEXT3");
  }
}

// Gives the text of the first rule broken, or null when the account may pay. The order decides the
// message: a revaluation on sale 2 reports the revaluation. A null result also means the available
// spend is above zero, which Payment relies on when it caps the amount.
const char* CCanteenTrading::AccountRefusal(const CCanteenUserRec& user, int32_t revaluation, int saleNo) {
  if (revaluation != 0) return "Revaluation must be paid cash!";
  if (saleNo >= 2) return "Cash only for Sale # 2";
  if (!user.Valid) return "User not valid";
  if (user.AvailSpend <= 0) return "No more spending available";
  return nullptr;
}

// Returns the state the caller stores in TradingState. A refused key returns the present state, so
// the payment loop goes on, while any result other than 3 ends it.
int CCanteenTrading::Payment(int key) {
  CanteenFirstRun& run = CanteenFirst();
  CPayMeth method;
  if (key < 1 || !method.Equ(key)) {
    GlobalMsgBox().MessageOk(kFirstPayTitle, "Invalid payment method %d", key);
    return TradingState.load();
  }
  int type = 0;
  method.GetField("PaymentType", type);
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!user.Valid) {
    // With DUMMYACCFORCASH set, a cash key takes the off-line default user as the current user,
    // without identification and without the allergy question.
    if (type == kFirstTypeCash && CanteenSetting("DUMMYACCFORCASH", 0)) {
      user = CCanteenControl::DummyUser();
    } else {
      if (!IdentifyForPayment()) return TradingState.load();
      // A user identified just now has not been through the loop's allergy question, so it is
      // asked here. A refusal clears him and returns 1, which leads back to trading.
      if (!AllergyConfirm()) {
        user = CCanteenUserRec();
        return 1;
      }
    }
  }
  CTransaction& sale = CurrentTran();
  // Revaluation and sale number are taken before the payment, so the steps after it judge the sale
  // as it stood when the key was pressed.
  const int32_t revaluation = RevaluationTotal();
  // A sale without a table number counts as sale 1.
  const int saleNo = sale.head.TblNo ? sale.head.TblNo : 1;
  int32_t amount = 0;
  if (type == kFirstTypeAccount) {
    if (const char* refusal = AccountRefusal(user, revaluation, saleNo)) {
      GlobalMsgBox().MessageOk(kFirstPayTitle, "%s", refusal);
      return TradingState.load();
    }
    const int32_t due = sale.GetBalanceDue();
    // The account pays no more than the available spend: with 1250 due and 1000 available the
    // amount is 1000 and 250 remains to be paid another way. For other payment types the amount
    // stays 0.
    amount = due > user.AvailSpend ? user.AvailSpend : due;
  }
  // The user is written into the sale before the payment step, which may already finish the sale.
  UserToSale();
  const int before = sale.PaymentCount();
  const int state = CheckPaymentMethod(InputEvent{EventCode(kClassPayment, key), key, 0, 0}, amount, 0, 0);
  // The returned state does not tell whether a payment was booked, so the number of payments
  // before and after is compared.
  const bool paid = sale.PaymentCount() > before;
  if (type == kFirstTypeAccount && paid) {
    const int32_t last = sale.GetPayment(sale.PaymentCount() - 1)->Amount;
    // The deduction uses the amount booked, not the one offered, and stops at zero.
    user.AvailSpend = last > user.AvailSpend ? 0 : user.AvailSpend - last;
  }
  const bool finished = state != 3;
  // Balances are fetched again after a finished revaluation or a booked account payment. The
  // simulator and a user without identity are left out.
  if (((finished && revaluation != 0) || (type == kFirstTypeAccount && paid)) && !run.simulator && user.Id) {
    // The identity is copied because FetchUser writes into the current user, the very record that
    // user refers to.
    const uint32_t id = user.Id;
    // Back in trading the panel shows the user again with the balances the canteen system gave.
    if (CCanteenControl::FetchUser(id, nullptr, true, 0)) CCanteenControl::PanelUser(1).Valid = 0;
  }
  if (finished) {
    run.lastClosedTrn = sale.head.TrnNo;
    // The simulator skips the fetch, so the revaluation is added here: 500 available and 1000 paid
    // in gives 1500.
    if (run.simulator) user.AvailSpend += revaluation;
    if (saleNo <= 1 && run.grab) {
      // Two customer receipts, neither a copy: the second once the receipted mark is cleared (the
      // first may be the one the payment printed).
      if (!(sale.head.StateFlags2 & trnflags::kReceipted)) sale.PrintReceiptByMode(0);
      sale.head.StateFlags2 = static_cast<uint16_t>(sale.head.StateFlags2 & ~trnflags::kReceipted);
      sale.PrintReceiptByMode(0);
      // Grab and Go holds for one sale, so both the flag and the pressed look of its key are taken
      // back.
      run.grab = false;
      if (run.keys.grab >= 0) TouchApi().KWTCellPush(kCanteenFuncBar, run.keys.grab, 0);
    }
  }
  return state;
}

// Runs the payment screen until Payment or a till handler changes the state. The function bar's
// cells and the pay display are taken over at the start and given back at the end.
void CCanteenTrading::PaymentLoop() {
  CanteenFirstRun& run = CanteenFirst();
  static CCanteenPayDisplay display;
  TradingPayDisplaySet(&display);
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "FUNCBOT", "TABLESHOW"}) ShowPanel(panel);
  const int list = ScreenSet().PaymentList();
  if (!list || !TranIsOpen()) {
    LogPrintf("CCanteenTrading::PaymentLoop: %s", list ? "no open sale" : "the screen mode has no payment list");
    // This early way out must also take the display away, as the normal end does.
    TradingPayDisplaySet(nullptr);
    TradingState = 2;
    return;
  }
  CTransaction& sale = CurrentTran();
  MenuLists().BackToTop();
  ShowPaymentList(list);
  std::vector<CCellKeeper> kept;
  // The nine cells are kept before FunctionKeys overwrites them, so that they can be restored
  // after the loop.
  for (int i = 0; i < 9; ++i) kept.emplace_back(kCanteenFuncBar, i);
  FunctionKeys();
  // No clearing of the user while he pays.
  if (run.keys.clearUser >= 0) {
    TouchApi().KWTSetTag(kCanteenFuncBar, run.keys.clearUser, "");
    CellPrintf(kCanteenFuncBar, run.keys.clearUser, "%s", "");
  }
  NumPad().Clear();
  LoadPaymentCopy();
  ScreenTouch& t = TouchApi();
  bool first = true;
  while (TradingState == 3 && !KWTouch().closing) {
    if (!MenuLists().GetCurrent()) ShowPaymentList(list);
    display.Update(sale);
    if (first) {
      first = false;
      // A sale that already carries prepayments is tried for settlement once, before any input.
      // When that fails, a cancel goes to the payment screen.
      if (sale.PrepaymentCount() > 0) {
        if (DoTradingPay()) TradingState = PaymentStateAfterTender();
        else PaymentScreenCommand(InputEvent{kCodeCancel, 0, 0, 0});
        continue;
      }
    }
    if (run.keys.account >= 0) t.KWTCellEnable(kCanteenFuncBar, run.keys.account, CCanteenControl::CurrentUser().Valid ? 1 : 0);
    ShowStatusPrompt(" Select key or Exit", 15);
    // A refused allergy question is queued as a cancel. As acceptance is not recorded, the
    // question returns on the next pass if payment is still running.
    if (!AllergyConfirm()) QueueInputEvent(kCodeCancel);
    InputEvent e;
    if (!TakeQueuedInputEvent(e)) e = GetInputEvent();
    // Closing may have begun during the wait, so it is tested again before the event is used.
    if (KWTouch().closing) break;
    if (DBErrorCheck()) break;
    if (e.code == 0 || EventClass(e.code) == kClassTimeout) continue;
    std::string tag;
    if (e.code >= kCodeFuncBot && e.code < kCodeFuncBot + 9) tag = t.TagGet(kCanteenFuncBar, e.code - kCodeFuncBot);
    else if (e.code == kCodeCanteenPanel) tag = KWTouch().TouchedTag();
    using brenlo::text::EqualNoCase;
    if (EqualNoCase(tag, "CANTEENMANUALENTRY")) {
      ManualEntry("Pexon POS Biometrics: Manual User Entry");
      continue;
    }
    if (EqualNoCase(tag, "CANTEENACCOUNT")) {
      CCanteenControl::ShowAccount();
      continue;
    }
    if (EqualNoCase(tag, "BOSStatus")) {
      CCanteenControl::GoOnline();
      continue;
    }
    // The canteen's touch keys were dealt with above, so they do not pass through this
    // authorisation check.
    if (!CheckAuthorisation(e, nullptr, nullptr)) continue;
    if (EventClass(e.code) == kClassPayment) {
      // The payment key number is the event's value or, when that is 0, the low part of its code.
      TradingState = Payment(e.value ? e.value : EventLow(e.code));
    } else if (e.code == kCodeFingerScan) {
      ProcessScan();
      CDevBioFP::RecordStart();
    } else if (e.code == kCodeFingerState) {
      FingerLamp(e.value != 0);
    } else if (PaymentFunction(e)) {
      // A sale another till changed is loaded again by the payment screen's own command.
      PaymentScreenCommand(e);
    }
  }
  display.Update(sale);
  CanteenPaymentScreenEnd(sale);
  for (CCellKeeper& cell : kept) cell.Restore();
  TradingPayDisplaySet(nullptr);
  MenuLists().BackToTop();
}
