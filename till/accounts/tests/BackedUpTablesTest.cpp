// The account events and customer deposits with real-time backup switched on in the system settings:
// an add writes an INSERT with identity lines, an update an UPDATE on ID, a delete nothing; emptying
// the table asks for a full backup.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/transaction/CashRspEvents.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

// Polls every 20 ms and returns as soon as the condition holds, so the 60 seconds are spent only
// on a failure. The condition is tried once more after the deadline, in case it came true during
// the last sleep. It is called many times and must not change anything.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// The two tables' controls are static and outlive a test, and the backup is written in the
// background. Tests therefore set the switches first, then call RTBUSetupClasses and
// RTBUStartClasses in that order, and wait for the files.
class BackedUpTablesTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::paths::MakeDirs(root_->Path("RTBU"));
    RTBUClearPathForTest();
    // Shorter waits, in milliseconds, so that the background writing keeps up with the tests.
    for (RTBUControl* c : {&CAccountEvents::Control(), &CDeposits::Control()}) {
      c->retryWaitMs = 200;
      c->writeWaitMs = 100;
    }
  }
  void TearDown() override {
    // The classes are stopped first, while the folder they write to and the database still exist;
    // only then may the path and the base fixture go.
    RTBUStopClasses();
    RTBUClearPathForTest();
    SaleTest::TearDown();
  }
  std::string File(const char* name) { return root_->Read(std::string("RTBU/") + name); }
};

TEST_F(BackedUpTablesTest, AddsAndUpdatesReachTheBackupAsStatements) {
  SysSetting("RTBUAccountEvents", 1);
  // The path is given as the till knows it; the files turn up in the RTBU folder below the test's
  // root.
  Sql("UPDATE CfgSys SET RTBackupPath='C:\\Tpro\\RTBU' WHERE Numb=1");
  RTBUSetupClasses();
  RTBUStartClasses();
  // Waits until the file starts with its table heading, so that the add below comes after this
  // first write and has to arrive as a statement of its own.
  ASSERT_TRUE(WaitFor([&] { return File("RTBU_AccountEvents.SQL").rfind("-->TABLE: AccountEvents", 0) == 0; }));
  EXPECT_EQ(File("RTBU_Deposits.SQL"), "");   // its switch is off

  CAccountEvents ev;
  ev.AccountType = 2;
  ev.AccountID = 44;
  ev.BalanceAfter = 1250;
  ASSERT_EQ(ev.Add(), 1);
  EXPECT_EQ(ev.ID, 1);
  ASSERT_EQ(ev.OpenGet("SELECT * FROM AccountEvents WHERE ID=1"), 1);
  ev.Status = 7;
  ASSERT_EQ(ev.Update(), 1);
  ASSERT_EQ(ev.Delete(), 1);
  ev.CloseRS();
  // The update was made after the add, so once its statement is in the file the INSERT can be
  // looked for too.
  ASSERT_TRUE(WaitFor([&] { return File("RTBU_AccountEvents.SQL").find("UPDATE AccountEvents") != std::string::npos; }));
  const std::string text = File("RTBU_AccountEvents.SQL");
  // The search starts at character 30, past the 23 characters of the heading.
  const size_t insert = text.find("SET IDENTITY_INSERT AccountEvents ON\r\n--->GO\r\nINSERT AccountEvents\r\n", 30);
  ASSERT_NE(insert, std::string::npos) << text;
  // Searching on from the INSERT ties the values to it: ID 1, account type 2, account 44.
  EXPECT_NE(text.find(" VALUES (1, 2, 44,", insert), std::string::npos) << text;
  EXPECT_NE(text.find("[Status]=7\r\n WHERE ID=1\r\n--->GO\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("DELETE FROM AccountEvents WHERE"), std::string::npos);

  // Emptying the table asks for a whole-table generation.
  ASSERT_EQ(ev.Add(), 1);
  EXPECT_GE(ev.DeleteAllEvents(), 0);
  // The statements written so far are now found under the name ending in 1, and the plain name
  // holds a new file. That one has no INSERT, as the table was empty when it was written.
  ASSERT_TRUE(WaitFor([&] { return File("RTBU_AccountEvents1.SQL").find("UPDATE AccountEvents") != std::string::npos; }));
  EXPECT_EQ(File("RTBU_AccountEvents.SQL").find("\nINSERT AccountEvents"), std::string::npos)
      << File("RTBU_AccountEvents.SQL");
}

TEST_F(BackedUpTablesTest, SwitchedOffTheClassesWriteNothing) {
  // The path alone is not enough: with no table's switch on, nothing may be queued and no thread
  // started, yet the deposit is still stored.
  Sql("UPDATE CfgSys SET RTBackupPath='C:\\Tpro\\RTBU' WHERE Numb=1");
  RTBUSetupClasses();
  RTBUStartClasses();
  CDeposits d;
  d.Value = 500;
  ASSERT_EQ(d.Add(), 1);
  EXPECT_EQ(d.ID, 1);
  // The pending list and the thread are shared with the background writing, so they are looked at
  // under its lock.
  std::lock_guard<std::mutex> hold(RTBULock());
  EXPECT_TRUE(CDeposits::Control().pending.empty());
  EXPECT_FALSE(CDeposits::Control().thread);
}

// A new deposit goes to the back-office export at once only in deposits mode 0, read back whole.
TEST_F(BackedUpTablesTest, ANewDepositIsExportedInDepositsModeZero) {
  // Static, so that the hooks can reach them without captures. They keep their contents between
  // runs, hence the clear.
  static std::vector<CashRspDeposit> posted;
  static int mode = 0;
  posted.clear();
  auto& hooks = brenlo::transaction::TranHooks();
  // The hooks are shared by the whole program; the copy puts them back after the loop.
  const auto saved = hooks;
  hooks.cashRspPostDeposit = [](const CashRspDeposit& d) {
    posted.push_back(d);
    return 1;
  };
  hooks.cashRspDepositsMode = [] { return mode; };
  // One deposit is added in each mode, and only the first, in mode 0, may be posted at once. That
  // is why the single posted entry has ID 1.
  for (const int m : {0, 1, 2}) {
    mode = m;
    CDeposits d;
    DepositSetText(d.CustomerName, "Ann Lee");
    DepositSetText(d.Description, "Table for 6");
    d.Value = 2500;
    d.SrvNo = 7;
    d.Status = 1;
    ASSERT_EQ(d.Add(), 1);
  }
  hooks = saved;
  ASSERT_EQ(posted.size(), 1u) << "modes 1 and 2 export later";
  EXPECT_EQ(posted[0].id, 1);
  EXPECT_EQ(posted[0].customerName, "Ann Lee");
  EXPECT_EQ(posted[0].description, "Table for 6");
  EXPECT_EQ(posted[0].value, 2500);
  EXPECT_EQ(posted[0].server, 7);
  EXPECT_EQ(posted[0].status, 1);
  // No VAT band was set on the deposit, and the export shows that as -1.
  EXPECT_EQ(posted[0].vatBand, -1);
  CashRspDeposit missing;
  EXPECT_FALSE(DepositExportRead(99, missing));
}

}  // namespace
