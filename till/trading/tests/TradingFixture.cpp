#include "till/trading/tests/TradingFixture.h"

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/eft/YQEft.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/DispatchSteps.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Install.h"
#include "till/transaction/Transaction.h"
#include "till/base/NetSettings.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"

namespace tradingtest {

namespace {
const char* const kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
}

void TradingTest::SetUp() {
  ScreenTest::SetUp();
  // Connections another fixture of this process left open belong to its root.
  DBConnMapClear();
  DBClose();
  brenlo::paths::SetComputerName("TILL1");
  g_TillNo = 1;
  // The databases are the same for every test: built once for this build of the program, then copied.
  static const std::string prepared = brenlo::paths::PreparedRoot("trading_db_template", [] {
    bool made = DBConnect(kConnect, "", "", "BRENLODB81") == 1 && DBSetupDB2() == 1;
    DBClose();
    made = made && DBConnect(kConnect, "", "", "BRENLODB81") == 1 && DBSetupDB() == 1 &&
           DBSetDefaultDB("BRENLODB81") == 1;
    if (made) {
      DBSetMustHaveData();
      DBSetFixedData();
      made = DBExecSQLFile(BRENLO_SOURCE_DIR "/scripts/demo-site/DEMO.SQL") == 1;
    }
    DBClose();
    return made;
  });
  ASSERT_TRUE(brenlo::paths::CopyPrepared(prepared, "SQLDATA", root_)) << "database set-up failed";
  ASSERT_EQ(DBConnect(kConnect, "", "", "BRENLODB81"), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  // The demo site's settings file ("CUSTNAMES" 12): customers, no customer question at table opening.
  g_NetSettings.custNames = 2;
  g_NetSettings.custNamePrompt = 0;
  ASSERT_NE(DBConnInit(kConnect), 0) << DBConnLastError();
  CfgSysCacheLoad();
  CfgTillCacheLoad(1);
  TradingState = 0;
  CurrentServerSet(CurrentServer{});
  g_AuthorisingServer = 0;   // the server an earlier test's authorisation named
  CYQList2::DestroyAll();
  ScreenSet().Reset();
  TillStateCacheClear();
  brenlo::trading::Install();
  // The last transaction and server the dispatcher saw belong to an earlier test's sale: a number
  // the registry hands out again must read as a new transaction.
  DispatchStepsReset();
  brenlo::paths::MakeDirs(root_.Path("DATA/TRN8"));
}

void TradingTest::TearDown() {
  CurrentTran().Discard();
  AuthorisationEventsClear();   // the authorisations given for the test's sale are its own
  // A sale of the test's own that the card driver was given goes with the test.
  YQEft::SetTransaction(nullptr);
  YQEft::Record() = EftRecord{};
  CurrentTable() = CurrentTableRecord{};
  // A deposit sold from the bookings manager leaves it waiting for the payment: the next test's
  // payment screen would go back to a manager that is gone.
  BookingManagerWaitEnd();
  // The deposits a test reserved would stay held in the next test's database of the same numbers.
  CDepositControl::ReleaseAll();
  CSrvrWhere::Reset();
  brenlo::registry::Registry().Reset();
  MenuLists().BackToTop();
  CYQList2::DestroyAll();
  ScreenSet().Reset();
  DBConnMapClear();
  DBClose();
  g_NetSettings.custNames = 0;
  g_NetSettings.custNamePrompt = 1;
  ScreenTest::TearDown();
}

void TradingTest::Exec(const char* sql) { ASSERT_EQ(DBExec(sql), 1) << sql; }

void TradingTest::LocalRegistry() {
  brenlo::paths::MakeDirs(root_.Path("DATA/TRN8"));
  brenlo::registry::Registry().SetLocalOverride(1);
  brenlo::registry::Registry().Reset();
  brenlo::registry::Install();
  brenlo::registry::TrnnoResetRun();
  brenlo::registry::DaySeqNoReset();
}

}  // namespace tradingtest
