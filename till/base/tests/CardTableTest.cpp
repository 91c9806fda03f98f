// The card table over a real "DATA\CCTAB.DAT": records found, added, looked up by table number,
// rewritten and deleted through the wrappers, each under the card-table lock (id 4).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "oldload/RecFile.h"
#include "oldload/recfile/OldTables.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/TempRoot.h"
#include "till/base/CardTable.h"

namespace {

namespace ol = brenlo::oldload;

std::string Card(const char* status, const char* digits, int16_t table) {
  std::string r(14, '\0');
  for (int i = 0; i < 2 && status[i]; ++i) r[size_t(i)] = status[i];   // "" is two zero bytes: read no further
  ol::CardPack(digits, reinterpret_cast<unsigned char*>(&r[2]), ol::kCardDigits);
  std::memcpy(&r[12], &table, 2);
  return r;
}

int16_t TableOf(const unsigned char* r) {
  int16_t t;
  std::memcpy(&t, r + 12, 2);
  return t;
}

std::string DigitsOf(const unsigned char* r) {
  char digits[ol::kCardDigits + 1];
  ol::CardUnpack(r + 2, digits, ol::kCardDigits);
  return digits;
}

class CardTableTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot root_;
  void TearDown() override { CardTableClose(); }
};

TEST_F(CardTableTest, FindsAddsLooksUpRewritesAndDeletesCardLinksInTheFile) {
  root_.Write("Data/cctab.dat", Card("1A", "4929", 7) + Card("ZZ", "1111", 3) + Card("1A", "1234", 12));
  ASSERT_EQ(CardTableOpen(root_.Root().c_str()), 1);
  EXPECT_EQ(ol::RecFileCount(), 2);

  unsigned char r[14];
  // Found by card number: the stored record comes back.
  std::string probe = Card("", "4929", 0);
  std::memcpy(r, probe.data(), 14);
  ASSERT_EQ(CardTableFindAdd(r, sizeof r), 1);
  EXPECT_EQ(TableOf(r), 7);
  // A new card is added as live and appended.
  probe = Card("", "5555", 21);
  std::memcpy(r, probe.data(), 14);
  ASSERT_EQ(CardTableFindAdd(r, sizeof r), 1);
  EXPECT_EQ(std::memcmp(r, "1A", 2), 0);
  EXPECT_EQ(root_.Read("Data/cctab.dat").size(), 4u * 14);
  // By table number, in memory.
  ASSERT_EQ(CardTableFind(21, r, sizeof r), 1);
  EXPECT_EQ(DigitsOf(r), "5555");
  EXPECT_EQ(CardTableFind(3, r, sizeof r), 0);   // only a deleted record has it
  // The first live record in card-number order.
  std::memset(r, 0, sizeof r);
  ASSERT_EQ(CardTableFirst(r, sizeof r), 1);
  EXPECT_EQ(DigitsOf(r), "1234");
  // Rewritten in place: a new table for card 1234.
  probe = Card("", "1234", 40);
  ASSERT_EQ(CardTableWrite(probe.data(), 14), 1);
  EXPECT_EQ(root_.Read("Data/cctab.dat").size(), 4u * 14);
  ASSERT_EQ(CardTableFind(40, r, sizeof r), 1);
  // Deleted: marked in the file, gone from memory.
  ASSERT_EQ(CardTableDelete(probe.data(), 14), 1);
  EXPECT_EQ(CardTableDelete(probe.data(), 14), 0);
  EXPECT_EQ(CardTableFind(40, r, sizeof r), 0);
  EXPECT_EQ(CardTableFindAdd(r, 3), 0);   // a buffer shorter than a record is refused

  ASSERT_EQ(CardTableClose(), 1);
  ASSERT_EQ(CardTableOpen(root_.Root().c_str()), 1);
  EXPECT_EQ(ol::RecFileCount(), 2);   // 4929 and 5555
  const std::string file = root_.Read("Data/cctab.dat");
  EXPECT_EQ(file.substr(2 * 14, 2), "ZZ");
  EXPECT_EQ(TableOf(reinterpret_cast<const unsigned char*>(file.data()) + 2 * 14), 40);
}

TEST_F(CardTableTest, AMissingFileIsCreatedEmptyAndTheDefaultRootIsTheInstallation) {
  ASSERT_EQ(CardTableOpen(nullptr), 1);   // "C:\Tpro": this installation
  EXPECT_EQ(ol::RecFileCount(), 0);
  unsigned char r[14] = {};
  EXPECT_EQ(CardTableFirst(r, sizeof r), 0);
  const std::string add = Card("", "77", 5);
  ASSERT_EQ(CardTableWrite(add.data(), 14), 1);
  EXPECT_EQ(root_.Read("DATA/CCTAB.DAT").substr(0, 2), "1A");
}

TEST_F(CardTableTest, EveryWrapperWaitsForTheCardTableLock) {
  EXPECT_EQ(CardTableLock().Id(), 4);
  ASSERT_EQ(CardTableOpen(root_.Root().c_str()), 1);
  CardTableLock().Lock();
  std::atomic<int> done{0};
  std::thread other([&] {
    const std::string add = Card("", "9", 1);
    unsigned char r[14];
    CardTableWrite(add.data(), 14);
    CardTableFind(1, r, sizeof r);
    done = 1;
  });
  // While this thread holds the lock the other cannot get through; it finishes once it is let go.
  for (int i = 0; i < 20 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(done.load(), 0);
  EXPECT_EQ(ol::RecFileCount(), 0);
  CardTableLock().Unlock();
  other.join();
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(ol::RecFileCount(), 1);
  EXPECT_EQ(CardTableLock().Depth(), 0);
}

}  // namespace
