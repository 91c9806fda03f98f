// The hand-held split requests on the demo site: even splits and their merge, seat splits, lines and
// quantities moved to another split, and their refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/text/Text.h"
#include "till/tables/tests/HandHeldSite.h"
#include "till/transaction/NWaySplit.h"
#include "till/transaction/Transaction.h"

namespace {

using namespace handheldtest;
using brenlo::registry::Registry;

// Drives the hand-held split and merge requests end to end and checks both the reply bytes and the
// transactions they leave behind. Each test logs Anna on first, since the bills belong to server
// 2. Table then opens a table by request and fills its bill through the registry, the test sends
// split requests with Ask, and Split reloads the resulting bills for comparison. Requests are hex
// text with 16-bit fields low byte first, so 0600 is table 6. State lives in the demo site, so
// later steps in a test depend on the splits that earlier ones made.
class HandHeldSplit : public HandHeldSite {
 protected:
  // Opens the table for Anna from the device and changes its bill through the registry, as a till would.
  void Table(int table, const std::function<void(CTransaction&)>& fill, int split = 0) {
    // Table and split are each written as one byte followed by 00, so this form holds only for
    // numbers up to 255.
    const std::string open = brenlo::text::Format("05 %02x00 %02x00 0200", table, split);
    ASSERT_EQ(7u, Ask(open).payload.size()) << open;
    CTransaction t;
    ASSERT_TRUE(Registry().TranOpen(t, table, split, 2, false, false, false));
    fill(t);
    t.RecalcTotals();
    // TillActive and ExtDevice are cleared before Save so that the bill is stored as held by
    // neither a till nor the device; the split request under test then starts from a released
    // table.
    t.head.TillActive = 0;
    t.head.ExtDevice = 0;
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(Registry().TranDispatch(t));
  }
  // The registered split, loaded (null when the table has no such open split).
  std::unique_ptr<CTransaction> Split(int table, int split) {
    brenlo::registry::yqtrx_def e;
    // An entry can still be found after its bill is closed, with bit 0 of StateFlags set, so
    // finding one is not enough to call the split open.
    if (!Registry().GetEntry(table, split, e) || (e.StateFlags & 1)) return nullptr;
    auto t = std::make_unique<CTransaction>();
    if (!Registry().TranOpen(*t, table, split, e.SrvNo, false, false, false)) return nullptr;
    // The caller only reads the loaded copy, so the table is unlocked at once and does not stay
    // locked for the next request.
    Registry().TableUnlock(*t);
    return t;
  }
  // The amount is the total for the line and the unit price follows from it by integer division:
  // 4650 for 3 gives 1550. The quantity must not be zero. The values are set on the item just
  // added, the last one, and the totals are left to the RecalcTotals in Table.
  static void Line(CTransaction& t, uint64_t plu, int quantity, int32_t amount, int seat = 0) {
    ASSERT_TRUE(t.AddProductItem(plu, quantity, 0, 0, 1, 1, 0, 0));
    item5_def& it = *t.GetItem(t.ItemCount() - 1);
    it.Amount = amount;
    it.Price = amount / quantity;
    it.Seat = static_cast<uint16_t>(seat);
  }
};

TEST_F(HandHeldSplit, Refusals) {
  LogOnAnna();
  Table(6, [](CTransaction& t) { Line(t, 1001, 1, 520); });
  // Each row holds a request, its result code and its text. The numbers sit on the edges of the
  // accepted ranges: 10 is hex for 16 ways, one above the limit, and e803 is 1000. The row with
  // count 0200 promises two indexes but carries one.
  ExpectAnswers({
      {"78 0000 0000 03 00", 1160, "Cannot split bar transaction"},
      {"78 0600 0000 10 00", 1161, "Split by must be between 2 and 15"},
      {"78 0600 0000 01 00", 1161, "Split by must be between 2 and 15"},
      {"78 0900 0000 02 00", 1031, "Table 9 open error 0"},
      {"78 0600", 1110, "Invalid (4) structure item no. 6"},
      {"79 0000 0000 0000", 1170, "Cannot merge bar transaction"},
      {"79 0600 0000 0000", 1073, "Table 6.0 has not been split"},
      {"7a 00 0000 0000 ffff 00", 1080, "Cannot split bar transaction"},
      {"7a 00 0600 0000 ffff 00", 1084, "Table 6.0 Cannot split - no seats used"},
      {"7d 0000 0000 ffff 0000 0100 0000000000000000 0000", 1160, "Cannot split bar transaction"},
      {"7d 0600 1000 ffff 0000 0100 0000000000000000 0000", 1186, "Invalid split 16"},
      {"7d 0600 0000 ffff 0000 0000 0000000000000000", 1189, "Invalid count 0"},
      {"7d 0600 0000 ffff 0000 e803 0000000000000000", 1189, "Invalid count 1000"},
      {"7d 0600 0000 ffff 0000 0200 0000000000000000 0000", 1110, "Invalid (4) structure item no. 22"},
      {"7d 0600 0000 ffff 0000 0100 0000000000000000 0500", 1190, "Invalid item index @ 0 (5)"},
  });
  // The line needs a seat here, because a bill without seats is refused earlier with "no seats
  // used" and the seat count, 0b00 or 11, would not be reached.
  Table(7, [](CTransaction& t) { Line(t, 1001, 1, 520, 2); });
  EXPECT_EQ("Table 7.0 invalid seat count 11 in req", Ask("7a 00 0700 0000 0b00 00").text);
  Partner other;
  other.id = 5;
  other.consoleProxy = other.printProxy = 1;
  // The second device logs on as server 3, so its requests meet a table that belongs to server 2.
  EXPECT_EQ(0, Ask("01 0300 0000", &other).result);
  EXPECT_EQ("Table 6 in use by server 2", Ask("78 0600 0000 02 00", &other).text);
  EXPECT_EQ("Table 6.0 in use by server 2", Ask("7d 0600 0000 ffff 0000 0100 0000000000000000 0000", &other).text);
  // Fourteen splits open: two more parts do not fit.
  for (int s = 1; s < 14; ++s) Table(6, [](CTransaction& t) { Line(t, 1001, 1, 520); }, s);
  EXPECT_EQ("Not enough free splits", Ask("78 0600 0000 02 00").text);
  // Offset 13 of this reply holds the bill total, still the 520 of the single line.
  Result x = Ask("6c 00 0000 0600 0000");
  EXPECT_EQ(520, Get<int32_t>(x.payload.data() + 13)) << "the refused split changed nothing";
}

TEST_F(HandHeldSplit, AnEvenSplitAndItsMergeBack) {
  LogOnAnna();
  Table(6, [](CTransaction& t) {
    Line(t, 1001, 4, 1000);
    t.head.ncovers = 3;
  });
  Result r = Ask("78 0600 0000 03 00");
  // The 19 bytes are a 4-byte head, with the number of parts at offset 3, and three 5-byte
  // entries: one byte of split number, then a 32-bit value.
  ASSERT_EQ(19u, r.payload.size()) << r.text;
  EXPECT_EQ(0, Get<uint16_t>(r.payload.data() + 1));
  ASSERT_EQ(3, r.payload[3]);
  // 1000 does not divide evenly by 3, so the shares are summed instead of being compared with a
  // fixed amount. The quantity, 4 shared by 3, is fractional for the same reason.
  int total = 0;
  float quantity = 0;
  std::vector<int> splits;
  for (int i = 0; i < 3; ++i) {
    const int split = r.payload[4 + 5 * i];
    const int value = Get<int32_t>(r.payload.data() + 5 + 5 * i);
    total += value;
    splits.push_back(split);
    auto part = Split(6, split);
    ASSERT_TRUE(part) << split;
    EXPECT_EQ(value, part->head.TotValue);
    EXPECT_EQ(3, part->head.SplitWays);
    EXPECT_EQ(1, part->head.ncovers);
    // Only the first part in the reply carries the flag.
    EXPECT_EQ(i == 0, (part->head.ModeFlags & trnflags::kNSplitFirst) != 0);
    EXPECT_EQ(0, part->head.ExtDevice) << "released";
    EXPECT_EQ(3, part->GetItem(0)->SplitByD);
    quantity += part->GetItem(0)->Quantity;
  }
  EXPECT_EQ(1000, total);
  EXPECT_FLOAT_EQ(4.0f, quantity);
  EXPECT_FALSE(Split(6, 0)) << "the divided bill is closed";
  // Merged back on the first part: one split of the whole line, marked merged.
  const std::string merge = brenlo::text::Format("79 0600 %02x00 0000", splits[0]);
  // The streamed text is evaluated only if the expectation fails, so a successful merge is sent
  // just once. This matters because a second merge is refused, as the end of the test shows.
  EXPECT_EQ(0, Ask(merge).result) << Ask(merge).text;
  auto whole = Split(6, splits[0]);
  ASSERT_TRUE(whole);
  EXPECT_EQ(1000, whole->head.TotValue);
  EXPECT_FLOAT_EQ(4.0f, whole->GetItem(0)->Quantity);
  // The divisor returns from 3 to 1 along with the full quantity, so the line is whole again and
  // not three thirds kept side by side.
  EXPECT_EQ(1, whole->GetItem(0)->SplitByD);
  EXPECT_EQ(3, whole->head.ncovers);
  EXPECT_TRUE(nway::ReMerged(*whole));
  EXPECT_FALSE(Split(6, splits[1]));
  EXPECT_FALSE(Split(6, splits[2]));
  EXPECT_EQ(brenlo::text::Format("Table 6.%d already merged - cannot be merged again", splits[0]), Ask(merge).text);
}

TEST_F(HandHeldSplit, LinesAndQuantitiesMovedToAnotherSplit) {
  LogOnAnna();
  Table(8, [](CTransaction& t) {
    Line(t, 1001, 1, 520);
    Line(t, 2011, 3, 4650);
    t.head.ncovers = 4;
  });
  // The pint to a new split with one cover.
  Result r = Ask("7d 0800 0000 ffff 0100 0100 0000000000000000 0000");
  // The ffff in the target field asks for a new split, and the reply gives the number chosen at
  // offset 7.
  ASSERT_EQ(9u, r.payload.size()) << r.text;
  const int moved = Get<uint16_t>(r.payload.data() + 7);
  EXPECT_NE(0, moved);
  auto source = Split(8, 0);
  auto target = Split(8, moved);
  ASSERT_TRUE(source && target);
  ASSERT_EQ(1, source->ItemCount());
  EXPECT_EQ(2011u, source->GetItem(0)->PluID);
  ASSERT_EQ(1, target->ItemCount());
  EXPECT_EQ(1001u, target->GetItem(0)->PluID);
  // The cover named in the request is taken from the source: 4 becomes 3 and 1.
  EXPECT_EQ(3, source->head.ncovers);
  EXPECT_EQ(1, target->head.ncovers);
  // Naming the split just filled as the target is refused, since it already holds the pint.
  EXPECT_EQ(brenlo::text::Format("Table 8.%d is is not empty", moved),
            Ask(brenlo::text::Format("7d 0800 0000 %02x00 0000 0100 0000000000000000 0000", moved)).text);
  // One of the three fish and chips to a third split.
  r = Ask("7e 0800 0000 ffff 0000 0100 0000000000000000 0000 0100");
  // Index 0 now means the fish and chips, because the pint that stood there has left the source.
  // Request 7e adds a quantity after the index, here 1.
  ASSERT_EQ(9u, r.payload.size()) << r.text;
  source = Split(8, 0);
  target = Split(8, Get<uint16_t>(r.payload.data() + 7));
  ASSERT_TRUE(source && target);
  EXPECT_FLOAT_EQ(2.0f, source->GetItem(0)->Quantity);
  // The amount follows the quantity: 4650 for three leaves 3100 for two and moves 1550 for one.
  EXPECT_EQ(3100, source->GetItem(0)->Amount);
  EXPECT_FLOAT_EQ(1.0f, target->GetItem(0)->Quantity);
  EXPECT_EQ(1550, target->GetItem(0)->Amount);
}

TEST_F(HandHeldSplit, EverySeatToASplitOfItsOwn) {
  LogOnAnna();
  // Seat 1 has two lines that are not adjacent and seat 2 has none, so the test shows that lines
  // are gathered by seat and that an unused seat gets no split.
  Table(9, [](CTransaction& t) {
    Line(t, 1001, 1, 520, 1);
    Line(t, 2011, 1, 1550, 3);
    Line(t, 1001, 1, 520, 1);
  });
  Result r = Ask("7a 2a 0900 0000 ffff 00");
  // A 20-byte head, with the number of seats at offset 18, is followed by 12 bytes per seat. The
  // entries start at 20 and 32, each with the seat number first and its new split two bytes later.
  ASSERT_EQ(20u + 24u, r.payload.size()) << r.text;
  // The byte after the request code comes back unchanged in the reply.
  EXPECT_EQ(0x2a, r.payload[3]);
  EXPECT_EQ(1, Get<uint16_t>(r.payload.data() + 8)) << "the source was closed";
  EXPECT_EQ(2, Get<uint16_t>(r.payload.data() + 18));
  EXPECT_EQ(1, Get<uint16_t>(r.payload.data() + 20));
  EXPECT_EQ(3, Get<uint16_t>(r.payload.data() + 32));
  auto seat1 = Split(9, Get<uint16_t>(r.payload.data() + 22));
  auto seat3 = Split(9, Get<uint16_t>(r.payload.data() + 34));
  ASSERT_TRUE(seat1 && seat3);
  // Both lines of seat 1 are on its split: 520 + 520 = 1040.
  EXPECT_EQ(1040, seat1->head.TotValue);
  EXPECT_EQ(1550, seat3->head.TotValue);
  EXPECT_FALSE(Split(9, 0));
}

}  // namespace
