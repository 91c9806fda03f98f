// The card table's wrappers: each holds the card-table lock around its one call of the record-file
// library, which is not built yet and answers as an absent table, saying so once.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/RecFile.h"
#include "platform/lock/KWOwnerLock.h"
#include "till/base/CardTable.h"

namespace {

std::vector<std::string> g_cardLines;
std::vector<bool> g_cardLockHeld;

void CardTestLog(const char* fmt, ...) {
  char line[300];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  g_cardLines.push_back(line);
  g_cardLockHeld.push_back(CardTableLock().HeldByMe());
}

TEST(CardTable, EveryWrapperCallsUnderLockFourAndAnswersAsAnAbsentTable) {
  EXPECT_EQ(CardTableLock().Id(), 4);
  brenlo::oldload::RecFileSetLog(&CardTestLog);
  unsigned char record[64];
  std::memset(record, 0xEE, sizeof record);

  EXPECT_EQ(CardTableOpen("C:\\Tpro\\Data\\CARDS.DAT"), 0);
  EXPECT_EQ(CardTableFindAdd(record, sizeof record), 0);
  EXPECT_EQ(CardTableFind(3, record, sizeof record), 0);
  EXPECT_EQ(CardTableFirst(record, sizeof record), 0);
  EXPECT_EQ(CardTableWrite(record, sizeof record), 0);
  EXPECT_EQ(CardTableClose(), 0);

  // The first-of-kind read sets the kind word of a card definition before the call.
  uint16_t kind = 0;
  std::memcpy(&kind, record + brenlo::oldload::kRecKindOffset, sizeof kind);
  EXPECT_EQ(kind, kCardRecordKind);
  EXPECT_EQ(record[2], 0xEE);
  EXPECT_EQ(CardTableFirst(nullptr, 0), 0);

  ASSERT_EQ(g_cardLines.size(), 1u);   // said once, from inside the lock
  EXPECT_EQ(g_cardLines[0], "RecFileOpen: old-format record files not available");
  EXPECT_TRUE(g_cardLockHeld[0]);
  EXPECT_FALSE(CardTableLock().HeldByMe());   // every wrapper let it go
  EXPECT_EQ(CardTableLock().Depth(), 0);
}

}  // namespace
