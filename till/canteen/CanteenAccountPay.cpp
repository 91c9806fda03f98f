// The spend of a canteen sale: the excess over what the user may spend, and the checks of an account
// payment (off-line cash only, top-ups, the sale number, the user, then the available spend, the daily
// limit, the overdraft question and the excess over the spend).
#include "platform/text/Text.h"
#include "till/base/MoneyFormat.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenRun.h"
#include "till/canteen/CanteenTrading.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/screen/MsgBox.h"

namespace {

// The payment stops with the box.
int32_t Refuse(const char* text) {
  GlobalMsgBox().MessageOk(CanteenTitle(), "%s", text);
  return -1;
}

}  // namespace

void CCanteenTradingNew::WarningBeep() { CCanteenTrading::WarningBeep(); }

bool CCanteenTradingNew::SpendExceeded(const CCanteenUserRec& user, int32_t saleTotal, bool purseMode) {
  if (!user.Valid || user.ExcessAccepted) return false;
  const int64_t spend = purseMode ? int64_t{user.AvailPurse[1]} + user.AvailPurse[2] + user.AvailPurse[3]
                                  : int64_t{user.AvailSpend};
  return spend - saleTotal < 0;
}

CanteenExcess CCanteenTradingNew::ExcessSpend(CCanteenUserRec& user, bool offline) {
  const int mode = CanteenSetting("EXCESS_SPEND_MODE", 0);
  if (mode == 0) {
    if (offline && CanteenSetting("OFFLINECASHONLY", 0)) {
      user.ExcessAccepted = 1;
      return CanteenExcess::kAccept;
    }
    WarningBeep();
    if (!GlobalMsgBox().AskYesNo("${N} Trading", "%s", "Spend exceeded\nAccept?")) return CanteenExcess::kUndo;
    user.ExcessAccepted = 1;
    return CanteenExcess::kAccept;
  }
  if (mode == 1 || mode == 2) {
    WarningBeep();
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "No More Spend");
    return mode == 1 ? CanteenExcess::kUndo : CanteenExcess::kVoidSale;
  }
  return CanteenExcess::kAccept;
}

int32_t CCanteenTradingNew::AccountPaymentChecks(const CCanteenUserRec& user, const CanteenAccountContext& sale) {
  if (sale.offline && CanteenSetting("OFFLINECASHONLY", 0)) return Refuse("Cash only permitted in Offline Mode!");
  if (sale.revaluation != 0) return Refuse("Revaluation must be paid cash!");
  if (sale.saleNo > 1) return Refuse("Cash only for Sale # 2");
  if (!user.Valid) return Refuse("User not valid");
  // The purse payment checks a purse-mode user itself.
  if (sale.purseMode && !user.OfflineUser) return 0;
  CMsgBox& box = GlobalMsgBox();
  int32_t amount = 0;
  if (!user.OfflineUser && user.AvailSpend < 1) {
    WarningBeep();
    return Refuse("No more spending available");
  }
  if (!sale.reverse && sale.balanceDue > user.DailySpendLimit) {
    WarningBeep();
    const int override = CanteenSetting("DAILYSPENDOVERRIDE", sale.purseMode ? 2 : 0);
    if (override == 1) {
      if (!box.AskYesNo(CanteenTitle(), "%s", "Daily spend limit exceeded\nAllow anyway?")) return -1;
    } else if (override == 2) {
      if (user.DailySpendLimit < 1) return Refuse("No spending available!\nCash only");
      if (!box.AskYesNo(CanteenTitle(), "%s", "Daily spend limit exceeded\nPay excess in cash? (Yes)\nor quit (No)")) return -1;
      amount = user.DailySpendLimit;
    } else {
      return Refuse("Daily spend limit exceeded");
    }
  }
  if (CanteenSetting("QUERYOVERDRAFT", 0) && !user.OfflineUser && !sale.reverse && sale.balanceDue > user.Purse12Balance) {
    WarningBeep();
    const std::string over = brenlo::printing::ScreenMoneyStr(sale.balanceDue - user.Purse12Balance);
    if (!box.AskYesNo(CanteenTitle(), "Balance exceeded by %s\nUse overdraft?", over.c_str())) return -1;
  }
  if (!sale.reverse && !user.OfflineUser && user.AvailSpend < sale.balanceDue) {
    WarningBeep();
    if (CanteenSetting("NOEXCESSBYCASH", 0)) return Refuse("Overdraft exceeded");
    if (!box.AskYesNo(CanteenTitle(), "%s", "Overdraft exceeded\nPay excess in cash? (Yes)\nor quit (No)")) return -1;
    if (user.AvailSpend < sale.balanceDue) amount = user.AvailSpend;
  }
  return amount;
}

std::string CCanteenTradingNew::BalanceLines(const CCanteenUserRec& before, const CCanteenUserRec& after,
                                             int32_t revaluation) {
  if (!after.Valid || (revaluation == 0 && CanteenSetting("PRINTBALALWAYS", 1) == 0)) return "";
  using brenlo::printing::FormatMoneyStr;
  using brenlo::text::Format;
  std::string lines;
  if (before.Valid)
    lines = Format("%-32s%s\n", "Previous balance:", FormatMoneyStr(before.Purse12Balance + before.Purse3Balance, 1, 0).c_str());
  return lines + Format("%-32s%s\n\n", "New balance:", FormatMoneyStr(after.Purse12Balance + after.Purse3Balance, 1, 0).c_str());
}
