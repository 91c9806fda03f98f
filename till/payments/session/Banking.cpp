// Banking (function 72): cash taken out of a drawer to the bank, counted against the session's cash.
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/interfaces/journal/Journal.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"
#include "till/payments/session/DayServices.h"
#include "till/payments/session/Session.h"
#include "till/screen/MsgBox.h"

using namespace brenlo::payments;

namespace {
constexpr int kBankWaitMs = 2000;
constexpr const char* kBankTitle = "${N} Banking";
}  // namespace

int DoBankingFor(int server, int drawer, int32_t cents) {
  // Checked before anything is stored, so a refused call uses no bank number.
  if (server < 1 || drawer < 1 || cents <= 0) {
    LogPrintf("DoBanking: nothing to bank (server %d, drawer %d, %d)", server, drawer, cents);
    return 0;
  }
  CTillVars vars;
  // A missing BANKNO counts as 0, so the first banking is number 1. The new number is stored
  // before the journal entry that carries it.
  const int bankNo = vars.Value("BANKNO", 0) + 1;
  vars.SetValue("BANKNO", 0, bankNo);
  TillPostBank(0, server, cents, drawer, kBankWaitMs);
  CJournal::DoBank(bankNo, drawer, cents, server);
  PaymentHooks& hooks = PaymentHooksGet();
  // Drawers count from 1 here and from 0 in the hook, so drawer 1 is opened as 0.
  if (hooks.openDrawer)
    hooks.openDrawer(drawer - 1);
  else
    DayServiceMissing("OpenDrawer");
  LogPrintf("Banking: server %d drawer %d %s", server, drawer, FormatAmount(cents).c_str());
  return 1;
}

int DoBanking() {
  PaymentHooks& hooks = PaymentHooksGet();
  // Without the hook the server is 0, which is handled as nobody logged on.
  const int server = hooks.currentServer ? hooks.currentServer() : 0;
  if (server < 1) {
    GlobalMsgBox().MessageOk(kBankTitle, "%s", "No server logged on");
    return 0;
  }
  DrawerCount();
  const int drawer = DrawerChoose(kBankTitle, true);
  if (drawer < 1) return 0;
  int32_t cents = 0;
  if (!AskAmount("Enter amount to bank", cents) || cents <= 0) return 0;
  // The last question before anything is written; leaving at any step up to here changes no
  // totals.
  if (!GlobalMsgBox().AskYesNo(kBankTitle, "Bank %s?", FormatAmount(cents).c_str())) return 0;
  return DoBankingFor(server, drawer, cents);
}
