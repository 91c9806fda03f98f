// The canteen's payment state: the pay display in the user panel, each payment key checked against
// the identified user and paid from the account, the purses or in cash, the outside system's update
// answer waited for after the payment, and the receipt with the balances before and after it.
#include <chrono>
#include <cstdlib>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenAllergies.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenRun.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/trading/Dispatcher.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kTypeCash = 0, kTypeAccount = 6;

// Returns 0 when the key is below 1 or unknown. That is also the cash type, so the caller has to
// look at found before using the result.
int MethodType(int key, bool* found) {
  CPayMeth meth;
  *found = key >= 1 && meth.Equ(key) != 0;
  int type = 0;
  if (*found) meth.GetField("PaymentType", type);
  return type;
}

// The payment command of the payment screen with a key, amount, purse and the cash spread.
int PayCommand(int key, int32_t amount, int purse, int cashSpread) {
  return CheckPaymentMethod(InputEvent{EventCode(kClassPayment, key), key, 0, 0}, amount, purse, cashSpread);
}

// The last payment's amount lowers the account's spend (and the daily limit when asked).
void SpendLowered(int32_t paid, bool dailyLimit) {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  // Stops at zero: 7.00 paid from 5.00 leaves 0, while 2.00 leaves 3.00.
  user.AvailSpend = paid > user.AvailSpend ? 0 : user.AvailSpend - paid;
  if (dailyLimit) user.DailySpendLimit -= paid;
}

// Compares with the payment count taken before the command, so a refused payment yields 0 and not
// the amount of an earlier one.
int32_t LastPaymentAmount(int before) {
  CTransaction& sale = CurrentTran();
  if (sale.PaymentCount() <= before) return 0;
  return sale.GetPayment(sale.PaymentCount() - 1)->Amount;
}

// The user to pay for: the default account for cash or cards when the till books them so, else the
// identified user, asked for in the identification modes. False stops the payment.
bool UserForPayment(int type, bool* defaultAccount) {
  *defaultAccount = CCanteenControl::CurrentUser().OfflineDummy != 0;
  if (CanteenIdentified()) return true;
  const char* key = type == kTypeCash ? "DUMMYACCFORCASH" : (type == 2 || type == 9) ? "DUMMYACCFOREFT" : nullptr;
  if (key && CanteenSetting(key, 0)) {
    // Replaces the current user by a copy of the default account, which everything later in Pay
    // then works on.
    CCanteenControl::CurrentUser() = CCanteenControl::DummyUser();
    *defaultAccount = true;
    return true;
  }
  const CanteenModeFlags& modes = CanteenModes();
  // With neither fingerprint nor card identification there is nothing to wait for, and the payment
  // goes on without an identified user.
  if (!modes.biometrics && !modes.cardMode) return true;
  CMsgBox& box = PromptBox();
  box.Set(CanteenTitle(), nullptr, "Cancel", "Manual Entry", "%s", "Customer not identified\n");
  bool done = false, ok = false;
  // Events that fit no branch are dropped and the prompt stays. A finger scan or card ends the
  // wait only if its mode is on; cancelling or closing the screen leaves ok false, which stops the
  // payment.
  while (!done && !KWTouch().closing) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeFingerScan && modes.biometrics) {
      box.Close();
      ok = CCanteenTradingNew::ProcessScan() != 0;
      done = true;
    } else if (e.code == kCodeSmartCardUnknown && modes.cardMode) {
      box.Close();
      ok = CCanteenTradingNew::ProcessCard() != 0;
      done = true;
    } else if (e.code == kCodeBut2) {
      box.Close();
      ok = CCanteenTradingNew::ManualEntry("Canteen user") != 0;
      done = true;
    } else if (e.code == kCodeCancel || e.code == kCodeBut1) {
      done = true;
    }
  }
  box.Close();
  // A user identified at this late point has not yet been checked against the items in the sale.
  // If the allergy check fails, the user is dropped again so that the sale is not paid on that
  // account.
  if (ok && TranIsOpen() && !CanteenAllergyCheck(CurrentTran())) {
    CCanteenControl::CurrentUser() = CCanteenUserRec();
    return false;
  }
  return ok;
}

// Sale totals by department, shared by the payment paths of one Pay call. "remaining" is what
// recorded payments have left open; "working" is a trial copy that becomes "remaining" once a
// payment has really been recorded.
std::vector<CanteenDeptTotal>& Totals() {
  static std::vector<CanteenDeptTotal> totals;
  return totals;
}
// Indexed from 0, so purse 3 is at index 2, unlike AvailPurse in the user record, which is indexed
// by the purse number itself.
CanteenPurses& PurseAmounts() {
  static CanteenPurses purses{};
  return purses;
}

// Has to run after the user is settled, because both the department totals and the purse amounts
// are built from the current user.
void RebuildPurseSplit() {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (TranIsOpen())
    CCanteenTradingNew::BuildDeptTotals(CanteenSaleLines(CurrentTran()), user, Totals());
  else
    Totals().clear();
  PurseAmounts() = CCanteenTradingNew::LoadPurseAmounts(user);
}

bool Ask(const char* text) {
  CCanteenTradingNew::WarningBeep();
  return GlobalMsgBox().AskYesNo(CanteenTitle(), "%s", text) != 0;
}

// Returns the unchanged trading state, so "return Stop(...)" shows the message and leaves the till
// in the payment state.
int Stop(const char* text) {
  CCanteenTradingNew::WarningBeep();
  GlobalMsgBox().MessageOk(CanteenTitle(), "%s", text);
  return TradingState.load();
}

}  // namespace

void CCanteenPayDisplayNew::Show() { ShowPanel(Panel()); }

void CCanteenPayDisplayNew::Update(CTransaction& sale) {
  CCanteenTradingNew::PayDisplayUpdate(sale, CanteenRun().options.purseMode);
}

// For an invalid user just the lowest flag is cleared and the other fields keep their content; a
// valid user replaces the whole record.
void CanteenMemberRecord(const CCanteenUserRec& user, memberblk_def& member) {
  if (!user.Valid) {
    member.Flags = static_cast<uint16_t>(member.Flags & ~1u);
    return;
  }
  member = memberblk_def{};
  FixedSet(member.Card, brenlo::text::Format("%06u", user.Id));
  // The points fields carry other values here: Points holds the card id and PointsBefore the
  // available spend.
  member.Points = static_cast<int32_t>(user.CardId);
  member.PointsBefore = user.AvailSpend;
  const std::string lines[4] = {user.Name1, user.Name2, user.Info[0], user.Info[1]};
  for (size_t i = 0; i < 4; ++i) FixedSet(member.Lines[i], lines[i].substr(0, 80));
  // Bit 1 marks a member as present, 0x40 an offline user and 0x80 the offline dummy, so a plain
  // offline user gives 0x41.
  member.Flags = static_cast<uint16_t>(1 | (user.OfflineUser ? 0x40 : 0) | (user.OfflineDummy ? 0x80 : 0));
}

void CCanteenTradingNew::UserToSale() {
  if (TranIsOpen()) CanteenMemberRecord(CCanteenControl::CurrentUser(), CurrentTran().member);
}

// Empties UserAfter first, so that a timeout or a bad answer leaves no balances of an earlier sale
// behind. Exactly one valid record counts as an answer; none or several return false.
bool CCanteenTradingNew::WaitUpdateAnswer() {
  CCanteenControl::UserAfter() = CCanteenUserRec();
  LogPrintf("CCanteenTradingNew::Pay: waiting for the update answer");
  const auto start = std::chrono::steady_clock::now();
  const bool answered = CCanteenControl::WaitResponse(1, false, "Waiting for response");
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  LogPrintf("CCanteenTradingNew::Pay: update answer %s after %lld ms", answered ? "received" : "not received", ms);
  if (!answered || CCanteenUser::AnswerCount() != 1) return false;
  const CCanteenUserRec* after = CCanteenUser::GetAnswer(0);
  if (!after || !after->Valid) return false;
  CCanteenControl::UserAfter() = *after;
  return true;
}

bool CCanteenTradingNew::SecondReceipt() { return CanteenRun().secondReceipt; }
void CCanteenTradingNew::SetSecondReceipt(bool on) { CanteenRun().secondReceipt = on; }
uint32_t CCanteenTradingNew::LastClosedSale() { return CanteenRun().lastClosedTrn; }

// Settles the user, checks the amount, pays by the path that fits mode and user, then waits for
// the update answer and prints. Returns the new trading state, where 3 means the sale is still
// being paid. Each early return happens before a payment is recorded and keeps the state.
int CCanteenTradingNew::Pay(int key) {
  CanteenRunState& run = CanteenRun();
  bool found = false;
  const int type = MethodType(key, &found);
  if (!found) {
    GlobalMsgBox().MessageOk(CanteenTitle(), "Invalid payment method %d", key);
    return TradingState.load();
  }
  // Reset first, so LastClosedSale gives 0 unless this very payment completes the sale.
  run.lastClosedTrn = 0;
  bool defaultAccount = false;
  if (!UserForPayment(type, &defaultAccount)) return TradingState.load();
  RebuildPurseSplit();
  CTransaction& sale = CurrentTran();
  const int32_t revaluation = CanteenRevaluationTotal(sale);
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  int32_t amount = 0;
  if (type == kTypeAccount) {
    CanteenAccountContext context;
    context.balanceDue = sale.GetBalanceDue();
    context.revaluation = revaluation;
    context.saleNo = sale.head.TblNo ? sale.head.TblNo : 1;
    context.reverse = Modes().reverse;
    context.offline = CCanteenControl::IsOffline();
    context.purseMode = run.options.purseMode;
    amount = AccountPaymentChecks(user, context);
    // A negative amount is the refusal from the account checks; 0 or more is handed on to the
    // payment command.
    if (amount < 0) return TradingState.load();
  }
  UserToSale();
  // The request for a receipt is lifted out of the sale and put back in each branch below: after
  // the payment for the single account payment, before it in the other two.
  const uint16_t receipt = sale.head.StateFlags2 & trnflags::kReceiptAtFinal;
  sale.head.StateFlags2 = static_cast<uint16_t>(sale.head.StateFlags2 & ~trnflags::kReceiptAtFinal);
  // Copied before the payment lowers the spend figures, so the receipt can show the balance before
  // the sale.
  CCanteenControl::UserBefore() = user;
  // Old answers must go before paying, since WaitUpdateAnswer accepts exactly one record and could
  // otherwise take an earlier one for this sale.
  CCanteenUser::DeleteUpdateAnswer();
  const int before = sale.PaymentCount();
  int state = TradingState.load();
  // Holds the receipt back while the payment runs; it is printed further down, once the balances
  // after the sale have been waited for.
  run.holdReceipt = true;
  run.receiptHeld = false;
  const bool purseUser = run.options.purseMode && user.Valid && !user.OfflineUser;
  // Without purse mode, or for an offline user, the sale is paid in one command with no split. An
  // offline user in purse mode is booked on purse 1.
  if (!run.options.purseMode || (user.Valid && user.OfflineUser)) {
    state = PayCommand(key, amount, run.options.purseMode ? 1 : 0, 0);
    sale.head.StateFlags2 |= receipt;
    if (type == kTypeAccount && !user.OfflineUser) SpendLowered(LastPaymentAmount(before), true);
  } else if (!purseUser) {
    sale.head.StateFlags2 |= receipt;
    if (type == kTypeAccount) {
      state = PayCommand(key, amount, 0, 0);
      SpendLowered(LastPaymentAmount(before), user.SpendLimitOn != 0);
    } else {
      state = PayCash(key, amount);
    }
  } else {
    sale.head.StateFlags2 |= receipt;
    state = type == kTypeAccount ? PayFromPurses(key) : PayCash(key, amount);
  }
  run.holdReceipt = false;
  TradingState = state;
  const bool completed = state != 3;
  const bool printBalances = CanteenSetting("PRINTBALALWAYS", 1) != 0;
  // Cleared even when no answer will be waited for, so the receipt cannot pick up the balances of
  // the previous customer.
  CCanteenControl::UserAfter() = CCanteenUserRec();
  // The wait is skipped for an unfinished sale, the simulator and the default account. Otherwise
  // it takes place if the sale holds a revaluation or balances are set to be printed, which is the
  // default.
  if (completed && (revaluation != 0 || printBalances) && !run.options.simulator && !defaultAccount)
    WaitUpdateAnswer();
  if (completed) {
    run.lastClosedTrn = sale.head.TrnNo;
    // The simulator gets no update answer, so a revaluation is added to the spend here.
    if (run.options.simulator) user.AvailSpend += revaluation;
    if (sale.head.TblNo <= 1 && run.secondReceipt) {
      sale.PrintReceiptByMode(0);
      // Clears the mark left by the first print so that the sale counts as not yet receipted for
      // the second one. The request holds for one sale and is reset afterwards.
      sale.head.StateFlags2 = static_cast<uint16_t>(sale.head.StateFlags2 & ~trnflags::kReceipted);
      sale.PrintReceiptByMode(0);
      run.secondReceipt = false;
    } else if (run.receiptHeld || (sale.head.StateFlags2 & trnflags::kReceiptAtFinal)) {
      sale.PrintReceiptByMode(1);
    }
    run.receiptHeld = false;
  }
  return state;
}

// Divides the sale over the purses, asks or refuses where balances or limits fall short, then
// records one payment per purse used. Nothing is booked until all questions are answered, so a
// refusal leaves the sale as it was.
int CCanteenTradingNew::PayFromPurses(int key) {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  CTransaction& sale = CurrentTran();
  std::vector<CanteenDeptTotal>& totals = Totals();
  CanteenPurses& purses = PurseAmounts();
  CanteenPurses free{}, used{};
  AllocatePurses(totals, purses, free, used);
  const int32_t balance = sale.GetBalanceDue();
  const int32_t share3 = used[2];
  // Purse 3 has its own balance, overdraft and limit, so its share is checked apart from the rest:
  // with 12.00 due and 3.00 on purse 3, 9.00 is checked against purses 1 and 2.
  const int32_t rest = balance - share3;
  bool excessAccepted = false, overridden = false;
  int32_t excess1 = 0, excess3 = 0;
  using brenlo::printing::ScreenMoneyStr;
  // In reverse mode money goes back to the account, so no balance or limit is checked.
  if (!Modes().reverse) {
    const bool offline = user.OfflineUser != 0;
    if (!offline && int64_t{user.AvailPurse[3]} + user.Overdraft3 + user.AvailSpend < 1)
      return Stop("No more spending available");
    const bool query = CanteenSetting("QUERYOVERDRAFT", 0) != 0;
    const bool noExcessByCash = CanteenSetting("NOEXCESSBYCASH", 0) != 0;
    if (rest != 0) {
      if (query && rest > user.Purse12Balance) {
        const std::string over = ScreenMoneyStr(rest - user.Purse12Balance);
        CCanteenTradingNew::WarningBeep();
        if (!GlobalMsgBox().AskYesNo(CanteenTitle(), "Balance exceeded by %s\nUse overdraft?", over.c_str())) return TradingState.load();
      }
      if (!offline && rest > user.AvailSpend) {
        if (noExcessByCash) return Stop("Overdraft exceeded");
        if (!Ask("Overdraft exceeded\nPay excess in cash? (Yes)\nor quit (No)")) return TradingState.load();
        // Remembers the agreement to pay the excess in cash, so the shortfall question further
        // down is not asked a second time.
        excessAccepted = true;
      }
    }
    if (share3 != 0) {
      if (!offline && int64_t{user.Purse3Balance} + user.Overdraft3 < 1) return Stop("Purse 3 No more spending available");
      if (query && share3 > user.Purse3Balance) {
        const std::string over = ScreenMoneyStr(share3 - user.Purse3Balance);
        CCanteenTradingNew::WarningBeep();
        if (!GlobalMsgBox().AskYesNo(CanteenTitle(), "Balance purse 3 exceeded by %s\nUse overdraft?", over.c_str()))
          return TradingState.load();
      }
      if (!offline && int64_t{user.Purse3Balance} + user.Overdraft3 < share3) {
        if (noExcessByCash) return Stop("Overdraft exceeded");
        if (!Ask("Purse 3 Overdraft exceeded\nPay excess in cash? (Yes)\nor quit (No)")) return TradingState.load();
        excessAccepted = true;
      }
    }
    const bool limit = rest > user.DailySpendLimit && user.SpendLimitOn;
    const bool limit3 = share3 > user.DailySpendLimit3 && user.SpendLimit3On;
    if (limit || limit3) {
      CCanteenTradingNew::WarningBeep();
      const char* which = !limit && limit3 ? "Purse 3 " : "";
      // 1 lets the operator allow the excess on the account, 2 offers to take it in cash, and
      // other values refuse the sale. With a limit of 5.00 and 7.00 to pay, setting 1 puts an
      // excess of 2.00 on purse 1.
      const int override = CanteenSetting("DAILYSPENDOVERRIDE", 2);
      if (override == 1) {
        if (!GlobalMsgBox().AskYesNo(CanteenTitle(), "Daily spend limit %sexceeded\nAllow anyway?", which)) return TradingState.load();
        overridden = true;
        if (limit) excess1 = rest - user.DailySpendLimit;
        if (limit3) excess3 = share3 - user.DailySpendLimit3;
      } else if (override == 2) {
        if ((limit && user.DailySpendLimit < 1) || (limit3 && user.DailySpendLimit3 < 1))
          return Stop("No spending available!\nCash only");
        if (!GlobalMsgBox().AskYesNo(CanteenTitle(), "%s", "Daily spend limit exceeded\nPay excess in cash? (Yes)\nor quit (No)"))
          return TradingState.load();
      } else {
        GlobalMsgBox().MessageOk(CanteenTitle(), "Daily spend limit %sexceeded", which);
        return TradingState.load();
      }
    }
    if (!overridden) {
      int64_t uncovered = 0, cashPart = 0;
      for (const CanteenDeptTotal& t : totals) {
        // After the allocation "working" holds what no purse covered; the lowest payer bit marks
        // departments that cash may pay.
        uncovered += t.working;
        if (t.payers & 1) cashPart += t.working;
      }
      if (uncovered != 0) {
        CCanteenTradingNew::WarningBeep();
        const std::string sum = ScreenMoneyStr(static_cast<int32_t>(uncovered));
        // Part of the shortfall lies in departments cash may not pay, so offering cash would not
        // help. With 5.00 uncovered and 3.00 of it payable in cash, the payment is refused.
        if (cashPart < uncovered) {
          GlobalMsgBox().MessageOk(CanteenTitle(), "There is a shortfall of %s for this account\n%s", sum.c_str(),
                                   CCanteenTradingNew::EmptyPursesText(free).c_str());
          return TradingState.load();
        }
        if (!excessAccepted &&
            !GlobalMsgBox().AskYesNo(CanteenTitle(), "There is a shortfall of %s for this account\nPay this with cash?\n", sum.c_str()))
          return TradingState.load();
      }
    }
  }
  if (overridden) {
    used[0] += excess1;
    used[2] += excess3;
  }
  int state = TradingState.load();
  const int first = sale.PaymentCount();
  for (int purse = 3; purse >= 1; --purse) {
    const size_t i = static_cast<size_t>(purse - 1);
    if (used[i] == 0) continue;
    const int before = sale.PaymentCount();
    state = PayCommand(key, used[i], purse, 0);
    // An unchanged count means the command recorded nothing. The remaining purses are then not
    // tried, while payments already made for higher purses stay in the sale.
    if (sale.PaymentCount() == before) {
      LogPrintf("Payment error purse %d %d %d %d", purse, sale.PaymentCount(), purses[i], free[i]);
      return state;
    }
    purses[i] = free[i];
  }
  for (CanteenDeptTotal& t : totals) t.remaining = t.working;
  for (int i = first; i < sale.PaymentCount(); ++i) {
    const payment3_def* p = sale.GetPayment(i);
    // The purse number is read back from the payment record, low byte first, so bytes 3 and 0 mean
    // purse 3.
    const int purse = p->Rsv30[4] | (p->Rsv30[5] << 8);
    if (purse >= 1 && purse <= 3) {
      int32_t& avail = user.AvailPurse[purse];
      avail = p->Amount > avail ? 0 : avail - p->Amount;
    }
    if (user.SpendLimitOn) user.DailySpendLimit -= p->Amount;
  }
  return state;
}

// Works out which departments the cash pays before recording it. An amount of 0 with an empty
// number pad leaves the amount to the payment command.
int CCanteenTradingNew::PayCash(int key, int32_t amount) {
  CNumPad& pad = NumPad();
  // The small addition keeps binary rounding from losing a cent when the result is cut to whole
  // units: 12.34 becomes 12.341, then 1234.
  if (amount == 0 && !pad.text.empty()) amount = static_cast<int32_t>((std::strtod(pad.text.c_str(), nullptr) + 0.001) * 100);
  std::vector<CanteenDeptTotal>& totals = Totals();
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  int64_t cashPart = 0;
  for (CanteenDeptTotal& t : totals) {
    // Starts the trial from the recorded state, so an earlier attempt that failed leaves no trace.
    t.working = t.remaining;
    if (t.payers & 1) cashPart += t.remaining;
  }
  CTransaction& sale = CurrentTran();
  if (!totals.empty() && cashPart == 0 && sale.GetBalanceDue() > 0) {
    GlobalMsgBox().MessageOk(CanteenTitle(), "%s", "There are no items remaining which can be paid by cash!");
    return TradingState.load();
  }
  // A smaller amount is a part payment and limits what is spread; a larger one spreads just the
  // payable part but is still tendered in full, so 10.00 against 8.00 spreads 8.00.
  if (amount > 0 && amount < cashPart) cashPart = amount;
  int64_t left = cashPart;
  // The first pass serves cash-only departments, as no purse can pay those; the second takes the
  // others that accept cash. For 5.00 in cash with 3.00 cash-only and 5.00 elsewhere, 3.00 and
  // then 2.00 are taken.
  for (int pass = 0; pass < 2 && left > 0; ++pass) {
    for (CanteenDeptTotal& t : totals) {
      if (!(t.payers & 1) || user.IsCashOnlyDept(t.dept) != (pass == 0)) continue;
      const int32_t take = static_cast<int32_t>(std::min<int64_t>(left, t.working));
      t.working -= take;
      left -= take;
    }
  }
  const int before = sale.PaymentCount();
  const int state = PayCommand(key, amount, 0, static_cast<int>(cashPart - left));
  if (sale.PaymentCount() == before) {
    LogPrintf("Payment error cash %d %d %d", sale.PaymentCount(), static_cast<int>(cashPart), static_cast<int>(left));
    return state;
  }
  for (CanteenDeptTotal& t : totals) t.remaining = t.working;
  return state;
}

// Runs the payment state until Pay or another command changes it from 3, or the screen closes. The
// display is static because a pointer to it is registered for the time of the loop and taken back
// on both ways out.
void CCanteenTradingNew::PaymentScreen() {
  static CCanteenPayDisplayNew display;
  TradingPayDisplaySet(&display);
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "FUNCBOT", "TABLESHOW"}) ShowPanel(panel);
  const int list = ScreenSet().PaymentList();
  if (!list || !TranIsOpen()) {
    LogPrintf("CCanteenTradingNew::PaymentScreen: %s", list ? "no open sale" : "the screen mode has no payment list");
    TradingPayDisplaySet(nullptr);
    // With nothing to pay or no keys to pay with, the till goes to state 2 and does not stay in an
    // empty payment screen.
    TradingState = 2;
    return;
  }
  CTransaction& sale = CurrentTran();
  ShowPaymentList(list);
  ShowPanel("ITEMLIST1");
  TradingItemDisplay().RefreshAll();
  display.Show();
  ShowPicture(CCanteenControl::CurrentUser());
  NumPad().Clear();
  LoadPaymentCopy();
  while (TradingState == 3 && !KWTouch().closing) {
    if (!MenuLists().GetCurrent()) ShowPaymentList(list);
    display.Update(sale);
    ShowStatusPrompt(" Select key or Exit", 15);
    // A failed allergy check is turned into a queued cancel, so leaving goes through the same
    // branch as the cancel key, including its block after an account payment.
    if (!CanteenAllergyCheck(sale)) QueueInputEvent(kCodeCancel);
    InputEvent e;
    if (!TakeQueuedInputEvent(e)) e = GetInputEvent();
    if (KWTouch().closing) break;
    if (DBErrorCheck()) break;
    if (e.code == 0 || EventClass(e.code) == kClassTimeout) continue;
    if (!CheckAuthorisation(e, nullptr, nullptr)) continue;
    const int cls = EventClass(e.code);
    if (cls == kClassPayment) {
      // The key comes from the event's value, or from the low part of its code when the value is
      // 0.
      TradingState = Pay(e.value ? e.value : EventLow(e.code));
    } else if (e.code == kCodeCancel) {
      // Money already taken from the account keeps the sale from being left half paid, so cancel
      // is refused and the operator has to finish it.
      if (CanteenHasAccountPayment(sale)) GlobalMsgBox().MessageOk("${N} Payments", "%s", "Account part payment made. You must complete payment");
      else PaymentScreenCommand(e);
    } else if (e.code == kCodeFingerState) {
      SetFingerLamp(e.value != 0);
    } else if (e.code == kCodeFingerScan) {
      if (CanteenMayIdentify()) ProcessScan();
    } else if (e.code != kCodeSmartCardUnknown && e.code != 256 + 51 && e.code != kCodeCanteenPanel) {
      PaymentScreenCommand(e);
    }
  }
  // Drawn once more because the loop may end right after a payment, before its own update could
  // show the tender and change.
  display.Update(sale);
  CanteenPaymentScreenEnd(sale);
  TradingPayDisplaySet(nullptr);
  MenuLists().BackToTop();
}

// Returns 1 when the tender may go ahead as a canteen account payment and 0 after telling the
// operator that the type is not available; in between, a registered loyalty hook decides for a
// till of kind 0.
int CanteenAccountTender(CTransaction& tran, payment3_def& payment, int type) {
  // Both canteen generations pay type 6 from the canteen account.
  if (CanteenModes().kind == 1 || CanteenModes().kind == 2) return 1;
  // A till that is not a canteen pays type 6 with the loyalty card's points.
  if (CanteenModes().kind == 0 && PaymentHooksGet().loyaltyPointsTender)
    return PaymentHooksGet().loyaltyPointsTender(tran, payment, type);
  const std::string text = PaymentTypeNotAvailableText(type);
  LogPrintf("doPayment0: %s", text.c_str());
  GlobalMsgBox().MessageOk("${N} Payments", "%s", text.c_str());
  return 0;
}
