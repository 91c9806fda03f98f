#include "till/payments/Install.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/AccountsHooks.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/interfaces/LoyaltyUsage.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "till/base/ShellHooks.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/exchange/GrandTotals.h"
#include "till/exchange/OutReach.h"
#include "till/exchange/XmlDayRecords.h"
#include "till/exchange/XmlTransfer.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillData.h"
#include "till/payments/PaymentHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/StatusExchange.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/eft/EftHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/screen/ScreenHooks.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::payments {

namespace {

// A slave takes the master's day fields and its remote-command counter from the status exchange.
void TakeExchangeReply(const uint8_t* reply, int length) {
  TakeStatusReply(reply, length);
  if (length >= network::status11::kRemoteCounter + 2)
    RemoteCommandCounterTake(network::GetU16(reply + network::status11::kRemoteCounter));
}

// The number the last no-sale took for its export file: its XML record carries the same one.
std::atomic<uint32_t> g_noSaleNumber{0};

// What a record of this till's day carries: now, the trading date and this till's session. The day
// steps do not say who ran them: their records carry server 0.
XmlDayStamp DayStamp(int server) {
  XmlDayStamp s;
  s.server = server;
  s.till = g_TillNo;
  s.dateTime = std::time(nullptr);
  s.tradingDate = static_cast<std::time_t>(TradingDateGet());
  CTillData data;
  tillstate_def state;
  if (data.GetTillState(g_TillNo, state) == 0) s.session = state.SessionID;
  return s;
}

void NoSaleXml(int server, int drawer) {
  uint32_t number = g_noSaleNumber.exchange(0);
  if (!number && transaction::TranHooks().trnnoGet) number = transaction::TranHooks().trnnoGet();
  XmlNoSale(DayStamp(server), number, drawer);
}

// A day total of every till, summed over the drawers.
int32_t DayTotal(const char* field) {
  CTillData data;
  int32_t sum = 0;
  for (int drawer = 0; drawer <= 2; ++drawer) {
    totrec_def rec;
    if (data.TotGet(1, 0, drawer, field, 0, rec) == 0) sum += rec.amount;
  }
  return sum;
}

// A till's session total of a drawer: one field and index.
int32_t SessionTotal(int till, int drawer, const char* field, int index) {
  CTillData data;
  totrec_def rec;
  return data.TotGet(0, till, drawer, field, index, rec) == 0 ? rec.amount : 0;
}

// The drawers' floats and, for a declaration, the amounts declared per method, as the session left them
// in its totals.
std::vector<XmlDeclaredDrawer> DrawersOfSession(int till, bool declared) {
  std::vector<XmlDeclaredDrawer> out;
  const int drawers = DrawerCount() > 1 ? 2 : 1;
  for (int d = 1; d <= drawers; ++d) {
    XmlDeclaredDrawer drawer;
    drawer.drawer = d;
    drawer.floatValue = SessionTotal(till, d, "flot", 0);
    if (declared) {
      CTillData data;
      int32_t method = 0;
      totrec_def rec;
      for (bool more = data.FirstTot(0, till, d, "CashDeclaration", method, rec); more;
           more = data.NextTot(method, rec))
        drawer.payments.push_back({method, 1, rec.amount});
    }
    out.push_back(drawer);
  }
  return out;
}

// The day's records, while back-office posting is on.
void DayRecordXml(const char* element, const char*, const char* value) {
  if (!CGlobalStatus::UsePexonBOS() || !element) return;
  if (std::strcmp(element, "StartDay") == 0) {
    XmlStartDay(DayStamp(0));
  } else if (std::strcmp(element, "Session") == 0) {
    const bool open = value && std::strcmp(value, "true") == 0;
    std::vector<XmlDrawerFloat> floats;
    if (open)
      for (const XmlDeclaredDrawer& d : DrawersOfSession(g_TillNo, false)) floats.push_back({d.drawer, d.floatValue});
    XmlSession(DayStamp(0), open, floats);
  } else if (std::strcmp(element, "Declaration") == 0) {
    uint32_t number = 0;
    if (transaction::TranHooks().trnnoGet) number = transaction::TranHooks().trnnoGet();
    const int till = value && std::atoi(value) > 0 ? std::atoi(value) : g_TillNo;
    XmlDayStamp stamp = DayStamp(0);
    stamp.till = till;
    XmlDeclaration(stamp, number, DrawersOfSession(till, true));
  } else if (std::strcmp(element, "EndDay") == 0) {
    if (g_IsMaster)
      XmlEndDay(DayStamp(0), DayTotal("sales"), DayTotal("ReceivedOnAccount"), DayTotal("ReceivedRoomAccount"));
  } else {
    if (LogOnce("XML record")) LogPrintf("XML %s record: not available", element);
  }
}

}  // namespace

void Install() {
  Hooks().reportsDayInit = &ReportsDayInit;
  Hooks().remCmdPoll = &RemCmdPoll;
  Hooks().globalStatusSave = [] { CGlobalStatus::Save(0); };
  PaymentHooks& pay = PaymentHooksGet();
  pay.cashRspPostNoSale = [](int server, int reason, const char* text) {
    const uint32_t number = CashRspPostNoSale(server, reason, text);
    g_noSaleNumber = number;
    return static_cast<int>(number != 0);
  };
  pay.noSaleXml = &NoSaleXml;
  pay.day.cashRspEndOfDay = [] { CashRspEndOfDay(); };
  pay.day.exportFixedData = &ExportFixedData;
  pay.day.outReachWaitTransfers = [] { OutReachWaitTransfers(); };
  // The end-of-day export (till/exchange) writes the loyalty part's staff-credit end file (till/interfaces).
  brenlo::exchange::ExchHooks().loyaltyStaffEndExport = &LoyaltyStaffEndExport;
  pay.day.loyaltyUsagePurge = [] { return CYQLoyaltyUsage().Purge(); };
  pay.day.loyaltyCreditReset = &LoyaltyCreditReset;
  pay.day.grandTotalsReset = &GrandTotalsReset;
  pay.day.xmlDayRecord = &DayRecordXml;
  pay.day.xmlResetSequence = [] { CXmlRoot::Get().ResetSequence(); };
  ScreenHooks& screen = ScreenHooksGet();
  screen.remoteCommandWaiting = &YQRemCmdWaiting;
  screen.commandPending = [] { return CGlobalStatus::GetCommandStatus(g_TillNo) == 1; };
  screen.commandRefuse = [](int status, const char* text) {
    CGlobalStatus::SetCommandStatus(g_TillNo, status, 0, text ? text : "");
  };
  // The card driver asks for function rights and removes the payment guide through the payments' own
  // hooks, which trading fills.
  EftHooks& eft = EftHooksGet();
  eft.authoriseFunction = [](int function) {
    auto* f = PaymentHooksGet().authoriseFunction;
    return f ? f(function) : 0;
  };
  eft.removePayGuide = [] {
    if (PaymentHooksGet().removePayGuide) PaymentHooksGet().removePayGuide();
  };
  eft.currentTransaction = []() -> CTransaction* {
    auto* f = PaymentHooksGet().liveTransaction;
    return f ? f() : nullptr;
  };
  // The room charges ask for the override and show the payment guide through the same hooks.
  accounts::AccountsHooksGet().authorise = [](int function) {
    auto* f = PaymentHooksGet().authoriseFunction;
    return f ? f(function) : 0;
  };
  interfaces::InterfacesHooks& hotel = interfaces::Hooks();
  hotel.removePayGuide = [] {
    if (PaymentHooksGet().removePayGuide) PaymentHooksGet().removePayGuide();
  };
  network::NetworkHooks& net = network::NetHooks();
  net.remoteCommandCounter = &RemoteCommandCounter;
  net.grandTotalsResetRequest = &GrandTotalsResetRequest;
  net.takeStatusReply = &TakeExchangeReply;
  net.fillStatusReply = [](uint8_t* reply) { FillStatusReply(reply, kStatusReplyDayEnd); };
  // The tables that hold money: emptied by Clear All Sales, backed up whole at the start of a day.
  PaymentHooks::DayServices& day = PaymentHooksGet().day;
  day.accountEventsDeleteAll = [] { CAccountEvents().DeleteAllEvents(); };
  day.depositsDeleteAll = [] { CDeposits().DeleteAllDeposits(); };
  day.depositsPurge = &DepositsPurgeOld;
  day.rtbuRequestFull = &RTBURequestFullClasses;
  // The end-of-day backup the site chose: the consolidation thread's next pass writes the archive.
  day.backupRequest = &brenlo::consolidation::ConsolBackupRequest;
}

}  // namespace brenlo::payments
