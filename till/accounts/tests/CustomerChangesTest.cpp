// Customer changes delivered as change scripts: on the data master itself, and from a till whose data
// master is another till reached through the share map; a delivery never replaces a script, and what
// it could not deliver stays in the work script for the next change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/DBConn.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/accounts/CustomerChanges.h"
#include "till/base/Config.h"
#include "till/base/NetMap.h"
#include "till/network/MasterState.h"
#include "till/opdb/Distribute.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::text::Format;
namespace fs = std::filesystem;

namespace {

int64_t g_now = 1700000000;
int64_t FixedNow() { return g_now; }

class CustomerChanges : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    brenlo::opdb::DB1ClockSet(&FixedNow);
    brenlo::network::SetMasterTillOverride(3);
    g_now = 1700000000;
    Sql("DELETE FROM Customers");
  }
  void TearDown() override {
    brenlo::opdb::DB1ClockSet(nullptr);
    brenlo::paths::ClearShareMap();
    tilldb::SetTillNameSource(nullptr);
    brenlo::network::SetMasterTillOverride(0);
    SaleTest::TearDown();
  }
  // The files of a folder below a root, by name.
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static customer_def NewCustomer(const char* last) {
    customer_def c;
    c.LastName = last;
    c.FirstName = "Ann";
    c.Tel1 = "01234";
    c.Active = 1;
    return c;
  }
};

TEST_F(CustomerChanges, OnTheDataMasterTheScriptLandsInItsOwnFolderAndTheWorkScriptGoes) {
  SysSetting("DataMasterTill", 3);
  customer_def c = NewCustomer("O'Brien");
  std::string error;
  ASSERT_TRUE(CCustomerControl1::Update(c, true, error)) << error;
  EXPECT_GT(c.ID, 0);
  EXPECT_EQ(c.LastName, "O'Brien");
  EXPECT_EQ(Files(root_->Path("UPDSQL/NOW")), (std::vector<std::string>{"CUSTOMER_003_1700000000.SQL"}));
  const std::string script = root_->Read("UPDSQL/NOW/CUSTOMER_003_1700000000.SQL");
  EXPECT_NE(script.find("'O''Brien'"), std::string::npos) << script;
  EXPECT_NE(script.find("\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_->Path("WORK/CUSTOMER_003.SQL")));

  g_now += 1;
  ASSERT_TRUE(CustomerDelete(c.ID, error));
  EXPECT_EQ(root_->Read("UPDSQL/NOW/CUSTOMER_003_1700000001.SQL"),
            Format("IF EXISTS (SELECT [ID] FROM Customers WHERE [ID]=%d) \r\n BEGIN\r\n DELETE FROM [Customers] WHERE [ID]=%d\r\n"
                   " END\r\n--->GO\r\n",
                   c.ID, c.ID));
  CCustomer1 gone;
  EXPECT_FALSE(gone.Equ(c.ID));
  EXPECT_FALSE(CustomerDelete(c.ID, error));   // no such customer: nothing delivered
  EXPECT_EQ(error, "");
}

TEST_F(CustomerChanges, TwoChangesInOneSecondKeepTheSecondForTheNextDelivery) {
  SysSetting("DataMasterTill", 3);
  customer_def a = NewCustomer("Adams"), b = NewCustomer("Baker");
  std::string error;
  ASSERT_TRUE(CCustomerControl1::Update(a, true, error));
  EXPECT_FALSE(CCustomerControl1::Update(b, true, error));   // same name of script: not replaced
  EXPECT_EQ(error, "");
  EXPECT_GT(b.ID, 0);   // stored all the same
  EXPECT_NE(root_->Read("WORK/CUSTOMER_003.SQL").find("'Baker'"), std::string::npos);
  g_now += 1;
  a.Tel1 = "999";
  ASSERT_TRUE(CCustomerControl1::Update(a, false, error));
  const std::string second = root_->Read("UPDSQL/NOW/CUSTOMER_003_1700000001.SQL");
  EXPECT_NE(second.find("'Baker'"), std::string::npos);
  EXPECT_NE(second.find("'999'"), std::string::npos);
  EXPECT_EQ(root_->Read("UPDSQL/NOW/CUSTOMER_003_1700000000.SQL").find("'Baker'"), std::string::npos);
}

TEST_F(CustomerChanges, ANewCustomerAtAnotherTillTakesItsNumberFromTheDataMaster) {
  // The data master (till 5) on a root of its own, known by its address through the share map.
  brenlo::paths::TempRoot master;
  brenlo::paths::SetInstallRoot(root_->Root());   // this till's root stays selected
  std::error_code ec;
  fs::copy(root_->Path("SQLDATA"), master.Path("SQLDATA"), fs::copy_options::recursive, ec);
  ASSERT_FALSE(ec);
  brenlo::paths::SetShareRoot("127.0.0.5", master.Root());
  brenlo::paths::MakeDirs(master.Path("UPDSQL/NOW"));
  root_->Write("NetMap.TXT", "3 127.0.0.3\r\n5 127.0.0.5\r\n");
  ASSERT_EQ(IPLoad(), 0);
  tilldb::SetTillNameSource([](int till, char* buffer, int length) {
    if (till != 5) return 1;
    std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", "127.0.0.5");
    return 0;
  });
  SysSetting("DataMasterTill", 5);
  {
    CUseConnection there("127.0.0.5");
    ASSERT_TRUE(there.IsConnOK());
    Sql("DELETE FROM Customers");
    Sql("INSERT INTO Customers (LastName, FirstName) VALUES ('First', 'A')");
    Sql("INSERT INTO Customers (LastName, FirstName) VALUES ('Second', 'B')");
  }
  customer_def c = NewCustomer("Lee");
  std::string error;
  ASSERT_TRUE(CCustomerControl1::Update(c, true, error)) << error << LogText();
  EXPECT_GE(c.ID, 3);   // after the data master's two
  CCustomer1 here;
  ASSERT_TRUE(here.Equ(c.ID));   // the script ran here at once
  EXPECT_EQ(here.m_Rec.LastName, "Lee");
  EXPECT_EQ(Files(master.Path("UPDSQL/NOW")), (std::vector<std::string>{"CUSTOMER_003_1700000000.SQL"}));
  EXPECT_FALSE(fs::exists(root_->Path("UPDSQL/NOW")));
  EXPECT_FALSE(fs::exists(root_->Path("WORK/CUSTOMER_003.SQL")));

  // An edit is stored here and delivered there.
  g_now += 5;
  c.Tel1 = "555";
  ASSERT_TRUE(CCustomerControl1::Update(c, false, error));
  ASSERT_TRUE(here.Equ(c.ID));
  EXPECT_EQ(here.m_Rec.Tel1, "555");
  EXPECT_NE(master.Read("UPDSQL/NOW/CUSTOMER_003_1700000005.SQL").find("'555'"), std::string::npos);

  // A data master whose computer is not known: the change stays in the work script.
  brenlo::paths::ClearShareMap();
  g_now += 1;
  EXPECT_FALSE(CustomerDelete(c.ID, error));
  EXPECT_NE(root_->Read("WORK/CUSTOMER_003.SQL").find("DELETE FROM [Customers]"), std::string::npos);
}

TEST_F(CustomerChanges, TheExportIsOffUnlessSwitchedOnAndOnTheMasterCopiesIntoIntrading) {
  SysSetting("DataMasterTill", 3);
  root_->Write("WORK/x.SQL", "script\r\n");
  EXPECT_FALSE(CCustomerControl1::RTCustomerExport(7, root_->Path("WORK/x.SQL")));
  Sql("UPDATE CfgSys SET ExpoFixPath='C:\\Tpro\\EXPO\\' WHERE Numb=1");
  CfgSysCacheLoad();
  EXPECT_FALSE(CCustomerControl1::RTCustomerExport(7, root_->Path("WORK/x.SQL")));   // RTCustomerExport 0
  SysSetting("RTCustomerExport", 1);
  brenlo::paths::MakeDirs(root_->Path("EXPO/INTRADING"));
  EXPECT_TRUE(CCustomerControl1::RTCustomerExport(7, root_->Path("WORK/x.SQL")));
  EXPECT_EQ(root_->Read("EXPO/INTRADING/CUSTOMER7.SQL"), "script\r\n");
  EXPECT_FALSE(fs::exists(root_->Path("EXPO/INTRADING/CUSTOMER7.TMP")));
}

}  // namespace
