// The billboard's receipt window: the markers, texts and colours of a line in each style, the lines kept
// in view as a sale grows, and an area of kind 6 following the posted item lines of its copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/lock/KWOwnerLock.h"
#include "till/trading/sale/SaleItem.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/BBReceipt.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

using namespace brenlo::windows;

// An open sale of one "Ale" at 2.50 per item, each changed by its case.
item5_def ReceiptItem(CTransaction& t, const std::string& name = "Ale") {
  item5_def it;
  it.PluID = 1001;
  it.QuantityOriginal = it.Quantity = 1;
  it.Price = it.Amount = 250;
  it.SplitByD = it.SplitByN = 1;
  it.FreeText = static_cast<uint8_t>(t.AddFreeText(name));
  return it;
}

// Message 1036 to an area: code, and the content kind of code 1 or the item of code 10.
void AreaCommand(CBB13_Wnd& area, int code, int value) {
  BBAreaCommand command;
  command.code = code;
  (code == 10 ? command.item : command.kind) = value;
  area.OnAreaCommand(command);
}

void OpenSale(CTransaction& t, int items) {
  t.SetStarted(1);
  for (int i = 0; i < items; ++i) t.AppendItem(ReceiptItem(t, "Item " + std::to_string(i + 1)));
}

TEST(BillboardReceipt, Style1MarkersTextsAndColours) {
  constexpr BBColour white = BBRgb(255, 255, 255), black = 0;
  struct Case {
    const char* what;
    std::function<void(CTransaction&, item5_def&)> change;
    const char *markers, *text, *quantity, *value;
    BBColour fore, back;
  };
  using namespace itemflags;
  const std::vector<Case> cases = {
      {"plain", [](CTransaction&, item5_def&) {}, "   ", "Ale", " 1 ", "   2.50", black, white},
      {"voided", [](CTransaction&, item5_def& it) { it.LineFlags |= kVoid; }, " V ", "Ale", " 1 ", "   2.50", black,
       white},
      {"split mark", [](CTransaction&, item5_def& it) { it.LineFlags |= kSplitMark; }, "  S", "Ale", " - ", "   2.50",
       BBRgb(204, 204, 204), white},
      {"printed", [](CTransaction&, item5_def& it) { it.DspDone = 2; }, "P  ", "Ale", " 1 ", "   2.50", black, white},
      {"printed subtotal kind", [](CTransaction&, item5_def& it) { it.DspDone = 2, it.LineFlags |= 1u << 9; }, "   ",
       "Ale", " 1 ", "   2.50", black, white},
      {"pre-order",
       [](CTransaction&, item5_def& it) {
         it.ItemFlags |= kPreOrder;
         brenlo::le::Put<uint16_t>(it.Rsv132.data(), 4);
       },
       " F4", "Ale", " 1 ", "   2.50", black, white},
      {"VAT shifted", [](CTransaction&, item5_def& it) { it.VoidFlags |= salebits::kKindVatShifted; }, "   v", "Ale",
       " 1 ", "   2.50", black, white},
      {"portion 1/2", [](CTransaction&, item5_def& it) { it.SplitByD = 2; }, "1/2*    ", "Ale", " 1 ", "   2.50", black,
       white},
      {"condiment", [](CTransaction&, item5_def& it) { it.LineFlags |= kCondiment; }, "   ", " Ale", " 1 ", "   2.50",
       BBRgb(153, 153, 153), white},
      {"seat", [](CTransaction&, item5_def& it) { it.Seat = 2; }, "   ", "Ale", " 1 ", "   2.50", black,
       BBRgb(247, 254, 150)},
      {"from a list", [](CTransaction&, item5_def& it) { it.ItemFlags |= salebits::kDummyFromList; }, "   ", "Ale",
       " 1 ", "   2.50", black, BBRgb(255, 255, 0)},
      {"hidden trait", [](CTransaction&, item5_def& it) { it.PluFlags |= salebits::kTraitHidden; }, "   ", "Ale", " 1 ",
       "   2.50", BBRgb(63, 123, 34), white},
      {"reverse sale", [](CTransaction& t, item5_def&) { t.head.ModeFlags |= trnflags::kReverse; }, "   ", "Ale", " 1 ",
       "   2.50", BBRgb(255, 0, 0), white},
      {"split quantity gone",
       [](CTransaction&, item5_def& it) {
         it.ItemFlags |= kSplitQtyMark;
         it.Quantity = 0;
       },
       "   ", "Ale", " 1 ", "   2.50", BBRgb(204, 204, 204), white},
      {"tied in its parent", [](CTransaction&, item5_def& it) { it.PluFlags |= kTiedInParent; }, "   ", "Ale", " 1 ",
       "   2.50", BBRgb(127, 127, 127), white},
      {"no price", [](CTransaction&, item5_def& it) { it.Price = 0; }, "   ", "Ale", " 1 ", "", black, white},
      {"free after a deal",
       [](CTransaction&, item5_def& it) {
         it.Amount = 0;
         it.PluFlags |= kMMRepriced;
       },
       "   ", "Ale", " 1 ", "", black, white},
      {"free", [](CTransaction&, item5_def& it) { it.Amount = 0; }, "   ", "Ale", " 1 ", "   0.00", black, white},
      {"no quantity", [](CTransaction&, item5_def& it) { it.QuantityOriginal = 0; }, "   ", "Ale", "", "   2.50", black,
       white},
      {"ampersand", [](CTransaction& t, item5_def& it) { it.FreeText = static_cast<uint8_t>(t.AddFreeText("Fish & Chips")); },
       "   ", "Fish && Chips", " 1 ", "   2.50", black, white},
      {"ampersand doubled already",
       [](CTransaction& t, item5_def& it) { it.FreeText = static_cast<uint8_t>(t.AddFreeText("R && B & C")); }, "   ",
       "R && B & C", " 1 ", "   2.50", black, white},
  };
  for (const Case& c : cases) {
    CTransaction t;
    t.SetStarted(1);
    item5_def it = ReceiptItem(t);
    c.change(t, it);
    ASSERT_TRUE(t.AppendItem(it));
    CBB13Receipt::CItemLine line;
    line.Fill1(t, 0);
    EXPECT_EQ(line.text[0], "") << c.what;
    EXPECT_EQ(line.text[1], c.markers) << c.what;
    EXPECT_EQ(line.text[2], c.text) << c.what;
    EXPECT_EQ(line.text[3], c.quantity) << c.what;
    EXPECT_EQ(line.text[4], c.value) << c.what;
    for (int col : {1, 2, 4}) {
      EXPECT_EQ(line.fore[col], c.fore) << c.what << " column " << col;
      EXPECT_EQ(line.back[col], c.back) << c.what << " column " << col;
    }
  }
}

// A group subtotal line: its description left in 40 columns and the group's sum as the value, no
// quantity, in both styles.
TEST(BillboardReceipt, AGroupSubtotalLineShowsTheGroupsSum) {
  CTransaction t;
  OpenSale(t, 2);
  item5_def sub = ReceiptItem(t, "Starters");
  sub.LineFlags |= itemflags::kDifferGroupSubtotal << itemflags::kDifferKindShift;
  sub.Amount = 0;
  ASSERT_TRUE(t.AppendItem(sub));
  CBB13Receipt::CItemLine one, two;
  one.Fill1(t, 2);
  EXPECT_EQ(one.text[1], "");
  EXPECT_EQ(one.text[2], "Starters" + std::string(32, ' '));
  EXPECT_EQ(one.text[3], "");
  EXPECT_EQ(one.text[4], "   5.00");
  two.Fill2(t, 2);
  EXPECT_EQ(two.text[1], "Starters" + std::string(32, ' '));
  EXPECT_EQ(two.text[2], "");
  EXPECT_EQ(two.text[3].size(), 7u);
  EXPECT_EQ(two.text[3].substr(3), "5.00");
}

// Style 2: the description in column 1, no markers or portion, the value with the currency symbol.
TEST(BillboardReceipt, Style2ShowsDescriptionQuantityAndMoney) {
  CTransaction t;
  t.SetStarted(1);
  item5_def it = ReceiptItem(t, "Bangers & Mash");
  it.SplitByD = 3;
  it.LineFlags |= itemflags::kVoid;
  ASSERT_TRUE(t.AppendItem(it));
  CBB13Receipt r;
  r.Init(2, BBColours{});
  r.RefillLines(t);
  ASSERT_EQ(r.Lines().size(), 1u);
  const CBB13Receipt::CItemLine& line = r.Lines()[0];
  EXPECT_EQ(line.text[0], "");
  EXPECT_EQ(line.text[1], "Bangers && Mash");
  EXPECT_EQ(line.text[2], " 1 ");
  ASSERT_EQ(line.text[3].size(), 7u);
  EXPECT_EQ(line.text[3].substr(3), "2.50");
  EXPECT_NE(line.text[3][2], ' ');   // the symbol
  EXPECT_TRUE(line.strike);
  r.CalcColumns(592);
  EXPECT_EQ(r.Widths()[0], 0);
  EXPECT_EQ(r.Widths()[1], 384);
  EXPECT_EQ(r.Widths()[4], 592 - 384 - 59 - 136);
}

// The lines kept in view: L = inner height / N rows of R pixels, the first shown the line count less L.
TEST(BillboardReceipt, TheNewestLinesStayInView) {
  struct Case {
    int style, height, items, inView, rowHeight, first;
  };
  const std::vector<Case> cases = {
      {1, 400, 30, 16, 25, 14}, {2, 300, 20, 8, 37, 12}, {1, 400, 5, 16, 25, 0},
      {2, 300, 8, 8, 37, 0},    {2, 300, 9, 8, 37, 1},   {1, 10, 3, 1, 10, 2},   // lower than a row: one line
  };
  for (const Case& c : cases) {
    CTransaction t;
    OpenSale(t, c.items);
    CBB13Receipt r;
    r.Init(c.style, BBColours{});
    r.Measure(c.height);
    r.RefillLines(t);
    EXPECT_EQ(r.InView(), c.inView) << c.style << "/" << c.height;
    EXPECT_EQ(r.RowHeight(), c.rowHeight) << c.style << "/" << c.height;
    EXPECT_EQ(r.FirstShown(), c.first) << c.items << " items";
    EXPECT_EQ(static_cast<int>(r.Lines().size()), c.items);
  }
  // Indexes outside the sale and a sale not open change nothing.
  CTransaction t;
  OpenSale(t, 2);
  CBB13Receipt r;
  r.Init(1, BBColours{});
  r.Measure(400);
  r.SetLine(t, 2);
  r.SetLine(t, -1);
  EXPECT_TRUE(r.Lines().empty());
  t.SetStarted(0);
  r.SetLine(t, 0);
  EXPECT_TRUE(r.Lines().empty());
}

// An area of kind 6 shows its copy's lines, takes one more line and a clear as posted, and draws a
// voided line's description struck out.
TEST(BillboardReceipt, AReceiptAreaFollowsItsCopy) {
  WindowsTestApp();
  CTransaction sale;
  OpenSale(sale, 3);
  BB13CopyTransactionNow(sale);
  BBColours colours;
  colours.receiptStyle = 1;
  CBB13_Wnd area(3, nullptr, colours);
  area.resize(400, 208);
  area.show();
  AreaCommand(area, 1, kBBReceipt);
  ASSERT_TRUE(area.ReceiptSetUp());
  EXPECT_EQ(area.Receipt().Lines().size(), 3u);
  // A fourth line, voided, posted by its index.
  item5_def it = ReceiptItem(sale, "Stout");
  it.LineFlags |= itemflags::kVoid;
  sale.AppendItem(it);
  BB13CopyTransactionNow(sale);
  AreaCommand(area, 10, 3);
  ASSERT_EQ(area.Receipt().Lines().size(), 4u);
  EXPECT_EQ(area.Receipt().Lines()[3].text[2], "Stout");
  EXPECT_EQ(area.Receipt().Lines()[3].text[1], " V ");
  // Row 4 (of 8 rows of 25 pixels): the struck description has a line through it, a run of dark pixels
  // longer than any letter's; row 3's description has none.
  const QImage picture = area.grab().toImage();
  auto longestRun = [&](int row) {
    int longest = 0;
    for (int y = 4 + row * 25; y < 4 + (row + 1) * 25; ++y) {
      int run = 0;
      for (int x = 70; x < 250; ++x) {
        run = picture.pixelColor(x, y).value() < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  };
  EXPECT_GT(longestRun(3), 30);
  EXPECT_LT(longestRun(2), 30);
  AreaCommand(area, 11, 0);
  EXPECT_TRUE(area.Receipt().Lines().empty());
  // Codes 10 and 11 are the receipt's only.
  AreaCommand(area, 1, kBBEmpty);
  AreaCommand(area, 10, 3);
  EXPECT_TRUE(area.Receipt().Lines().empty());
  CTransaction none;
  BB13CopyTransactionNow(none);
}

TEST(BillboardReceipt, AnAreaWithoutHeightIsNotSetUp) {
  WindowsTestApp();
  CBB13_Wnd area(2, nullptr, BBColours{});
  area.resize(300, 0);
  AreaCommand(area, 1, kBBReceipt);
  EXPECT_FALSE(area.ReceiptSetUp());
}

}  // namespace
