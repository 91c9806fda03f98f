// Fixture of the sale tests: a fresh root per test with both databases (copied from one set-up made
// once per run), this till's settings file, and recording stand-ins for the services above the
// transaction, so that a test sees what opening, paying and closing called and in which order.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "db/testing/PreparedDatabases.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TillData.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"

namespace saletest {

constexpr const char* kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";

// Names of the services called, in order.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
inline uint32_t& NextSeq() {
  static uint32_t seq = 0;
  return seq;
}
inline std::vector<std::string>& Receipts() {
  static std::vector<std::string> paths;
  return paths;
}

// Recording stand-ins of every service above the transaction.
inline void InstallRecordingHooks() {
  auto& h = brenlo::transaction::TranHooks();
  h = brenlo::transaction::TransactionHooks{};
  h.trnnoGet = [] { return (static_cast<uint32_t>(tranenv::ThisTill()) << 24) | ++NextSeq(); };
  h.daySeqNoNext = [] { return NextSeq() + 100; };
  h.tranDispatch = [](CTransaction&) { Calls().push_back("TranDispatch"); return true; };
  h.serverTabPost = [](int, int32_t) { Calls().push_back("SetServerTab"); };
  h.tranCloseLog = [](const CTransaction&) { Calls().push_back("TRN_CLS"); };
  h.printReceipt = [](CTransaction& t) {
    Calls().push_back("PrintReceipt");
    t.head.StateFlags2 |= trnflags::kReceipted;
    return 1;
  };
  h.printToPath = [](CTransaction&, const std::string& path) {
    Receipts().push_back(path);
    return 1;
  };
  h.printTickets = [](CTransaction&, int) { Calls().push_back("PrintTickets"); return 1; };
  h.sendOrders = [](CTransaction&) { Calls().push_back("SendOrders"); return 1; };
  h.defaultAnalysis = [] { return 4; };
  h.paymentDisplayRefresh = [](CTransaction&, int) { Calls().push_back("PayDisplay"); };
  h.getText = [](const char* tag) { return std::string(tag) == "DEFPR_Added" ? std::string("Deferred already added")
                                                                            : std::string(); };
  h.cashRspPostTransaction = [](CTransaction&) { Calls().push_back("CashRsp"); return 1; };
  h.poFinal = [](CTransaction&) { Calls().push_back("POFinal"); };
  h.tableStatesSet = [](int, int, int, int) { Calls().push_back("TableStatesSet"); };
  h.depositsClosing = [](const CTransaction&) { Calls().push_back("DepositsClosing"); };
  h.depositsClosed = [](CTransaction&) { Calls().push_back("DepositsClosed"); };
  h.depositPayComplete = [](int32_t, uint32_t) { Calls().emplace_back("DepositPayComplete"); return 1; };
  h.loyaltyQueueLog = [](CTransaction&) { Calls().push_back("LoyaltyQueue"); return true; };
  h.loyaltyPostLog = [](CTransaction&) { Calls().push_back("LoyaltyPost"); };
  h.sportsReturnResult = [](CTransaction&) { Calls().push_back("Sports"); };
  h.innsitePost = [](CTransaction&) { Calls().push_back("Innsite"); };
  h.microsPost = [](CTransaction&) { Calls().push_back("Micros"); };
}

class SaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    ASSERT_TRUE(dbtesting::CopyPreparedDatabases(*root_)) << "database set-up failed";
    brenlo::paths::MakeDirs(root_->Path("DATA/TRN8"));
    brenlo::paths::MakeDirs(root_->Path("DATA/LOG"));
    g_TillNo = 3;
    g_IsMaster = 1;
    g_IsDataMaster = 0;
    tranenv::SetCurrentShift(2);
    tranenv::SetTradingDate(1700000000);
    tranenv::SetOffLine(false);
    tranenv::SetServerTabsInUse(false);
    tranenv::PendingAuthEvents().clear();
    CScheduler::ResetAll();
    TillStateCacheClear();
    // What an earlier test read of its own database's settings rows.
    ConfigCacheForget();
    ConfigSlotsForget();
    WriteSettings("");
    // A connection that an earlier test's code opened by itself stands in that test's root.
    DBConnMapClear();
    DBClose();
    ASSERT_EQ(DBConnect(kConnect, "", "", "BRENLODB81"), 1);
    ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
    ASSERT_NE(DBConnInit(kConnect), 0);
    PromoLoadAll();   // the promotion table of this test's (empty) configuration
    LogOpen();
    Calls().clear();
    Receipts().clear();
    NextSeq() = 0;
    InstallRecordingHooks();
  }
  void TearDown() override {
    brenlo::transaction::TranHooks() = brenlo::transaction::TransactionHooks{};
    LogClose();
    DBConnMapClear();
    DBClose();
    SetTillSettingsPath("");
    TranSettingsLoad();   // the next test, of whatever fixture, starts from the defaults
    ConfigCacheForget();
    ConfigSlotsForget();
    root_.reset();
  }

  // This till's settings file ("[KWNET]" and the given lines); the sale settings are read again.
  void WriteSettings(const std::string& lines) {
    root_->Write("Data/Till003/Orvant.INI", "[KWNET]\r\n" + lines);
    SetTillSettingsPath(root_->Path("Data/Till003/Orvant.INI"));
    TranSettingsLoad();
  }
  static void Sql(const std::string& sql) {
    int32_t code = 0;
    std::string text;
    if (DBExec(sql.c_str()) != 1) DBGetError(code, text);
    ASSERT_EQ(code, 0) << sql << ": " << text;
  }
  // A column of the system settings row.
  static void SysSetting(const std::string& column, int value) {
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    Sql(brenlo::text::Format("UPDATE CfgSys SET [%s]=%d WHERE Numb=1", column.c_str(), value));
  }

  // A product: prices of bands 1..n in minor units.
  static void Product(uint64_t plu, const std::string& desc, const std::vector<int>& prices, int priceType = 2,
                      int dept = 1, int prodType = 0, int prodCat = 1, int linkType = 0) {
    std::string cols = "PLU, Description, Dept, ProdType, ProdCat, PriceType, LinkType";
    std::string vals = brenlo::text::Format("%llu, '%s', %d, %d, %d, %d, %d", static_cast<unsigned long long>(plu),
                                            desc.c_str(), dept, prodType, prodCat, priceType, linkType);
    for (size_t b = 0; b < prices.size(); ++b) {
      cols += brenlo::text::Format(", Price%zu", b + 1);
      vals += brenlo::text::Format(", %d.%02d", prices[b] / 100, prices[b] % 100);
    }
    Sql("INSERT INTO Products (" + cols + ") VALUES (" + vals + ")");
  }
  // A promotion: type 0 discount %, 1 surcharge %, 2 amount; value in hundredths.
  static void Promo(int p, int type, int value, int trip = 0, int usage = 3, int useGate = 0, int timeplanMode = 0) {
    Sql(brenlo::text::Format("INSERT INTO Promos (PromNo, Type, pcValue, mdValue, Trip, Usage, UseGate, TimeplanMode, "
                             "Description) VALUES (%d, %d, %d.%02d, %d.%02d, %d.%02d, %d, %d, %d, 'P%d')",
                             p, type, type == 2 ? 0 : value / 100, type == 2 ? 0 : value % 100,
                             type == 2 ? value / 100 : 0, type == 2 ? value % 100 : 0, trip / 100, trip % 100, usage,
                             useGate, timeplanMode, p));
  }
  // A payment method with its over-tender and change flags and payment type.
  static void PayMeth(int n, bool overTender, bool change, int paymentType = 0, bool changeAsCashback = false) {
    Sql(brenlo::text::Format("DELETE FROM PayMeths WHERE PymNo=%d", n));
    Sql(brenlo::text::Format("INSERT INTO PayMeths (PymNo, Name, OverTender, Change, PaymentType, ChangeAsCashback) "
                             "VALUES (%d, 'Pay%d', %d, %d, %d, %d)",
                             n, n, overTender ? 1 : 0, change ? 1 : 0, paymentType, changeAsCashback ? 1 : 0));
  }

  std::unique_ptr<brenlo::paths::TempRoot> root_;

 public:
  // An assigned and begun bar transaction of server 7.
  static std::unique_ptr<CTransaction> Begun(int table = 0) {
    auto t = std::make_unique<CTransaction>(1);
    t->SetTrnNo(0);
    t->head.TblNo = static_cast<uint16_t>(table);
    t->head.SrvNo = 7;
    EXPECT_TRUE(t->Begin(1)) << t->LastError;
    return t;
  }

  std::string LogText() const { return root_->Read("DATA/LOG/CURRENT.TXT"); }
  int LogCount(const std::string& text) const {
    std::istringstream in(LogText());
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace saletest
