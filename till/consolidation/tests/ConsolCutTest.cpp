// Passes cut short at each of their steps, as a kill there leaves them, then run again after a restart:
// every sale and every session event file is folded once and reaches the master once, whether the
// slave passes it on or the master folds it, and whatever files come in meanwhile.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/testing/StepCut.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/tests/ConsolTestSupport.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"

using brenlo::base::testing::RunCutAt;
using brenlo::consolidation::CConsol;
using brenlo::consolidation::ConsolSettings;

namespace {

// The master's queue is a folder of the test's root; files reach it under their temporary name and
// are renamed there, as over the network.
std::string& MasterFolder() {
  static std::string folder;
  return folder;
}
std::string OnMaster(const char* systemPath) {
  const std::string p = systemPath;
  return MasterFolder() + "/" + p.substr(p.find_last_of('\\') + 1);
}
bool Up() { return true; }
int Put(int, const char* local, const char* remote) {
  return brenlo::file::CopyFileReplacing(local, OnMaster(remote)) ? 0 : 1;
}
int Rename(int, const char* from, const char* to) { return brenlo::file::FileRename(OnMaster(from), OnMaster(to)); }
const brenlo::consolidation::ConsolNet kMasterFolder{&Up, &Put, &Rename};

class ConsolCut : public consoltest::ConsolFixture {
 protected:
  void SetUp() override {
    ConsolFixture::SetUp();
    TillLow = 1;
    TillHigh = 8;
    MasterFolder() = root_->Path("MASTERQ");
    brenlo::paths::MakeDirs(MasterFolder());
  }
  void TearDown() override {
    TillHigh = 0;
    ConsolFixture::TearDown();
  }
  // What a kill leaves: the open database transaction rolled back, the memory of the process gone.
  void Restart() {
    try {
      TillDBRollbackTrans();
    } catch (...) {
    }
    brenlo::consolidation::ConsolRingReset();
    consol_ = std::make_unique<CConsol>(ConsolSettings{});
  }
  // Passes until the queue holds nothing more.
  void PassToTheEnd() {
    for (int i = 0; i < 5; ++i) consol_->ConsolDo1();
    ASSERT_TRUE(Files(ConsolQueueFolder(), "*").empty());
  }
  static std::vector<std::string> Files(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    brenlo::file::FileList(folder, pattern, [&](const std::string& n, uint32_t) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    return names;
  }
  static totrec_def Tot(int type, int till, const char* field, int drawer = 0) {
    totrec_def rec;
    CTillData().TotGet(type, till, drawer, field, 0, rec);
    return rec;
  }
  static consoltest::Built Sale(int32_t amount) {
    consoltest::Built b;
    b.items = {consoltest::Line(amount)};
    b.pays = {consoltest::Pay(0, amount)};
    return b;
  }
};

TEST_F(ConsolCut, ASlaveCutAtAnyStepFoldsEverySaleAndEventOnceAndPassesEachOnce) {
  g_IsMaster = 0;
  brenlo::consolidation::ConsolNetSet(&kMasterFolder);
  uint32_t sequence = 0;
  int sales = 0, events = 0;
  std::vector<std::string> sent;
  std::string where;
  int n = 1;
  do {
    for (int i = 0; i < 2; ++i) {
      consoltest::Queue(Sale(100), ++sequence);
      sent.push_back(brenlo::text::Format("%08x.TRQ", (3u << 24) | sequence));
      ++sales;
    }
    std::string path;
    brenlo::opdb::TillPostEvent(0, {"NOSALE 7 1"}, 0, &path);
    sent.push_back(path.substr(path.find_last_of('/') + 1));
    ++events;
    where = RunCutAt(n, [&] { consol_->ConsolDo1(); });
    SCOPED_TRACE("cut at step " + std::to_string(n) + " " + where);
    Restart();
    PassToTheEnd();
    EXPECT_EQ(100 * sales, Tot(0, 3, "sales").amount);
    EXPECT_EQ(sales, Tot(0, 3, "sales").count);
    EXPECT_EQ(events, Tot(0, 3, "nosls", 1).count);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, Files(MasterFolder(), "*"));
    ++n;
  } while (!where.empty());
  EXPECT_GT(n, 6);   // the folds, the commits and the passes were each cut at least once
  EXPECT_EQ(0, LogCount("repeated"));
}

TEST_F(ConsolCut, TheMasterCutAfterACommitCountsItOnceWhateverComesInMeanwhile) {
  consoltest::Queue(Sale(300), 5);
  EXPECT_EQ("fold:committed", RunCutAt(2, [&] { consol_->ConsolDo1(); }));
  Restart();
  // A file of a lower number (another till's) and an event file arrive before the restart.
  consoltest::Built other = Sale(50);
  other.till = 2;
  consoltest::Queue(other, 9);
  PassToTheEnd();
  EXPECT_EQ(350, Tot(1, 0, "sales").amount);
  EXPECT_EQ(2, Tot(1, 0, "sales").count);
  EXPECT_EQ(1, LogCount("folded before, passed on now"));

  brenlo::opdb::TillPostEvent(5, {"NOSALE 7 1"}, 0);
  EXPECT_EQ("event:committed", RunCutAt(2, [&] { consol_->ConsolDo1(); }));
  Restart();
  brenlo::opdb::TillPostEvent(2, {"NOSALE 7 1"}, 0);
  PassToTheEnd();
  EXPECT_EQ(2, Tot(1, 0, "nosls").count);
  EXPECT_EQ(1, LogCount("applied before, passed on now"));
}

// The master syncs the history scripts of a pass's sales a batch at a time and removes their queue
// files only after that: cut at any step, every sale is counted once and no sale is without both its
// queue file and its history script.
TEST_F(ConsolCut, TheMasterCutAtAnyStepOfABatchCountsEachSaleOnceAndKeepsItsHistory) {
  g_IsMaster = 1;
  uint32_t sequence = 0;
  std::vector<uint32_t> numbers;
  auto script = [&](uint32_t trn) { return root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", trn)); };
  auto copy = [&](uint32_t trn) { return root_->Path(brenlo::text::Format("TRANHIST/%08x.TRN", trn)); };
  auto queued = [&](uint32_t trn) { return ConsolQueueFolder() + brenlo::text::Format("/%08x.TRQ", trn); };
  std::string where;
  int n = 1;
  do {
    for (int i = 0; i < 3; ++i) {
      consoltest::Queue(Sale(100), ++sequence);
      numbers.push_back((3u << 24) | sequence);
    }
    where = RunCutAt(n, [&] { consol_->ConsolDo1(); });
    SCOPED_TRACE("cut at step " + std::to_string(n) + " " + where);
    Restart();
    PassToTheEnd();
    EXPECT_EQ(100 * static_cast<int>(numbers.size()), Tot(1, 0, "sales").amount);
    EXPECT_EQ(static_cast<int>(numbers.size()), Tot(1, 0, "sales").count);
    // A sale cut after its commit is written again: none is without its archive copy and its script
    // once its file is gone.
    for (uint32_t trn : numbers)
      EXPECT_TRUE(brenlo::paths::FileExists(script(trn)) && brenlo::paths::FileExists(copy(trn)) &&
                  !brenlo::paths::FileExists(queued(trn)))
          << brenlo::text::Format("%08x", trn);
    ++n;
  } while (!where.empty());
  EXPECT_GT(n, 8);   // the folds, the commits, the syncs and the removals were each cut
  EXPECT_EQ(0, LogCount("repeated"));
}

// The scripts are synced before any queue file of their batch goes: cut at the sync, every file is
// still queued, and the next pass removes them without folding them again.
TEST_F(ConsolCut, TheMastersQueueFilesStayUntilTheirHistoryIsSynced) {
  g_IsMaster = 1;
  for (uint32_t i = 1; i <= 3; ++i) consoltest::Queue(Sale(100), i);
  ASSERT_TRUE(brenlo::base::testing::RunCutAtStep("fold:synced", [&] { consol_->ConsolDo1(); }));
  EXPECT_EQ(3u, Files(ConsolQueueFolder(), "*.TRQ").size());
  Restart();
  PassToTheEnd();
  EXPECT_EQ(3, Tot(1, 0, "sales").count);
  EXPECT_EQ(3, LogCount("folded before, passed on now"));
}

// A pass of more sales than a batch holds syncs as it goes and folds every one of them once.
TEST_F(ConsolCut, AMasterPassLongerThanABatchFoldsAndKeepsEverySale) {
  g_IsMaster = 1;
  for (uint32_t i = 1; i <= 70; ++i) consoltest::Queue(Sale(100), i);
  EXPECT_EQ(70, consol_->ConsolDo1());
  EXPECT_TRUE(Files(ConsolQueueFolder(), "*").empty());
  EXPECT_EQ(7000, Tot(1, 0, "sales").amount);
  EXPECT_EQ(70, Tot(1, 0, "sales").count);
  for (uint32_t i = 1; i <= 70; ++i)
    EXPECT_TRUE(brenlo::paths::FileExists(root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", (3u << 24) | i))));
}

// A full batch is synced while the next one is folded. Cut anywhere around the hand-over (the last fold
// of the first batch, the first folds of the second, the syncs at the pass's end), no queue file has
// gone before its batch was synced, every sale is counted once and every one keeps its history.
TEST_F(ConsolCut, TheMasterCutWhileABatchIsSyncingKeepsItsQueueFilesAndCountsEachSaleOnce) {
  g_IsMaster = 1;
  constexpr uint32_t kPass = 40;   // a batch of 32 and 8 more
  uint32_t sequence = 0;
  // Steps: three a sale (commit, committed, folded), then the pass's end settles both batches.
  struct Cut {
    int step;
    const char* name;
    size_t queued;   // queue files left by the cut
  };
  const Cut cuts[] = {{96, "fold:folded", 40},     {97, "fold:commit", 40},  {98, "fold:committed", 40},
                      {120, "fold:folded", 40},    {121, "fold:synced", 40}, {122, "fold:synced", 8}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE("cut at step " + std::to_string(cut.step));
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i < kPass; ++i) {
      consoltest::Queue(Sale(100), ++sequence);
      numbers.push_back((3u << 24) | sequence);
    }
    EXPECT_EQ(cut.name, RunCutAt(cut.step, [&] { consol_->ConsolDo1(); }));
    EXPECT_EQ(cut.queued, Files(ConsolQueueFolder(), "*.TRQ").size());
    Restart();
    PassToTheEnd();
    EXPECT_EQ(static_cast<int>(sequence), Tot(1, 0, "sales").count);
    EXPECT_EQ(100 * static_cast<int>(sequence), Tot(1, 0, "sales").amount);
    for (uint32_t trn : numbers) {
      EXPECT_TRUE(brenlo::paths::FileExists(root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", trn))) &&
                  brenlo::paths::FileExists(root_->Path(brenlo::text::Format("TRANHIST/%08x.TRN", trn))))
          << brenlo::text::Format("%08x", trn);
    }
  }
  EXPECT_EQ(0, LogCount("repeated"));
}

// Cut at the first sync that is waited for, when the second batch is full: both batches are still
// queued and recorded in their own slots, so the next pass takes all 64 as folded before.
TEST_F(ConsolCut, TwoBatchesCutBeforeTheirSyncAreBothFoldedBeforeAtTheNextPass) {
  g_IsMaster = 1;
  for (uint32_t i = 1; i <= 70; ++i) consoltest::Queue(Sale(100), i);
  ASSERT_TRUE(brenlo::base::testing::RunCutAtStep("fold:synced", [&] { consol_->ConsolDo1(); }));
  EXPECT_EQ(70u, Files(ConsolQueueFolder(), "*.TRQ").size());
  Restart();
  PassToTheEnd();
  EXPECT_EQ(70, Tot(1, 0, "sales").count);
  EXPECT_EQ(64, LogCount("folded before, passed on now"));
  EXPECT_EQ(0, LogCount("repeated"));
}

// A history file of the first batch that cannot be synced (gone before the worker reaches it): the
// pass ends when that batch is settled, with every folded queue file of both batches left; the next
// pass writes their history again and counts nothing twice.
TEST_F(ConsolCut, ABatchWhoseSyncFailsWhileTheNextIsFoldedKeepsEveryQueueFile) {
  g_IsMaster = 1;
  for (uint32_t i = 1; i <= 70; ++i) consoltest::Queue(Sale(100), i);
  const std::string script = root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", (3u << 24) | 1u));
  static int folded;
  static const std::string* removed;
  folded = 0;
  removed = &script;
  // The 32nd fold fills the first batch: its first script goes before the batch is handed over.
  brenlo::base::StepHookSet([](const char* step) {
    if (std::string(step) == "fold:folded" && ++folded == 32) brenlo::file::FileRemove(*removed);
  });
  consol_->ConsolDo1();
  brenlo::base::StepHookSet(nullptr);
  EXPECT_EQ(64, folded);   // the second batch was folded while the first was synced
  EXPECT_EQ(1, LogCount("not synced"));
  EXPECT_EQ(70u, Files(ConsolQueueFolder(), "*.TRQ").size());
  EXPECT_EQ(64, Tot(1, 0, "sales").count);
  Restart();
  PassToTheEnd();
  EXPECT_EQ(70, Tot(1, 0, "sales").count);
  EXPECT_EQ(64, LogCount("folded before, passed on now"));
  EXPECT_TRUE(brenlo::paths::FileExists(script));
  EXPECT_EQ(0, LogCount("repeated"));
}

// The pass returns only once its last batch is synced: its queue files are gone and no slot is left
// recorded, so a sale queued again later is a repeat the history finds, not a fold cut short.
TEST_F(ConsolCut, AMasterPassEndsWithEveryBatchSyncedAndItsSlotsLetGo) {
  g_IsMaster = 1;
  for (uint32_t i = 1; i <= 70; ++i) consoltest::Queue(Sale(100), i);
  const std::string again = ConsolQueueFolder() + brenlo::text::Format("/%08x.TRQ", (3u << 24) | 40u);
  ASSERT_TRUE(brenlo::file::CopyFileReplacing(again, root_->Path("again.TRQ")));
  EXPECT_EQ(70, consol_->ConsolDo1());
  EXPECT_TRUE(Files(ConsolQueueFolder(), "*").empty());
  for (int slot = 0; slot < 64; ++slot) {
    int32_t value = 0;
    EXPECT_EQ(0, CTillVars().GetValue("ConsolBatch", slot, value)) << slot;
  }
  ASSERT_TRUE(brenlo::file::CopyFileReplacing(root_->Path("again.TRQ"), again));
  Restart();
  consol_->ConsolDo1();
  EXPECT_EQ(70, Tot(1, 0, "sales").count);
  EXPECT_EQ(0, LogCount("folded before, passed on now"));
  EXPECT_EQ(1, LogCount("repeat. Skipped"));
}

// A fold that fails at its commit, after it recorded its number in a batch's last slot, leaves the slot
// to the next fold: the next fold's number stays inside the slots a pass reads, so after a power cut
// before its batch is synced it is taken as folded before and its history written again, not skipped
// as a repeat with its history lost.
TEST_F(ConsolCut, AFoldRolledBackInABatchsLastSlotLeavesTheSlotToTheNextFold) {
  g_IsMaster = 1;
  for (uint32_t i = 1; i <= 70; ++i) consoltest::Queue(Sale(100), i);
  static int commits;
  commits = 0;
  // The 64th fold (the second batch's last slot) fails at its commit; the pass is cut once the two
  // next folds have committed (the done marker names the last alone), before the second batch is synced.
  brenlo::base::StepHookSet([](const char* step) {
    if (std::string(step) == "fold:commit" && ++commits == 64)
      throw brenlo::sql::SqlError(brenlo::sql::kErrConnect, "commit failed");
    if (std::string(step) == "fold:committed" && commits == 66) throw brenlo::base::testing::StepCut{step};
  });
  try {
    consol_->ConsolDo1();
  } catch (const brenlo::base::testing::StepCut&) {
  }
  brenlo::base::StepHookSet(nullptr);
  ASSERT_EQ(66, commits);
  EXPECT_EQ(65, Tot(1, 0, "sales").count);
  // The power cut takes the history files written since the first batch was synced.
  const auto history = [&](uint32_t i) {
    return std::vector<std::string>{root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", (3u << 24) | i)),
                                    root_->Path(brenlo::text::Format("TRANHIST/%08x.TRN", (3u << 24) | i))};
  };
  for (uint32_t i = 33; i <= 70; ++i)
    for (const std::string& file : history(i)) brenlo::file::FileRemove(file);
  Restart();
  PassToTheEnd();
  EXPECT_EQ(70, Tot(1, 0, "sales").count);
  EXPECT_EQ(7000, Tot(1, 0, "sales").amount);
  EXPECT_EQ(33, LogCount("folded before, passed on now")) << "the second batch's 32 and the fold after it";
  EXPECT_EQ(0, LogCount("repeat. Skipped"));
  for (uint32_t i = 1; i <= 70; ++i)
    for (const std::string& file : history(i)) EXPECT_TRUE(brenlo::paths::FileExists(file)) << file;
}

TEST_F(ConsolCut, CopiesLeftOverByACutPassAreRemovedAtTheStart) {
  brenlo::paths::MakeDirs(ConsolQueueFolder());
  const std::string queue = ConsolQueueFolder();
  for (const char* name : {"0300002a.TR1.Ab3xQz", "T002X659812680.TE1.k9Zz01", "0300002b.TRQ", "0300002c.TR1"})
    root_->Write("DATA/QLocal/" + std::string(name), "x");
  EXPECT_EQ(2, brenlo::consolidation::ConsolRemoveCopyLeftovers());
  EXPECT_EQ((std::vector<std::string>{"0300002b.TRQ", "0300002c.TR1"}), Files(queue, "*"));
}

// A sale's close cut short anywhere (after its file is written closed, while or after its copy goes
// into the queue, after a copy of older code left a zero-byte file under the sale's name) is queued by
// the next pass and counted once: no closed sale is left in no queue and no total.
TEST_F(ConsolCut, ASaleCutAnywhereInItsCloseIsCountedOnce) {
  g_IsMaster = 1;
  struct Case {
    const char* step;        // the close cut at its first step of that name; "" runs through
    bool staleCopy;          // a zero-byte "<name>.TRN" already in the queue
  };
  const Case cases[] = {{"close:saved", false}, {"close:queued", false}, {"", true}, {"close:saved", true}, {"", false}};
  int closed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("cut at ") + c.step + (c.staleCopy ? ", stale copy" : ""));
    auto t = saletest::SaleTest::Begun();
    ASSERT_TRUE(t->AddItem(consoltest::Line(100)));
    if (c.staleCopy)
      root_->Write(brenlo::text::Format("DATA/QLocal/%08x.TRN", t->head.TrnNo), "");
    if (*c.step)
      ASSERT_TRUE(brenlo::base::testing::RunCutAtStep(c.step, [&] { t->AddPayment(1, 100, 0, 0); }));
    else
      ASSERT_TRUE(t->AddPayment(1, 100, 0, 0));
    ++closed;
    Restart();
    PassToTheEnd();
    EXPECT_EQ(closed, Tot(1, 0, "sales").count);
    EXPECT_EQ(100 * closed, Tot(1, 0, "sales").amount);
    EXPECT_TRUE(ConsolPendingList().empty());
    std::remove(root_->Path(brenlo::text::Format("DATA/QLocal/%08x.TRN", t->head.TrnNo)).c_str());
  }
  // A close cut before its file was written closed leaves the sale open: nothing is queued for it.
  auto open = saletest::SaleTest::Begun();
  ASSERT_TRUE(open->AddItem(consoltest::Line(100)));
  { ConsolClosing cut(CTransaction::TrnFileName(open->head.TrnNo)); }
  Restart();
  PassToTheEnd();
  EXPECT_EQ(closed, Tot(1, 0, "sales").count);
  EXPECT_TRUE(ConsolPendingList().empty());
  EXPECT_EQ(0, LogCount("repeat"));
}

}  // namespace
