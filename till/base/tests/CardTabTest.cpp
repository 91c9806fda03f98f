// The card-to-table file: records kept on their key, stored with the mark, found by table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/CardTab.h"

namespace {

std::vector<uint8_t> Card(uint32_t a, uint32_t b, uint32_t c, uint16_t table) {
  std::vector<uint8_t> r(kCardTabRecordSize);
  for (int i = 0; i < 4; ++i) {
    r[i] = static_cast<uint8_t>(a >> (8 * i));
    r[4 + i] = static_cast<uint8_t>(b >> (8 * i));
    r[8 + i] = static_cast<uint8_t>(c >> (8 * i));
  }
  r[12] = static_cast<uint8_t>(table);
  r[13] = static_cast<uint8_t>(table >> 8);
  return r;
}

class CardTabTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot root_;
};

TEST_F(CardTabTest, FindAddDeleteAndOfTable) {
  std::vector<uint8_t> r = Card(0, 11, 12, 7);
  EXPECT_EQ(CardTabFind(r.data()), 1);   // no file yet
  EXPECT_EQ(CardTabFindTable(7, r.data()), 1);
  ASSERT_EQ(CardTabAdd(r.data()), 0);
  EXPECT_EQ(r[0] + (r[1] << 8), kCardTabStoredMark);
  std::vector<uint8_t> other = Card(0, 5, 99, 8);
  ASSERT_EQ(CardTabAdd(other.data()), 0);
  // Found by the card number (bytes 2 to 11), whatever the status and the table of the question.
  const struct {
    std::vector<uint8_t> asked;
    int result;
    uint16_t table;
  } cases[] = {
      {Card(0, 11, 12, 7), 0, 7},
      {Card(0x5678, 5, 99, 0), 0, 8},
      {Card(0, 11, 12, 8), 0, 7},   // the table asked is what the find answers
      {Card(0, 11, 13, 7), 1, 0},
      {Card(0x10000, 11, 12, 7), 1, 0},   // the card number's first byte differs
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> q = c.asked;
    EXPECT_EQ(CardTabFind(q.data()), c.result);
    if (c.result == 0) {
      EXPECT_EQ(q[12] + (q[13] << 8), c.table);
      EXPECT_EQ(q[0] + (q[1] << 8), kCardTabStoredMark);
    }
  }
  // A record of the same key replaces the stored one.
  std::vector<uint8_t> again = Card(0x0000ffff, 11, 12, 7);
  ASSERT_EQ(CardTabAdd(again.data()), 0);
  std::vector<uint8_t> q(kCardTabRecordSize);
  ASSERT_EQ(CardTabFindTable(8, q.data()), 0);
  EXPECT_EQ(q, (std::vector<uint8_t>{0x31, 0x41, 0, 0, 5, 0, 0, 0, 99, 0, 0, 0, 8, 0}));
  EXPECT_EQ(root_.Read("DATA/CCTAB.DAT").size(), 2u * kCardTabRecordSize);
  // Deleted once; the second time there is nothing to delete.
  EXPECT_EQ(CardTabDelete(other.data()), 0);
  EXPECT_EQ(CardTabDelete(other.data()), 1);
  EXPECT_EQ(CardTabFindTable(8, q.data()), 1);
  EXPECT_EQ(CardTabFindTable(7, q.data()), 0);
}

TEST_F(CardTabTest, ATornTailIsLeftOutAndTheRestStays) {
  std::string bytes(reinterpret_cast<const char*>(Card(0x4131, 1, 2, 3).data()), kCardTabRecordSize);
  ASSERT_TRUE(root_.Write("DATA/CCTAB.DAT", bytes + "xyz"));
  std::vector<uint8_t> q = Card(0, 1, 2, 3);
  EXPECT_EQ(CardTabFind(q.data()), 0);
  std::vector<uint8_t> more = Card(0, 1, 5, 4);
  ASSERT_EQ(CardTabAdd(more.data()), 0);
  EXPECT_EQ(root_.Read("DATA/CCTAB.DAT").size(), 2u * kCardTabRecordSize);
}

}  // namespace
