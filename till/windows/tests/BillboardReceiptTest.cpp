// The billboard's receipt window: the markers, texts and colours of a line in each style, the lines kept
// in view as a sale grows, and an area of kind 6 following the posted item lines of its copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/NetSettings.h"
#include "till/base/tests/ShellDbTest.h"
#include "till/trading/sale/SaleItem.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/BBReceipt.h"
#include "till/windows/BBText.h"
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

// A light receipt area of 8 rows showing the copy of the sale, shown on the screen or not.
std::unique_ptr<CBB13_Wnd> ReceiptAreaOf(const CTransaction& sale, bool shown) {
  BB13CopyTransactionNow(sale);
  BBColours colours;
  colours.receiptStyle = 1;
  auto area = std::make_unique<CBB13_Wnd>(3, nullptr, colours);
  area->resize(400, 208);
  if (shown) area->show();
  AreaCommand(*area, 1, kBBReceipt);
  return area;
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
    EXPECT_EQ(line.Text(0), "") << c.what;
    EXPECT_EQ(line.Text(1), c.markers) << c.what;
    EXPECT_EQ(line.Text(2), c.text) << c.what;
    EXPECT_EQ(line.Text(3), c.quantity) << c.what;
    EXPECT_EQ(line.Text(4), c.value) << c.what;
    for (int col : {1, 2, 4}) {
      EXPECT_EQ(line.Fore(col), c.fore) << c.what << " column " << col;
      EXPECT_EQ(line.Back(col), c.back) << c.what << " column " << col;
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
  EXPECT_EQ(one.Text(1), "");
  EXPECT_EQ(one.Text(2), "Starters" + std::string(32, ' '));
  EXPECT_EQ(one.Text(3), "");
  EXPECT_EQ(one.Text(4), "   5.00");
  two.Fill2(t, 2);
  EXPECT_EQ(two.Text(1), "Starters" + std::string(32, ' '));
  EXPECT_EQ(two.Text(2), "");
  EXPECT_EQ(two.Text(3).size(), 7u);
  EXPECT_EQ(two.Text(3).substr(3), "5.00");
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
  EXPECT_EQ(line.Text(0), "");
  EXPECT_EQ(line.Text(1), "Bangers && Mash");
  EXPECT_EQ(line.Text(2), " 1 ");
  ASSERT_EQ(line.Text(3).size(), 7u);
  EXPECT_EQ(line.Text(3).substr(3), "2.50");
  EXPECT_NE(line.Text(3)[2], ' ');   // the symbol
  EXPECT_TRUE(line.Strike());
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
  const std::unique_ptr<CBB13_Wnd> shown = ReceiptAreaOf(sale, true);
  CBB13_Wnd& area = *shown;
  ASSERT_TRUE(area.ReceiptSetUp());
  EXPECT_EQ(area.Receipt().Lines().size(), 3u);
  // A fourth line, voided, posted by its index.
  item5_def it = ReceiptItem(sale, "Stout");
  it.LineFlags |= itemflags::kVoid;
  sale.AppendItem(it);
  BB13CopyTransactionNow(sale);
  AreaCommand(area, 10, 3);
  ASSERT_EQ(area.Receipt().Lines().size(), 4u);
  EXPECT_EQ(area.Receipt().Lines()[3].Text(2), "Stout");
  EXPECT_EQ(area.Receipt().Lines()[3].Text(1), " V ");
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

// The five texts, the colours and the strike of a line as its readers see them.
std::string Shown(const CBB13Receipt::CItemLine& line) {
  std::string out = line.Strike() ? "struck" : "plain";
  for (int c = 0; c < CBB13Receipt::kColumns; ++c)
    out += brenlo::text::Format("|%s|%06x|%06x", line.Text(c).c_str(), line.Fore(c), line.Back(c));
  return out + "|" + line.Description();
}

// A line set from its item is formatted when it is first read, and shows what the item and its sale
// were when it was set, as a line formatted at once: over quantities, values, voids, discounts and
// promotions, portions, sub-lines, free texts and group subtotals, in both styles, while the sale goes
// on changing its free texts, values, voids and reverse mode before the read.
TEST(BillboardReceipt, ALineReadLaterShowsWhatItsItemWasWhenSet) {
  using namespace itemflags;
  PromoEntry& promo = PromoTable[7];
  const PromoEntry kept = promo;
  promo.present = 1;
  std::snprintf(promo.rec.Description, sizeof promo.rec.Description, "%s", "Happy & Hour");
  struct Case {
    const char* what;
    std::function<void(CTransaction&, item5_def&)> change;
  };
  const std::vector<Case> cases = {
      {"two", [](CTransaction&, item5_def& it) { it.QuantityOriginal = it.Quantity = 2, it.Amount = 500; }},
      {"half", [](CTransaction&, item5_def& it) { it.QuantityOriginal = it.Quantity = 0.5f, it.Amount = 125; }},
      {"a third", [](CTransaction&, item5_def& it) { it.QuantityOriginal = 0.333333f; }},
      {"returned", [](CTransaction&, item5_def& it) { it.QuantityOriginal = it.Quantity = -1, it.Amount = -250; }},
      {"a crate", [](CTransaction&, item5_def& it) { it.QuantityOriginal = it.Quantity = 1234567; }},
      {"more than seven digits", [](CTransaction&, item5_def& it) { it.QuantityOriginal = 12345678; }},
      {"a large value", [](CTransaction&, item5_def& it) { it.Amount = 123456789; }},
      {"the largest value", [](CTransaction&, item5_def& it) { it.Amount = 2147483647; }},
      {"a penny back", [](CTransaction&, item5_def& it) { it.Amount = -1; }},
      {"voided", [](CTransaction&, item5_def& it) { it.LineFlags |= kVoid; }},
      {"a discount line", [](CTransaction&, item5_def& it) { it.Amount = -50, it.LineFlags |= kCondiment; }},
      {"a promotion",
       [](CTransaction&, item5_def& it) {
         it.Promotion = 7;
         it.Amount = -100;
       }},
      {"a promotion without a row", [](CTransaction&, item5_def& it) { it.Promotion = 42; }},
      {"free after a deal", [](CTransaction&, item5_def& it) { it.Amount = 0, it.PluFlags |= kMMRepriced; }},
      {"a portion", [](CTransaction&, item5_def& it) { it.SplitByN = 2, it.SplitByD = 3; }},
      {"printed and split", [](CTransaction&, item5_def& it) { it.DspDone = 2, it.LineFlags |= kSplitMark; }},
      {"pre-order, VAT shifted",
       [](CTransaction&, item5_def& it) {
         it.ItemFlags |= kPreOrder;
         it.VoidFlags |= salebits::kKindVatShifted;
         brenlo::le::Put<uint16_t>(it.Rsv132.data(), 12);
       }},
      {"seat, tied in its parent", [](CTransaction&, item5_def& it) { it.Seat = 1, it.PluFlags |= kTiedInParent; }},
      {"a free text of a full field",
       [](CTransaction& t, item5_def& it) {
         it.FreeText = static_cast<uint8_t>(t.AddFreeText(std::string(60, 'W') + "&"));
       }},
      {"an empty free text", [](CTransaction& t, item5_def& it) { it.FreeText = static_cast<uint8_t>(t.AddFreeText("")); }},
      {"the product's name", [](CTransaction&, item5_def& it) { it.FreeText = 0; }},
      {"a free text the sale lacks", [](CTransaction&, item5_def& it) { it.FreeText = 200; }},
      {"the name with the free text",
       [](CTransaction&, item5_def& it) { it.PluFlags |= kShowDescriptionWithFreetext; }},
      {"a group subtotal",
       [](CTransaction&, item5_def& it) {
         it.LineFlags |= kDifferGroupSubtotal << kDifferKindShift;
         it.Amount = 0;
       }},
      {"a reverse sale", [](CTransaction& t, item5_def&) { t.head.ModeFlags |= trnflags::kReverse; }},
  };
  for (const Case& c : cases) {
    for (int style : {1, 2}) {
      CTransaction t;
      OpenSale(t, 2);
      item5_def it = ReceiptItem(t, "Fish & Chips");
      c.change(t, it);
      ASSERT_TRUE(t.AppendItem(it));
      CBB13Receipt::CItemLine atOnce;
      if (style == 1) atOnce.Fill1(t, 2);
      else atOnce.Fill2(t, 2);
      // The same receipt read at once, and one read after the sale has moved on.
      CBB13Receipt now, later;
      for (CBB13Receipt* r : {&now, &later}) {
        r->Init(style, BBColours{});
        r->Measure(300);
        for (int i = 0; i < 3; ++i) r->SetLine(t, i);
        ASSERT_EQ(r->Lines().size(), 3u);
        EXPECT_TRUE(r->Lines()[2].Stale()) << c.what;
      }
      const std::string shownAtOnce = Shown(now.Lines()[2]);
      for (int i = 0; i < 3; ++i) {
        t.SetItemText("Changed later", i);
        t.GetItem(i)->Amount += 1000;
        t.GetItem(i)->LineFlags ^= kVoid;
      }
      t.head.ModeFlags ^= trnflags::kReverse;
      const CBB13Receipt::CItemLine& line = later.Lines()[2];
      EXPECT_EQ(Shown(line), shownAtOnce) << c.what << ", style " << style;
      for (int col = 0; col < CBB13Receipt::kColumns; ++col)
        EXPECT_EQ(line.Text(col), atOnce.Text(col)) << c.what << ", style " << style << ", column " << col;
      if (style == 1 && DifferKind(it) != kDifferGroupSubtotal) {   // a group subtotal keeps the line's colours
        for (int col : {1, 2, 4}) {
          EXPECT_EQ(line.Fore(col), atOnce.Fore(col)) << c.what << ", column " << col;
          EXPECT_EQ(line.Back(col), atOnce.Back(col)) << c.what << ", column " << col;
        }
      }
      EXPECT_EQ(line.Strike(), (it.LineFlags & kVoid) != 0) << c.what;
      EXPECT_FALSE(line.Stale()) << c.what;
    }
  }
  promo = kept;
}

// A line takes its item's free text whole, of every length its field holds, and shows it as the sale
// does (up to a nul inside it), when read after the sale has moved on, and after the line held a
// longer text before.
TEST(BillboardReceipt, ALineTakesAFreeTextOfEveryLengthWhole) {
  std::vector<std::string> texts;
  for (size_t n = 0; n < CTransaction::kFreeTextField; ++n) {
    std::string text;
    for (size_t k = 0; k < n; ++k) text += static_cast<char>('a' + (n + k) % 26);
    texts.push_back(text);
  }
  texts.push_back(std::string(60, 'Q'));   // cut to its field by the sale
  texts.push_back(std::string("no\0ice", 6));
  texts.push_back(std::string(20, 'N') + '\0' + std::string(20, 'M'));
  const std::string longest(CTransaction::kFreeTextField - 1, 'L');
  for (const std::string& text : texts) {
    for (int style : {1, 2}) {
      CTransaction t;
      OpenSale(t, 3);
      CBB13Receipt r;
      r.Init(style, BBColours{});
      r.Measure(300);
      t.SetItemText(longest, 1);
      for (int i = 0; i < 3; ++i) r.SetLine(t, i);
      ASSERT_EQ(r.Lines()[1].Description(), longest);
      t.SetItemText(text, 1);
      const std::string shown = t.GetFreeText(t.GetItem(1)->FreeText);
      r.SetLine(t, 1);
      t.SetItemText("Changed later", 1);
      const CBB13Receipt::CItemLine& line = r.Lines()[1];
      EXPECT_EQ(line.Description(), shown) << text.size() << " bytes, style " << style;
      EXPECT_EQ(shown.size(), std::min(std::strlen(text.c_str()), size_t{CTransaction::kFreeTextField - 1})) << text.size();
      CBB13Receipt::CItemLine atOnce;
      t.SetItemText(text, 1);
      if (style == 1) atOnce.Fill1(t, 1);
      else atOnce.Fill2(t, 1);
      for (int col = 0; col < CBB13Receipt::kColumns; ++col)
        EXPECT_EQ(line.Text(col), atOnce.Text(col)) << text.size() << " bytes, style " << style << ", column " << col;
    }
  }
}

// A group subtotal line keeps the colours its line had (style 1), whether or not the item set before
// it was ever read.
TEST(BillboardReceipt, AGroupSubtotalKeepsTheColoursOfTheItemSetBeforeIt) {
  for (bool readBetween : {true, false}) {
    CTransaction t;
    t.SetStarted(1);
    item5_def it = ReceiptItem(t);
    it.ItemFlags |= salebits::kDummyFromList;
    it.PluFlags |= salebits::kTraitHidden;
    ASSERT_TRUE(t.AppendItem(it));
    CBB13Receipt r;
    r.Init(1, BBColours{});
    r.SetLine(t, 0);
    if (readBetween) {
      EXPECT_EQ(r.Lines()[0].Text(2), "Ale");
    }
    t.GetItem(0)->LineFlags |= itemflags::kDifferGroupSubtotal << itemflags::kDifferKindShift;
    r.SetLine(t, 0);
    const CBB13Receipt::CItemLine& line = r.Lines()[0];
    EXPECT_EQ(line.Text(2), "Ale" + std::string(37, ' ')) << readBetween;
    for (int col : {1, 2, 4}) {
      EXPECT_EQ(line.Back(col), BBRgb(255, 255, 0)) << readBetween << " column " << col;
      EXPECT_EQ(line.Fore(col), BBRgb(63, 123, 34)) << readBetween << " column " << col;
    }
  }
}

// The quantity and the value as printf writes them ("%2.7g ", "%7.2f", "%7s" of "%c%.2f"), for the
// numbers a till meets and those at the ends of their types.
TEST(BillboardReceipt, QuantitiesAndValuesAreWrittenAsPrintfWritesThem) {
  const float quantities[] = {1,     2,        9,       10,         -1,        -9,   -10,  99,       100, 0.5f,
                              1.5f,  0.333333f, -2.25f, 1234567,    9999999,   1e7f, -1e7f, 12345678, 1e-5f,
                              3.14159265f, 1e20f,  -1e20f, 65536.5f, 0.1f, 4e9f};
  const int values[] = {0,    1,      -1,      5,       9,        10,        99,       100,         101,
                        -99,  -100,   -101,    250,     12345,    -12345,    999999,   1000000,     -1000000,
                        9999, -9999,  99999,   -99999,  2147483647, -2147483647, -2147483647 - 1};
  // The texts of the line of one Ale changed by f.
  auto texts = [](int style, const std::function<void(item5_def&)>& f) {
    CTransaction t;
    t.SetStarted(1);
    item5_def it = ReceiptItem(t);
    f(it);
    t.AppendItem(it);
    CBB13Receipt r;
    r.Init(style, BBColours{});
    r.SetLine(t, 0);
    std::vector<std::string> out;
    for (int c = 0; c < CBB13Receipt::kColumns; ++c) out.push_back(r.Lines().at(0).Text(c));
    return out;
  };
  for (int style : {1, 2}) {
    for (float q : quantities) {
      EXPECT_EQ(texts(style, [q](item5_def& it) { it.QuantityOriginal = q; })[style == 1 ? 3 : 2],
                brenlo::text::Format("%2.7g ", static_cast<double>(q)))
          << q;
    }
    for (int v : values) {
      const std::string want =
          style == 1 ? brenlo::text::Format("%7.2f", v / 100.0)
                     : (v == 0 ? std::string()
                               : brenlo::text::Format("%7s", brenlo::text::Format("%c%.2f", ScreenCurrencySymbol(),
                                                                                  v / 100.0)
                                                                 .c_str()));
      EXPECT_EQ(texts(style, [v](item5_def& it) { it.Amount = v; })[style == 1 ? 4 : 3], want) << v;
    }
  }
}

// The customer lines' money: "%c%.2f" with the screen's currency symbol, for any symbol set.
TEST(BillboardText, MoneyIsWrittenAsPrintfWritesIt) {
  const CurrencyChars kept = g_CurrencyChars;
  for (int symbol : {0, int{'$'}, 0x80, 0xA3}) {
    g_CurrencyChars.screen = symbol;
    for (int64_t p = -2147483648LL; p <= 2147483647LL; p += p > -20000 && p < 20000 ? 1 : 104729)
      ASSERT_EQ(BBMoney(static_cast<int>(p)),
                brenlo::text::Format("%c%.2f", ScreenCurrencySymbol(), static_cast<int>(p) / 100.0))
          << p;
    EXPECT_EQ(BBMoney(2147483647), brenlo::text::Format("%c21474836.47", ScreenCurrencySymbol()));
  }
  g_CurrencyChars = kept;
}

// A set line is formatted by the paint that draws it.
TEST(BillboardReceipt, ThePaintFormatsTheLinesItDraws) {
  WindowsTestApp();
  CTransaction sale;
  OpenSale(sale, 3);
  const std::unique_ptr<CBB13_Wnd> hidden = ReceiptAreaOf(sale, false);   // not shown: no paint
  CBB13_Wnd& area = *hidden;
  ASSERT_EQ(area.Receipt().Lines().size(), 3u);
  for (const auto& line : area.Receipt().Lines()) EXPECT_TRUE(line.Stale());
  area.grab();
  for (const auto& line : area.Receipt().Lines()) EXPECT_FALSE(line.Stale());
  EXPECT_EQ(area.Receipt().Lines()[2].Text(2), "Item 3");
  CTransaction none;
  BB13CopyTransactionNow(none);
}

// A site whose products 4711 ("Pint of Mild") and 4712 (none) are the tests' own.
class BillboardReceiptSite : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    ASSERT_EQ(DBExec("DELETE FROM Products WHERE PLU IN (4711, 4712)"), 1);
    ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description) VALUES (4711, 'Pint of Mild')"), 1);
  }
  void TearDown() override {
    DBExec("DELETE FROM Products WHERE PLU IN (4711, 4712)");
    ShellDbTest::TearDown();
  }
  // An open sale of a line of each product, shown by the product's name.
  static void ProductSale(CTransaction& t, const std::vector<uint64_t>& products) {
    t.SetStarted(1);
    for (uint64_t plu : products) {
      item5_def it = ReceiptItem(t);
      it.FreeText = 0;
      it.PluID = plu;
      ASSERT_TRUE(t.AppendItem(it));
    }
  }
};

// A line shown by its product's name reads the name as it stands in the product's row when the line is
// formatted: a name changed in between is shown, by a line set again as by one set before the change
// and read after it, in both styles.
TEST_F(BillboardReceiptSite, AProductsNameIsReadAsItStandsWhenTheLineIsFormatted) {
  for (int style : {1, 2}) {
    ASSERT_EQ(DBExec("UPDATE Products SET Description='Pint of Mild' WHERE PLU=4711"), 1);
    CTransaction t;
    ProductSale(t, {4711, 4712});   // 4712: no such product
    CBB13Receipt r;
    r.Init(style, BBColours{});
    r.RefillLines(t);
    const int column = style == 1 ? 2 : 1;
    EXPECT_EQ(r.Lines()[0].Text(column), "Pint of Mild");
    EXPECT_EQ(r.Lines()[1].Text(column), "???");
    r.SetLine(t, 0);
    EXPECT_EQ(r.Lines()[0].Text(column), "Pint of Mild");
    ASSERT_EQ(DBExec("UPDATE Products SET Description='Pint of Stout' WHERE PLU=4711"), 1);
    r.SetLine(t, 0);
    EXPECT_EQ(r.Lines()[0].Text(column), "Pint of Stout") << "set again after the change";
    ASSERT_EQ(DBExec("UPDATE Products SET Description='Pint of Porter' WHERE PLU=4711"), 1);
    r.SetLine(t, 0);
    ASSERT_EQ(DBExec("UPDATE Products SET Description='Pint of Bitter & Twisted' WHERE PLU=4711"), 1);
    EXPECT_EQ(r.Lines()[0].Text(column), "Pint of Bitter && Twisted") << "set before the change, read after it";
    EXPECT_EQ(r.Lines()[0].Description(), "Pint of Bitter & Twisted");
    ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description) SELECT 4712, 'Half of Cider' WHERE NOT EXISTS "
                     "(SELECT 1 FROM Products WHERE PLU=4712)"),
              1);
    r.SetLine(t, 1);
    EXPECT_EQ(r.Lines()[1].Text(column), "Half of Cider") << "a product added";
    ASSERT_EQ(DBExec("DELETE FROM Products WHERE PLU=4712"), 1);
  }
}

// A paint that formats product lines reads their names as they stand when it begins.
TEST_F(BillboardReceiptSite, APaintShowsTheProductsNamesAsTheyStand) {
  WindowsTestApp();
  CTransaction sale;
  ProductSale(sale, {4711, 4711});
  const std::unique_ptr<CBB13_Wnd> area = ReceiptAreaOf(sale, false);
  area->grab();
  EXPECT_EQ(area->Receipt().Lines()[0].Text(2), "Pint of Mild");
  ASSERT_EQ(DBExec("UPDATE Products SET Description='Pint of Stout' WHERE PLU=4711"), 1);
  AreaCommand(*area, 10, 1);   // the second line set again
  EXPECT_TRUE(area->Receipt().Lines()[1].Stale());
  area->grab();
  EXPECT_FALSE(area->Receipt().Lines()[1].Stale());
  EXPECT_EQ(area->Receipt().Lines()[1].Text(2), "Pint of Stout");
  EXPECT_EQ(area->Receipt().Lines()[0].Text(2), "Pint of Mild") << "a line formatted before the change";
  AreaCommand(*area, 10, -1);
  area->grab();
  EXPECT_EQ(area->Receipt().Lines()[0].Text(2), "Pint of Stout");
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
