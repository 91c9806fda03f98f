#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/opdb/ClosedTran.h"
#include "till/opdb/TranHistory.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"
#include "platform/paths/Paths.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

using namespace brenlo::registry;

namespace {

yqtrx_def Entry(int table, int split, int server, uint32_t number = 0) {
  yqtrx_def e;
  e.TblNo = static_cast<uint16_t>(table);
  e.Split = static_cast<uint16_t>(split);
  e.SrvNo = static_cast<uint16_t>(server);
  e.TrnNo = number;
  return e;
}

std::string Places(CYQRegistryTrx& reg) {
  std::string out;
  for (const yqtrx_def& e : reg.ListEntries())
    out += std::to_string(e.TblNo) + "." + std::to_string(e.TblNo ? e.Split : e.SrvNo) + " ";
  return out;
}

class RegistryTrxTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    brenlo::network::SetMasterTillOverride(1);
  }
  void TearDown() override {
    brenlo::network::SetMasterTillOverride(0);
    OpdbTest::TearDown();
  }
  CYQRegistryTrx reg_;
};

TEST(RegistryEntryTest, TwentySixBytesFieldByField) {
  yqtrx_def e{7, 2, 5, 0x03000010, 2, 1, 9, 3, 0x11223344, 0x0401, 12};
  uint8_t b[26];
  e.Encode(b);
  const uint8_t expected[26] = {7, 0, 2, 0, 5, 0, 0x10, 0, 0, 3, 2, 0, 1, 0, 9, 0, 3, 0, 0x44, 0x33, 0x22, 0x11,
                                1, 4, 12, 0};
  EXPECT_EQ(0, std::memcmp(b, expected, 26));
  EXPECT_EQ(yqtrx_def::Decode(b), e);
}

TEST_F(RegistryTrxTest, EntriesKeepTableSplitAndServerOrder) {
  struct Step {
    yqtrx_def e;
    const char* after;
  } steps[] = {
      {Entry(10, 1, 5), "10.1 "},
      {Entry(10, 5, 5), "10.1 10.5 "},
      {Entry(10, 3, 5), "10.1 10.3 10.5 "},
      {Entry(15, 0, 5), "10.1 10.3 10.5 15.0 "},
      {Entry(12, 0, 5), "10.1 10.3 10.5 12.0 15.0 "},
      {Entry(0, 0, 9), "0.9 10.1 10.3 10.5 12.0 15.0 "},
      {Entry(0, 0, 4), "0.4 0.9 10.1 10.3 10.5 12.0 15.0 "},
      {Entry(10, 0, 5), "0.4 0.9 10.0 10.1 10.3 10.5 12.0 15.0 "},
  };
  for (const Step& s : steps) {
    reg_.Add(s.e, 0);
    EXPECT_EQ(Places(reg_), s.after);
  }
  EXPECT_TRUE(reg_.Verify());
  ASSERT_NE(reg_.FindEntry(12, 0), nullptr);
  ASSERT_NE(reg_.FindEntry(0, 9), nullptr);
  EXPECT_EQ(reg_.FindEntry(0, 5), nullptr);
  EXPECT_EQ(reg_.FindEntry(10, 2), nullptr);
}

TEST_F(RegistryTrxTest, SamePlaceReplacesAndRemovalsMoveTheTableIndex) {
  reg_.Add(Entry(7, 0, 5, 0x01000001), 0);
  reg_.Add(Entry(7, 1, 5, 0x01000002), 0);
  reg_.Add(Entry(7, 0, 5, 0x01000003), 0);   // the place of split 0 with another number
  EXPECT_EQ(reg_.FindTrnno(0x01000001), nullptr);
  ASSERT_NE(reg_.FindTrnno(0x01000003), nullptr);
  EXPECT_EQ(Places(reg_), "7.0 7.1 ");
  EXPECT_TRUE(reg_.Remove(reg_.FindEntry(7, 0)));
  EXPECT_EQ(reg_.FindTrnno(0x01000003), nullptr);
  ASSERT_NE(reg_.FindEntry(7, 1), nullptr);
  EXPECT_TRUE(reg_.Verify());
  EXPECT_TRUE(reg_.Remove(reg_.FindEntry(7, 1)));
  EXPECT_EQ(Places(reg_), "");
  EXPECT_TRUE(reg_.Verify());
  yqtrx_def stray = Entry(7, 4, 5);
  EXPECT_FALSE(reg_.Remove(&stray));
}

TEST_F(RegistryTrxTest, VerifyLogsAnEntryTheTableIndexCannotReach) {
  reg_.Add(Entry(3, 0, 5), 0);
  reg_.Add(Entry(4, 0, 5), 0);
  reg_.Add(Entry(4, 1, 5), 0);
  EXPECT_TRUE(reg_.Verify());
  EXPECT_EQ(LogCount("CYQRegistryTrx::Verify"), 0);
  reg_.ForgetTableIndex(4);
  EXPECT_FALSE(reg_.Verify());
  EXPECT_EQ(LogCount("CYQRegistryTrx::Verify 0 0 0 2"), 1);
  for (const yqtrx_def& e : reg_.ListEntries()) EXPECT_EQ(e.StateFlags & regflags::kScratch, 0);
}

TEST_F(RegistryTrxTest, LockIsTakenOncePerThreadAndReleasedByTheOutermostHolder) {
  std::atomic<bool> got{false};
  std::thread other;
  {
    CKWLocker outer(reg_.Lock());
    EXPECT_TRUE(outer.Took());
    {
      CKWLocker inner(reg_.Lock());
      EXPECT_FALSE(inner.Took());
      reg_.Add(Entry(1, 0, 1), 0);   // nested registry call
    }
    EXPECT_TRUE(reg_.Lock().HeldByMe());
    other = std::thread([&] {
      reg_.FindEntry(1, 0);
      got = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
  }
  other.join();
  EXPECT_TRUE(got);
  EXPECT_FALSE(reg_.Lock().HeldByMe());
}

TEST_F(RegistryTrxTest, ClosingKeepsTheFileUntilTheNextTransactionOfThePlaceBegins) {
  root_->Write("DATA/TRN8/01000001.TRN", "bill");
  yqtrx_def* e = reg_.Add(Entry(7, 0, 5, 0x01000001), 0);
  yqtrx_def closed = *e;
  closed.StateFlags |= regflags::kClosed;
  reg_.Update(e, closed);
  EXPECT_EQ(reg_.ClosedQueueSize(), 1u);
  CTillVars vars;
  EXPECT_EQ(static_cast<uint32_t>(vars.Value("TblnoRctTrnno", 7)), 0x01000001u);
  EXPECT_EQ(root_->Read("DATA/TRN8/01000001.TRN"), "bill");
  // The place is purged and reserved again; the file goes when the next transaction gets its number.
  reg_.Remove(reg_.FindEntry(7, 0));
  yqtrx_def* next = reg_.Add(Entry(7, 0, 5), 0);
  EXPECT_EQ(root_->Read("DATA/TRN8/01000001.TRN"), "bill");
  reg_.Update(next, Entry(7, 0, 5, 0x01000002));
  EXPECT_EQ(root_->Read("DATA/TRN8/01000001.TRN"), "");
  EXPECT_TRUE(reg_.MarkConsol(0x01000002));
  EXPECT_FALSE(reg_.MarkConsol(0x01000009));
  EXPECT_TRUE(reg_.IsEntryActive(0x01000002));
}

// A reset registry forgets the places' last closed numbers with their entries: the next bill begun at
// the place leaves alone the file of that number, which is another bill's now.
TEST_F(RegistryTrxTest, AResetForgetsTheLastClosedNumbers) {
  yqtrx_def* e = reg_.Add(Entry(0, 0, 7, 0x01000001), 0);
  yqtrx_def closed = *e;
  closed.StateFlags |= regflags::kClosed;
  reg_.Update(e, closed);
  reg_.Reset();
  root_->Write("DATA/TRN8/01000001.TRN", "a table's bill");
  yqtrx_def* next = reg_.Add(Entry(0, 0, 7), 0);
  reg_.Update(next, Entry(0, 0, 7, 0x01000002));
  EXPECT_EQ(root_->Read("DATA/TRN8/01000001.TRN"), "a table's bill");
}

TEST_F(RegistryTrxTest, ClosedRowsAndRenumberedTills) {
  yqtrx_def* a = reg_.Add(Entry(7, 0, 5, 0x02000010), 0);
  yqtrx_def* b = reg_.Add(Entry(8, 0, 5, 0x02000011), 0);
  yqtrx_def img = *a;
  img.StateFlags |= regflags::kClosed;
  reg_.Update(a, img);
  img = *b;
  img.StateFlags |= regflags::kClosed | regflags::kVoid;
  reg_.Update(b, img);
  ASSERT_TRUE(reg_.TrnnoMonitor());
  CClosedTran rows;
  ASSERT_TRUE(rows.FindTrnno(0x02000010));
  EXPECT_EQ(rows.m_Status, 1);
  ASSERT_TRUE(rows.FindTrnno(0x02000011));
  EXPECT_EQ(rows.m_Status, 4);
  EXPECT_LE(std::abs(rows.m_DateTimeUtc - std::time(nullptr)), 5);
  CTillVars vars;
  EXPECT_EQ(static_cast<uint32_t>(vars.Value("LastTrnno", 2)), 0x02000011u);
  // Till 2's counter was reset: its rows from the new number up go.
  reg_.Add(Entry(9, 0, 5, 0x02000005), 0);
  ASSERT_TRUE(reg_.TrnnoMonitor());
  EXPECT_FALSE(rows.FindTrnno(0x02000010));
  EXPECT_FALSE(rows.FindTrnno(0x02000011));
  EXPECT_EQ(static_cast<uint32_t>(vars.Value("LastTrnno", 2)), 0x02000005u);
  EXPECT_EQ(LogCount("CYQRegistryTrx::TrnnoMonitor trnno 002000005 to 002000017"), 1);
}

TEST_F(RegistryTrxTest, StatusOfANumberForTheAskingTill) {
  yqtrx_def e = Entry(1, 0, 5, 0x02000001);
  e.SavedByTill = 2;
  reg_.Add(e, 0);
  e = Entry(2, 0, 5, 0x02000002);
  e.SavedByTill = 3;
  reg_.Add(e, 0);
  e = Entry(3, 0, 5, 0x02000003);
  e.SavedByTill = 1;
  reg_.Add(e, 0);
  e = Entry(4, 0, 5, 0x02000004);
  e.StateFlags = regflags::kClosed;
  reg_.Add(e, 0);
  e = Entry(5, 0, 5, 0x02000005);
  e.StateFlags = regflags::kClosed | regflags::kVoid;
  reg_.Add(e, 0);
  CClosedTran rows;
  rows.AddRow(0x02000006, 4, std::time(nullptr));
  struct Case {
    uint32_t number;
    int status;
  } cases[] = {{0x02000001, 0}, {0x02000002, 2}, {0x02000003, 3}, {0x02000004, 1},
               {0x02000005, 4}, {0x02000006, 4}, {0x02000007, -1}};
  for (const Case& c : cases) EXPECT_EQ(reg_.TrxStatus(2, c.number), c.status) << std::hex << c.number;
  EXPECT_EQ(reg_.TrxStatus(2, 0x02000007), -1);
  EXPECT_EQ(LogCount("CYQRegistryTrx::TrxStatus 02000007 (from 2) not in ClosedTrans"), 1);
  EXPECT_EQ(LogCount("CYQRegistryTrx::TrxStatus 02000007 (from 2) not in TranHistory"), 1);
  EXPECT_EQ(reg_.TrxStatusGet(2, 0x02000004), 1);
}

// A master restarted with three open table files, a closed one that was the last closed on the till,
// a closed one its history has, another closed one not archived yet (kept: the file is its only record)
// and an open one that ClosedTrans says was finished.
TEST_F(RegistryTrxTest, RestartRegistersOpenFilesAndClearsFinishedOnes) {
  brenlo::paths::MakeDirs(root_->Path("DATA/TRN8"));
  auto file = [](uint32_t number, int table, uint16_t flags) {
    CTransaction t;
    t.head.TrnNo = number;
    t.head.TblNo = static_cast<uint16_t>(table);
    t.head.SrvNo = 5;
    t.head.StateFlags = flags;
    t.SetFileName(CTransaction::TrnFileName(number));
    t.SetStarted(1);
    ASSERT_TRUE(t.Save(1));
  };
  file(0x02000001, 1, 0);
  file(0x02000002, 2, 0);
  file(0x02000003, 3, 0);
  file(0x02000004, 4, regflags::kClosed);
  file(0x02000005, 5, regflags::kClosed);
  file(0x02000006, 6, 0);
  file(0x02000007, 7, regflags::kClosed);
  CTranHistory history;
  tranhist_def archived;
  archived.TrnNo = 0x02000005;
  archived.DateTime = "20261217 120000";
  archived.TradingDate = "20261217";
  ASSERT_EQ(1, history.PutAway(archived, root_->Path("DATA/TRN8/02000005.TRN")));
  CTillVars vars;
  vars.SetValue("LastClose", 0, 0x02000004);
  CClosedTran rows;
  rows.AddRow(0x02000006, 1, std::time(nullptr));
  reg_.Recover();
  EXPECT_EQ(reg_.ListEntries().size(), 3u);
  for (int table : {1, 2, 3}) EXPECT_NE(reg_.FindEntry(table, 0), nullptr) << table;
  EXPECT_TRUE(reg_.IsKnown(0x02000001));
  EXPECT_NE(root_->Read("DATA/TRN8/02000004.TRN"), "");   // the last closed one stays
  EXPECT_EQ(root_->Read("DATA/TRN8/02000005.TRN"), "");
  EXPECT_EQ(root_->Read("DATA/TRN8/02000006.TRN"), "");
  EXPECT_NE(root_->Read("DATA/TRN8/02000007.TRN"), "");   // not archived yet
  EXPECT_EQ(reg_.FindEntry(7, 0), nullptr);
  EXPECT_EQ(reg_.NewNumberQueueSize(), 0u);   // recovered numbers are no new numbers
}

}  // namespace
