// The thread's jobs beside the folds: export by hand, the backup asked for, and passing files on to
// the data master of a system without a master till.
#include "platform/file/FileMeta.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/TillData.h"
#include "till/transaction/TransactionHooks.h"
#include "till/consolidation/tests/ConsolTestSupport.h"

using namespace saletest;
using brenlo::consolidation::CConsol;
using brenlo::consolidation::ConsolSettings;

namespace {

// Runs the side jobs of the consolidation directly or through ConsolDo1, with the export hook and
// the network replaced by functions that record their calls. Sales are made through the normal
// transaction code, so the queue files are real ones. What each job did is then read from the
// files left behind, the log and the recorded calls.
class ConsolJobs : public consoltest::ConsolFixture {
 protected:
  // The payment equals the amount, which completes the sale and queues it. The number returned is
  // also the queue file's name, as eight hex digits.
  static uint32_t Sale(int32_t amount) {
    auto t = SaleTest::Begun();
    item5_def it;
    it.PluID = 2002;
    it.Amount = it.Price = amount;
    it.Quantity = it.QuantityOriginal = 1;
    EXPECT_TRUE(t->AddItem(it));
    EXPECT_TRUE(t->AddPayment(1, amount, 0, 0)) << t->LastError;
    return t->head.TrnNo;
  }
  bool Exists(const std::string& rel) const { return brenlo::paths::FileExists(root_->Path(rel)); }
};

TEST_F(ConsolJobs, ExportByHandPostsLoadableFilesAndKeepsBrokenOnes) {
  const uint32_t trn = Sale(500);
  // A queue file and a .TRN file hold the same bytes, so a copy serves as a loadable export.
  const std::string bytes = root_->Read(brenlo::text::Format("DATA/QLocal/%08x.TRQ", trn));
  root_->Write("CashRspByHand/A.TRN", bytes);
  root_->Write("CashRspByHand/B.TRN", "not a transaction");
  // Without the hook the good file must survive, while the unreadable one is renamed already in
  // this first run.
  brenlo::transaction::TranHooks().cashRspPostTransaction = nullptr;
  EXPECT_EQ(0, brenlo::consolidation::ConsolExportByHand());
  EXPECT_TRUE(Exists("CashRspByHand/A.TRN"));   // no export in this till: kept for later
  EXPECT_TRUE(Exists("CashRspByHand/B.BAD"));
  Calls().clear();
  brenlo::transaction::TranHooks().cashRspPostTransaction = [](CTransaction&) {
    Calls().push_back("CashRsp");
    return 1;
  };
  EXPECT_EQ(1, brenlo::consolidation::ConsolExportByHand());
  EXPECT_FALSE(Exists("CashRspByHand/A.TRN"));
  EXPECT_EQ(std::vector<std::string>{"CashRsp"}, Calls());
  EXPECT_EQ(1, LogCount("CashRsp by Hand: A.TRN"));
  // One failure over both runs: once renamed to .BAD, the file is not tried again.
  EXPECT_EQ(1, LogCount("CashRsp by Hand fail"));
}

TEST_F(ConsolJobs, ABackupAskedForRunsAtTheNextPass) {
  SysSetting("TillLow", 1);   // makes sure the settings row exists
  Sql("UPDATE CfgSys SET AutoBackupPath='C:\\Tpro\\BK${DATETIME}.ZIP' WHERE Numb=1");
  brenlo::consolidation::ConsolBackupRequest(1);
  EXPECT_TRUE(brenlo::consolidation::ConsolBackupPending());
  // -1 means no result yet. It becomes 1 or 0 only when a pass has carried out the request.
  EXPECT_EQ(-1, brenlo::consolidation::ConsolBackupResult());
  consol_->ConsolDo1();
  EXPECT_FALSE(brenlo::consolidation::ConsolBackupPending());
  EXPECT_EQ(1, brenlo::consolidation::ConsolBackupResult());
  EXPECT_EQ(1, LogCount("Backup complete"));
  std::vector<std::string> archives;
  brenlo::file::FileList(root_->Root(), "BK*.ZIP", [&](const std::string& n, uint32_t) { archives.push_back(n); });
  ASSERT_EQ(1u, archives.size());
  // 2 + 12 + 4 = 18 characters.
  EXPECT_EQ(18u, archives[0].size());   // BK + yyyymmddHHMM + .ZIP

  Sql("UPDATE CfgSys SET AutoBackupPath='' WHERE Numb=1");
  brenlo::consolidation::ConsolBackupRequest(2);
  // the menu waits for this one: the success of the one before is not its result
  EXPECT_EQ(-1, brenlo::consolidation::ConsolBackupResult());
  consol_->ConsolDo1();
  // An empty path ends the request with 0 instead of leaving it pending for every later pass.
  EXPECT_EQ(0, brenlo::consolidation::ConsolBackupResult());
  EXPECT_EQ(1, LogCount("Backup couldn't find path"));
}

// The network takes plain function pointers, which can't capture anything, so the tills are
// recorded in a static list. It outlives a test and is cleared before use.
struct DataMaster {
  static std::vector<int>& Tills() {
    static std::vector<int> tills;
    return tills;
  }
  static bool Up() { return true; }
  static int Put(int till, const char*, const char*) {
    Tills().push_back(till);
    return 0;
  }
  static int Rename(int, const char*, const char*) { return 0; }
};

// Takes DataMasterTill through 0, 6 and 3, with one sale for each.
TEST_F(ConsolJobs, TheMasterPassesFilesOnToItsDataMasterOnly) {
  const brenlo::consolidation::ConsolNet net{&DataMaster::Up, &DataMaster::Put, &DataMaster::Rename};
  brenlo::consolidation::ConsolNetSet(&net);
  DataMaster::Tills().clear();
  SysSetting("Master", 0);
  SysSetting("DataMasterTill", 0);
  Sale(100);
  consol_->ConsolDo1();
  EXPECT_TRUE(DataMaster::Tills().empty());   // no data master: the file ends here
  SysSetting("DataMasterTill", 6);
  Sale(200);
  consol_->ConsolDo1();
  EXPECT_EQ(std::vector<int>{6}, DataMaster::Tills());
  SysSetting("DataMasterTill", 3);   // this till is the data master
  Sale(300);
  consol_->ConsolDo1();
  // The list isn't cleared in between, so a single 6 shows that the third sale was sent nowhere.
  EXPECT_EQ(std::vector<int>{6}, DataMaster::Tills());
  int parked = 0;
  brenlo::file::FileList(root_->Path("DATA/QMaster"), "*", [&](const std::string&, uint32_t) { ++parked; });
  // Nor may the file be parked: nothing would ever fetch it for a till that is its own data
  // master.
  EXPECT_EQ(0, parked);
}

}  // namespace
