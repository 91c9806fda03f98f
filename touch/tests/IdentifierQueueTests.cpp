// Identifier manager, event queue and cell text formatting: no window needed.
#include <gtest/gtest.h>

#include <vector>

#include "touch/IDManager.h"
#include "touch/Screen.h"
#include "touch/TouchEvent.h"

namespace {

// The blocks are the identifiers still free, each with its first and last number inclusive. As
// pairs in list order, one comparison checks both the contents and the sorting.
std::vector<std::pair<int, int>> BlocksOf(const CIDManager& ids) {
  std::vector<std::pair<int, int>> out;
  for (const auto& b : ids.Blocks()) out.emplace_back(b.first, b.last);
  return out;
}

// The constructor takes the first identifier and a count, so (2000, 1000) covers 2000 to 2999.
TEST(IdentifierManager, AllocatesInOrderFromTheRange) {
  CIDManager ids(2000, 1000);
  EXPECT_EQ(ids.Allocate(1), 2000);
  EXPECT_EQ(ids.Allocate(1), 2001);
  EXPECT_EQ(BlocksOf(ids), (std::vector<std::pair<int, int>>{{2002, 2999}}));
}

// After the first release 2001 is still handed out, so 2000 stays a block of its own. Releasing
// 2001 closes the gap and joins the blocks on both sides into one.
TEST(IdentifierManager, ReleaseInsertsInOrderAndMergesNeighbours) {
  CIDManager ids(2000, 1000);
  ids.Allocate(1);
  ids.Allocate(1);
  ids.Release(2000, 1);
  EXPECT_EQ(BlocksOf(ids), (std::vector<std::pair<int, int>>{{2000, 2000}, {2002, 2999}}));
  ids.Release(2001, 1);
  EXPECT_EQ(BlocksOf(ids), (std::vector<std::pair<int, int>>{{2000, 2999}}));
}

// Zero is the answer for "none left", so a range must not hand out 0 as a real identifier.
TEST(IdentifierManager, ExhaustedRangeGivesZeroAndReleaseServesAgain) {
  CIDManager ids(2000, 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(ids.Allocate(1), 2000 + i);
  EXPECT_EQ(ids.Allocate(1), 0);
  EXPECT_TRUE(ids.Blocks().empty());
  // A block of exactly one identifier serves one allocation and is removed.
  ids.Release(2500, 1);
  EXPECT_EQ(ids.Allocate(1), 2500);
  EXPECT_TRUE(ids.Blocks().empty());
}

// The free blocks are 2001 alone and 2005 to 2007. A request for two passes over the first, takes
// 2005 and 2006 from the front of the second, and leaves 2007.
TEST(IdentifierManager, LargerRequestSkipsBlocksTooSmall) {
  CIDManager ids(2000, 10);
  for (int i = 0; i < 10; ++i) ids.Allocate(1);
  ids.Release(2001, 1);
  ids.Release(2005, 3);
  EXPECT_EQ(ids.Allocate(2), 2005);
  EXPECT_EQ(BlocksOf(ids), (std::vector<std::pair<int, int>>{{2001, 2001}, {2007, 2007}}));
}

// The cell number serves as a marker: the tests tell by it which events were taken, kept or
// dropped.
CKWTouchEvent QueueTestEvent(int kind, int cell) {
  CKWTouchEvent e;
  e.kind = kind;
  e.cell = cell;
  e.panelName = "P.KEY";
  return e;
}

// The queue holds 200 events, with serials 0 to 199. The refused one takes no serial, so after a
// poll frees a place the next event gets 200 and the counter stands at 201.
TEST(EventQueue, FullQueueDropsWithoutUsingASerial) {
  brenlo::touch::CKWEventQueue queue;
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(queue.Add(QueueTestEvent(1, i)));
  EXPECT_FALSE(queue.Add(QueueTestEvent(1, 999)));
  EXPECT_EQ(queue.Size(), 200u);
  CKWTouchEvent taken;
  int touched = 0, kind = 0;
  ASSERT_TRUE(queue.Poll(0, touched, taken, &kind));
  EXPECT_EQ(taken.serial, 0);
  EXPECT_EQ(taken.cell, 0);
  ASSERT_TRUE(queue.Add(QueueTestEvent(1, 500)));
  EXPECT_EQ(queue.NextSerial(), 201);
}

// The 77 shows whether the poll wrote to the kind at all. With the touched flag set, an empty
// queue still answers false but reports kind 4, so callers can't judge by the result alone.
TEST(EventQueue, EmptyPollWritesStillDownOnlyWhileTouched) {
  brenlo::touch::CKWEventQueue queue;
  CKWTouchEvent taken;
  int kind = 77;
  int touched = 0;
  EXPECT_FALSE(queue.Poll(0, touched, taken, &kind));
  EXPECT_EQ(kind, 77);
  touched = 1;
  EXPECT_FALSE(queue.Poll(0, touched, taken, &kind));
  EXPECT_EQ(kind, 4);
}

// Kind 3 is the one that survives the dropping; kinds 1 and 11 go. With flag 2 the first event is
// taken before the drop, so cell 1 is returned although its kind would not have survived.
TEST(EventQueue, FlagBitsDropEverythingButKeys) {
  struct Case {
    int flags;
    bool taken;
    int takenCell;
    std::vector<int> leftCells;
  };
  const Case cases[] = {
      {1, false, 0, {2, 4}},   // bit 0: drop all but keys, take nothing
      {2, true, 1, {2, 4}},    // bit 1: take the first, then drop all but keys
      {0, true, 1, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    brenlo::touch::CKWEventQueue queue;
    queue.Add(QueueTestEvent(1, 1));
    queue.Add(QueueTestEvent(3, 2));
    queue.Add(QueueTestEvent(11, 3));
    queue.Add(QueueTestEvent(3, 4));
    CKWTouchEvent taken;
    int touched = 0, kind = 0;
    EXPECT_EQ(queue.Poll(c.flags, touched, taken, &kind), c.taken) << c.flags;
    if (c.taken) {
      EXPECT_EQ(taken.cell, c.takenCell);
    }
    // Emptied with flags 0, so that this loop drops nothing itself and shows just what the poll
    // above left behind.
    std::vector<int> left;
    while (queue.Poll(0, touched, taken, &kind)) left.push_back(taken.cell);
    EXPECT_EQ(left, c.leftCells) << c.flags;
  }
}

// Without raw, inner bars become line ends, while bars at the start or end vanish: "||A|" gives
// "A". Raw keeps every bar. Ampersands are doubled in both modes.
TEST(CellText, FormatsBarsAmpersandsAndLineEnds) {
  struct Case {
    const char* text;
    int raw;
    const char* shown;
  };
  const Case cases[] = {
      {"A|B|C", 0, "A\r\nB\r\nC"}, {"A|B|C", 1, "A|B|C"}, {"A||B", 0, "A\r\n\r\nB"},
      {"|A", 0, "A"},              {"||A|", 0, "A"},     {"R&D", 0, "R&&D"},
      {"R&D|", 1, "R&&D|"},        {"", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CKWScreen::FormatCellText(c.text, c.raw), c.shown) << c.text << " raw " << c.raw;
}

}  // namespace
