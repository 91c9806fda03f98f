/*
 * Connects the transaction, shell, screen and spooler areas to the journal, loyalty, hotel,
 * reservation, card server and sports code by storing functions in their hook tables. Apart from
 * the direct call to RegisterNet, the links are not worked from here: a stored function runs when
 * the owner of its table calls it. Install runs LoyaltyLogInstall and SportsInstall as part of its
 * own work, and each of them also stands alone because it fetches the tables it needs itself.
 * Filling a hook again replaces the function stored before.
 */
#include "till/interfaces/Install.h"

#include "till/base/ShellHooks.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/Loyalty.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/screen/ScreenHooks.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::interfaces {

void SportsInstall() {
  // The booking program's orders at the idle passes, its results when a booking sale is finalised.
  ScreenHooksGet().sportsOrderTaken = [] { return SportsBooker().Probe() != 0; };
  transaction::TranHooks().sportsReturnResult = [](CTransaction& t) { SportsBooker().ReturnResult(t, 1); };
}

void LoyaltyLogInstall() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.loyaltyQueueLog = [](CTransaction& t) { return CYQLoyalty::TranQueueLog(&t) != 0; };
  h.loyaltyPostLog = [](CTransaction& t) { CYQLoyalty::TranPostLog(&t); };
  // The wait is entered just for a sale for which LoyaltyLogAwaited holds; other sales pass
  // straight through with their member record untouched.
  h.loyaltyMemberUpdate = [](CTransaction& t) {
    if (LoyaltyLogAwaited(t)) CYQLoyalty2::WaitAfterLogQuiet(&t.member);
  };
  h.checkInPoints = &TranCheckInPoints;
}

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.journalEnabled = &CJournal::IsEnabled;
  h.journalRecord = &CJournal::DoTransaction;
  h.loyaltyHotListLoad = &LoyaltyHotListLoad;
  h.loyaltyCreditImport = &CreditImport;
  h.loyaltyCreditReset = &LoyaltyCreditReset;
  h.loyaltyConFileName = &CYQLoyalty::ConFileName;
  LoyaltyLogInstall();
  // The name may arrive null; it is handed on as an empty text.
  h.journalTimePlan = [](int plan, int entry, const char* name, int type, int ipam1, int state) {
    CJournal::DoTimePlan(plan, entry, name ? name : "", type, ipam1, state);
  };
  // Staff cards' usage and credit asked of the master by command 103.
  CYQLoyalty2::RegisterNet();
  ShellHooks& shell = Hooks();
  // The remote loyalty log's retry counted down every second; the request table purged every ten
  // minutes, all of it at shutdown.
  shell.loyaltyTick = [](int ms) {
    CYQLoyalty::TickLogRetry(ms);
    // The hook has to return a number; this one gives 0 whatever the countdown did.
    return 0;
  };
  shell.loyaltyPeriodicCheck = [](int all) { CYQLoyalty2::PurgeRequests(all != 0); };
  // A journal that does not start gets neither the purge nor the event, so event 1 follows a
  // successful Start.
  shell.journalStart = [] {
    if (!CJournal::Start()) return;
    CJournal::PurgeArchive(10);
    CJournal::DoSystemEvent(1);
  };
  // Event 0 has to come before Stop, while the journal is still running to take it.
  shell.journalShutdown = [] {
    CJournal::DoSystemEvent(0);
    CJournal::Stop();
  };
  ScreenHooks& screen = ScreenHooksGet();
  screen.journalEvent = [](const InputEvent& e, int source) { CJournal::DoAction(e, source); };
  screen.journalMsgBox = [](int sel, const char* title, const char* but1, const char* but2, const char* but3,
                            const std::string& message) { CJournal::DoMsgBoxText(sel, title, but1, but2, but3, message); };
  shell.cardServerStart = &BRCardServerStart;
  shell.cardServerStop = &BRLinkStop;
  shell.reservationStart = &CRD_Control::Start;
  shell.reservationStop = &CRD_Control::Stop;
  // The instance is looked up when the hook runs, so filling the table does not create it.
  shell.hotelStart = [] { CHotelStd::Instance().Enable(); };
  SportsInstall();
  shell.innsiteTick = &InnsiteTick;
  shell.innsitePoll = &InnsitePoll;
  h.innsitePost = &InnsitePost;
  shell.microsTick = &MicrosTick;
  shell.microsPoll = &MicrosPoll;
  h.microsPost = &MicrosPost;
  spooler::SpoolHooks().journalPrinterState = [](int till, const std::string& name, int state) {
    CJournal::DoPrinterState(till, name, state);
  };
  spooler::SpoolHooks().journalPrinterRedirect = [](bool on, int fromTill, const std::string& fromName, int toTill,
                                                    const std::string& toName) {
    CJournal::DoPrinterRedirect(on, fromTill, fromName, toTill, toName);
  };
}

}  // namespace brenlo::interfaces
