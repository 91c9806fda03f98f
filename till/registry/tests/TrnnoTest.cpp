#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/base/TillUtil.h"
#include "till/network/MasterState.h"
#include "till/opdb/ClosedTran.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/ClosedTrans.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

using namespace brenlo::registry;

namespace {

class TrnnoTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    g_TillNo = 3;
    TrnnoResetRun();
    DaySeqNoForget();
  }
  void TearDown() override {
    SetTillSettingsPath("");
    brenlo::network::SetMasterTillOverride(0);
    TrnnoResetRun();
    DaySeqNoForget();
    OpdbTest::TearDown();
  }
  std::string Text(uint32_t n) {
    char b[16];
    return TrnnoTextBuf(n, b);
  }
  CTillVars vars_;
};

TEST_F(TrnnoTest, CounterWrapsAfter999999) {
  vars_.SetValue("TrnnoNext", 3, 999999);
  EXPECT_EQ(Text(TrnnoGet()), "003999999");
  EXPECT_EQ(Text(TrnnoPeek()), "003000001");
  EXPECT_EQ(Text(TrnnoGet()), "003000001");
  EXPECT_EQ(vars_.Value("TrnnoNext", 3), 2);
}

TEST_F(TrnnoTest, LegacyTillDatIsReadOnceAndRenamed) {
  root_->Write("DATA/TILL.DAT", std::string("\x67\x12\x00\x00", 4));   // 4711
  EXPECT_EQ(TrnnoGet(), (3u << 24) + 4711);
  EXPECT_EQ(vars_.Value("TrnnoNext", 3), 4712);
  EXPECT_EQ(root_->Read("DATA/TILL.DAT"), "");
  EXPECT_EQ(root_->Read("DATA/TILLOLD.DAT").size(), 4u);
  EXPECT_EQ(TrnnoGet(), (3u << 24) + 4712);
}

// A new site's first sale is number 1, whether there is no counter at all or a TILL.DAT with no usable
// number; the counter then goes on from 2.
TEST_F(TrnnoTest, ATillWithoutACounterStartsAtOne) {
  for (const std::string& tillDat : {std::string(), std::string(4, '\0'), std::string("\x40\x42\x0f\x00", 4)}) {
    SCOPED_TRACE(tillDat.size());
    TrnnoResetRun();
    vars_.SetValue("TrnnoNext", 3, 0);
    if (!tillDat.empty()) root_->Write("DATA/TILL.DAT", tillDat);   // 0, then 1000000 (ignored)
    EXPECT_EQ(Text(TrnnoGet()), "003000001");
    EXPECT_EQ(Text(TrnnoGet()), "003000002");
    EXPECT_EQ(vars_.Value("TrnnoNext", 3), 3);
  }
}

TEST_F(TrnnoTest, CounterGoingBackGivesNoNumberAndEndsTheTill) {
  vars_.SetValue("TrnnoNext", 3, 500);
  EXPECT_EQ(TrnnoGet(), (3u << 24) + 500);
  EXPECT_TRUE(TrnnoSet(100));
  EXPECT_EQ(LogCount("*** Transaction Number changed from 501 to 100 ***"), 1);
  EXPECT_EQ(TrnnoGet(), 0u);
  EXPECT_EQ(LogCount("TrnnoGet error 500 100 ***"), 1);
  EXPECT_EQ(LogCount("fatal exit"), 1);
  EXPECT_EQ(vars_.Value("TrnnoNext", 3), 100);   // nothing was taken
}

// A counter that stays where it was (another program set it back to the number last given) is refused
// like one that went back.
TEST_F(TrnnoTest, CounterStayingWhereItWasGivesNoNumberAndEndsTheTill) {
  vars_.SetValue("TrnnoNext", 3, 500);
  EXPECT_EQ(TrnnoGet(), (3u << 24) + 500);
  vars_.SetValue("TrnnoNext", 3, 500);
  EXPECT_EQ(TrnnoGet(), 0u);
  EXPECT_EQ(LogCount("TrnnoGet error 500 500 ***"), 1);
  EXPECT_EQ(LogCount("fatal exit"), 1);
}

// A number whose successor cannot be stored (another connection holds the database's write lock past the
// wait) is not given: the sale is refused, and the next try that can store it gets that same number, once.
TEST_F(TrnnoTest, ANumberIsGivenOnlyOnceTheNextOneIsStored) {
  vars_.SetValue("TrnnoNext", 3, 41);
  std::promise<void> held, release;
  std::thread locker([&] {
    EXPECT_EQ(0, TillDBExec("BEGIN TRANSACTION"));
    EXPECT_EQ(0, TillDBExec("UPDATE TillVars SET Value=Value WHERE FieldName='TrnnoNext'"));
    held.set_value();
    release.get_future().wait();
    EXPECT_EQ(0, TillDBExec("COMMIT TRANSACTION"));
    DBConnClose(0);
  });
  held.get_future().wait();
  EXPECT_EQ(TrnnoGet(), 0u);
  release.set_value();
  locker.join();
  EXPECT_EQ(LogCount("TrnnoNext 42 could not be stored, no number given"), 1);
  EXPECT_EQ(vars_.Value("TrnnoNext", 3), 41);
  EXPECT_EQ(Text(TrnnoGet()), "003000041");
  EXPECT_EQ(Text(TrnnoGet()), "003000042");
  EXPECT_EQ(LogCount("fatal exit"), 0);
}

TEST_F(TrnnoTest, DaySequenceOnTheMasterWrapsAtItsMaximum) {
  brenlo::network::SetMasterTillOverride(3);
  root_->Write("Data/Till003/Orvant.INI", "[KWNET]\r\nDAYSEQNOMAX=2\r\n");
  SetTillSettingsPath(root_->Path("Data/Till003/Orvant.INI"));
  EXPECT_EQ(DaySeqNoNext(), 1u);
  EXPECT_EQ(DaySeqNoNext(), 2u);
  EXPECT_EQ(DaySeqNoNext(), 1u);
  EXPECT_EQ(DaySeqNoNext(), 2u);
  DaySeqNoReset();
  EXPECT_EQ(DaySeqNoNext(), 1u);
  uint8_t request[10] = {102, 0};
  uint8_t reply[10] = {};
  uint16_t length = 0;
  EXPECT_EQ(DaySeqNoHandler(2, request, reply, &length), 0);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(brenlo::network::GetU32(reply + 6), 2u);
}

TEST_F(TrnnoTest, PurgeOfOldClosedRowsTenAtATime) {
  CClosedTran rows;
  const std::time_t now = std::time(nullptr);
  for (int i = 1; i <= 250; ++i) rows.AddRow(0x01000000u + i, 1, i % 25 == 0 || i <= 30 ? now - 40 * 86400 : now);
  // 30 old at the start and 9 more (every 25th from 50 on): 39 old rows.
  int32_t cursor = 0;
  int calls = 0;
  int deleted = 0;
  long before = 250;
  while (calls < 40) {
    ++calls;
    const bool full = ClosedTransPurge(cursor);
    CClosedTran count;
    const long now_rows = count.RecordCount();
    count.CloseRS();
    deleted += static_cast<int>(before - now_rows);
    before = now_rows;
    if (!full && cursor == 0) break;
  }
  EXPECT_EQ(deleted, 39);
  EXPECT_EQ(before, 211);
}

}  // namespace
