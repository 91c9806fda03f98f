// A till of the demo site that is its own master with the reservation service's link on: the two
// bridge programs are loopback peers on free ports, the restaurant's tables 3, 4, 6 and 7 known to the
// link (4, 4, 6 and 2 seats), area 1 (tables 1 to 7) the diary's, area 2 (9 to 12) the bar's, table 8
// in neither.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/tools/RDPeer.h"
#include "till/network/MasterState.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/tables/Install.h"
#include "till/tables/TableStates.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Logon.h"
#include "till/trading/Reservations.h"
#include "till/trading/tests/TradingFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace reservationtest {

using Msgs = std::vector<RDPeer::Message>;
using brenlo::registry::Registry;

class ReservationTest : public tradingtest::TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    regHooks_ = brenlo::registry::RegHooks();
    interfacesHooks_ = brenlo::interfaces::Hooks();
    exchangeHooks_ = brenlo::exchange::ExchHooks();
    LocalRegistry();
    brenlo::tables::Install();
    ReservationsInstall();
    brenlo::network::SetMasterTillOverride(1);
    Exec("INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer]) VALUES (7, 'Sam', 9, 0, 0)");
    Exec("UPDATE TableAreas SET TblnoLo=1, TblnoHi=7 WHERE AreaID=1");
    Exec("DELETE FROM TableAreas WHERE AreaID=2");
    Exec("INSERT [TableAreas] ([AreaID],[AreaName],[TblnoLo],[TblnoHi]) VALUES (2, 'Bar', 9, 12)");
    g_IsMaster = 1;
    TableStatesStart();
    Exec("UPDATE CfgTills SET Mode=3 WHERE TillNo=1");
    CfgTillCacheLoad(1);
    RDSetHost("127.0.0.1");
    RDSetPollWait(nullptr);
    CRD_Control::Reset();
    ASSERT_TRUE(gui_.Listen(0));
    ASSERT_TRUE(mw_.Listen(0));
    gui_.Start();
    mw_.Start();
    mw_.script = [](const std::string&) { return Msgs{{"<response/>"}}; };
    RDSetPorts(gui_.Port(), mw_.Port());
    ASSERT_TRUE(CRD_Thread::Start());
    ASSERT_TRUE(CRD_Control::Init());
    CRD_Control::SetGuiOk(true);
    CRD_Control::Tables() = {{3, 103, 4, 1, 1}, {4, 104, 4, 1, 1}, {6, 106, 6, 1, 1}, {7, 107, 2, 1, 1}};
    ASSERT_EQ(ServerLogon(7), 1);
  }
  void TearDown() override {
    CurrentTran().Discard();
    CurrentCustomerSet(0);   // a seated booking's guest, whom the next test's sale would take
    CurrentTable() = CurrentTableRecord{};
    PendingTran() = PendingTranValues{};
    CRD_Thread::Stop();
    TableStatesStop();
    g_IsMaster = 0;
    gui_.Stop();
    mw_.Stop();
    RDSetPorts(kRDGuiPort, kRDMwPort);
    CRD_Control::Reset();
    brenlo::network::SetMasterTillOverride(0);
    CSrvrWhere::Reset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    brenlo::transaction::TranHooks() = {};
    brenlo::registry::RegHooks() = regHooks_;
    brenlo::interfaces::Hooks() = interfacesHooks_;
    brenlo::exchange::ExchHooks() = exchangeHooks_;
    TradingTest::TearDown();
  }
  // A booking picked on the GUI program: its text and the record read from it.
  static std::string BookingText(int id, int covers, const std::vector<int>& tableIds, const char* arrival = "NotArrived",
                                 const char* meal = "NoStatus") {
    std::string tables;
    for (int t : tableIds) tables += "<int>" + std::to_string(t) + "</int>";
    return "<Booking><BookingId>" + std::to_string(id) + "</BookingId><Covers>" + std::to_string(covers) +
           "</Covers><ArrivalStatus>" + arrival + "</ArrivalStatus><MealStatus>" + meal +
           "</MealStatus><VisitDateTime>2026-12-30T19:30:00</VisitDateTime><Tables>" + tables +
           "</Tables><Payments><Payment><Amount>20.00</Amount><PaymentMethod>Cash</PaymentMethod></Payment></Payments>"
           "<Customer><Title>Ms</Title><FirstName>Ann</FirstName><Surname>Lee</Surname><IsVip>true</IsVip>"
           "<CustomerId>41</CustomerId></Customer></Booking>";
  }
  void Pick(const std::string& text) {
    gui_.script = [text](const std::string&) {
      return Msgs{{"ok:00000000"}, {"sending<<*" + std::to_string(text.size()) + text, 50}};
    };
  }
  void Current(const std::string& text) { ASSERT_EQ(CRD_Control::BookingExtract(text, CRD_Control::Current()), 1); }
  static bool Bill(int table, CTransaction& t) { return Registry().LoadTableTran(t, table, 0, 0) && t.Started(); }
  static int Splits(int table) {
    uint32_t mask = 0;
    return Registry().GetTableSplits(0, table, mask);
  }
  // The covers the floor view shows for a table's first bill (-1: no state kept).
  static int StateCovers(int table) {
    CTableStates::tabstat r{};
    r.TblNo = table;
    return TableStatesGet(r) ? r.Covers : -1;
  }
  std::vector<std::string> Boxes() { return fake().TakeBoxTexts(); }
  // The last box shown since the last look ("" when none).
  std::string LastBox() {
    const std::vector<std::string> boxes = Boxes();
    return boxes.empty() ? "" : boxes.back();
  }
  // Whether the middleware program was sent a request holding all the texts (waiting up to 3 s).
  bool Sent(const std::vector<std::string>& texts) {
    for (size_t n = 1; n <= 64; ++n) {
      const std::vector<std::string> requests = mw_.Requests(n, 3000);
      if (requests.size() < n) return false;
      const std::string& r = requests[n - 1];
      if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return r.find(t) != std::string::npos; }))
        return true;
    }
    return false;
  }
  RDPeer gui_, mw_;
  brenlo::registry::RegistryHooks regHooks_;
  brenlo::interfaces::InterfacesHooks interfacesHooks_;
  brenlo::exchange::ExchangeHooks exchangeHooks_;
};

}  // namespace reservationtest
