/*
 * Products are sold through the same key command path as a touch, and the tests then check the
 * rows that reach the fake screen's ITEMLIST1. Where only the wording or colour of one line
 * matters, a separate CItemDisplay is given the current transaction and asked to format or redraw
 * it. The transaction, the promotion table, the settings and the text cache are shared state, so
 * they are arranged before the display reads them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "till/base/ConfigCache.h"
#include "till/base/TextCache.h"
#include "till/screen/InputEvent.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

using ItemDisplayTest = SaleTest;

// Red sits in the lowest byte: Rgb(255, 0, 0) is 0x0000FF and Rgb(247, 254, 150) is 0x96FEF7.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The product number travels in the event, not in its code, whose index stays 0. Nothing is
// asserted here, so a sale that fails shows only in the caller's expectations.
void ProductKey(long long plu) {
  InputEvent e;
  e.code = EventCode(kClassProduct, 0);
  EventSetNumber(e, plu);
  SaleKeyCommand(e);
}

// Row 0 is the total and item n of the sale is row n + 1, so two sales at 2.50 fill rows 1 and 2
// and put 5.00 in row 0. The list's count leaves the total row out.
TEST_F(ItemDisplayTest, SalesAppearAsLinesWithTheTotalRow) {
  ProductKey(1234);
  ProductKey(1234);
  const auto first = fake().ListRow("ITEMLIST1", 1);
  EXPECT_EQ(first.text[1], "Product 1234");
  EXPECT_EQ(first.text[2], " 1 ");
  EXPECT_EQ(first.text[3], "   2.50");
  EXPECT_EQ(fake().ListRow("ITEMLIST1", 2).text[3], "   2.50");
  EXPECT_EQ(fake().ListRow("ITEMLIST1", 0).text[0], "TOTAL");
  EXPECT_EQ(fake().ListRow("ITEMLIST1", 0).text[1], "   5.00");
  EXPECT_EQ(fake().ItemList("ITEMLIST1").count, 2);
  // Drawn lines lose their changed mark: the next refresh writes only the new line and the total.
  const int writes = fake().ItemList("ITEMLIST1").writes;
  // Redrawing the two older lines as well would make four writes instead of two.
  ProductKey(1234);
  EXPECT_EQ(fake().ItemList("ITEMLIST1").writes, writes + 2);
}

// One sold line serves as the template. Each case changes a fresh copy and puts it back at index
// 0, where FormatLine reads it, so flags from one case never reach the next.
TEST_F(ItemDisplayTest, LineFormatsAndColoursByKind) {
  ProductKey(1234);
  CTransaction& t = Tran();
  item5_def base = *t.GetItem(0);
  struct Case {
    const char* name;
    void (*change)(item5_def&);
    const char* markers;
    const char* text;
    int32_t textColour, backColour;
    bool isVoid;
  };
  const Case cases[] = {
      {"plain", [](item5_def&) {}, "   ", "Product 1234", 0, Rgb(255, 255, 255), false},
      {"void", [](item5_def& it) { it.LineFlags |= itemflags::kVoid; }, " V ", "Product 1234", 0,
       Rgb(255, 255, 255), true},
      {"condiment", [](item5_def& it) { it.LineFlags |= itemflags::kCondiment; }, "   ", " Product 1234",
       Rgb(153, 153, 153), Rgb(255, 255, 255), false},
      {"seat", [](item5_def& it) { it.Seat = 2; }, "   ", "Product 1234", 0, Rgb(247, 254, 150), false},
      {"VAT and analysis shifted",
       [](item5_def& it) {
         it.VoidFlags |= salebits::kKindVatShifted;
         it.PluFlags |= itemflags::kPrintCatReplaced;
       },
       "   vA", "Product 1234", 0, Rgb(255, 255, 255), false},
      {"printed to the kitchen", [](item5_def& it) { it.DspDone |= 2; }, "P  ", "Product 1234", 0,
       Rgb(255, 255, 255), false},
      {"split share",
       [](item5_def& it) {
         // The share reads numerator over denominator: SplitByN 2 and SplitByD 3 give "2/3*".
         it.SplitByD = 3;
         it.SplitByN = 2;
       },
       "2/3*    ", "Product 1234", 0, Rgb(255, 255, 255), false},
      {"promotion line", [](item5_def& it) { it.Promotion = 7; }, "   ", "Happy hour", 0, Rgb(255, 255, 255),
       false},
      {"line of a promotion not loaded", [](item5_def& it) { it.Promotion = 8; }, "   ", "Product 1234", 0,
       Rgb(255, 255, 255), false},
  };
  // Promotion 7 is loaded; 8 is not (its line keeps the product's text).
  PromoTable[7] = PromoEntry{};
  PromoTable[7].present = 1;
  std::strcpy(PromoTable[7].rec.Description, "Happy hour");
  PromoTable[8] = PromoEntry{};
  CItemDisplay display("ITEMLIST1");
  display.SetTransaction(&t);
  for (const Case& c : cases) {
    item5_def it = base;
    c.change(it);
    *t.GetItem(0) = it;
    const ItemDisplayLine line = display.FormatLine(t, 0);
    EXPECT_EQ(line.markers, c.markers) << c.name;
    EXPECT_EQ(line.text, c.text) << c.name;
    EXPECT_EQ(line.textColour, c.textColour) << c.name;
    EXPECT_EQ(line.backColour, c.backColour) << c.name;
    EXPECT_EQ(line.isVoid, c.isVoid) << c.name;
  }
  // The table outlives the test, so slot 7 is emptied again.
  PromoTable[7] = PromoEntry{};
}

// The flag is set directly on a line already sold, so RefreshAll is called to draw it again.
// Without the setting, the table above expects a void line in colour 0.
TEST_F(ItemDisplayTest, VoidLinesInRedWithTheSetting) {
  Settings("VOIDINRED=1\r\n");
  ProductKey(1234);
  Tran().GetItem(0)->LineFlags |= itemflags::kVoid;
  CItemDisplay display("ITEMLIST1");
  display.SetTransaction(&Tran());
  display.RefreshAll();
  EXPECT_EQ(fake().ListRow("ITEMLIST1", 1).fore, Rgb(255, 0, 0));
  EXPECT_TRUE(fake().ListRow("ITEMLIST1", 1).isVoid);
}

}  // namespace

namespace {

// The list's arrows and total lines come from the configured texts, the arrows' extension from the
// setting; a total line's missing value is -1.
TEST_F(ItemDisplayTest, TheListParametersComeFromTheConfiguredTexts) {
  for (const char* row : {"('GUI_RW_ARROW_UP', '', 'Up')", "('GUI_RW_ARROW_DOWN', '', 'Down')",
                          "('GUI_RW_TOTLINE_1', '', '3,4')", "('GUI_RW_TOTLINE_3', '', ',7')"})
    Exec((std::string("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ") + row).c_str());
  Settings("GUI_RW_ARROW_EXTEND=2\r\n");
  // Texts cached earlier would hide the rows just inserted, so the cache is emptied before the
  // display is built.
  ResetTextCache();
  CItemDisplay display("ITEMLIST1");
  display.SetTransaction(&Tran());
  ProductKey(1234);
  display.RefreshAll();
  const auto params = fake().ItemList("ITEMLIST1").params;
  EXPECT_EQ(params.at(1), "Up");
  EXPECT_EQ(params.at(2), "Down");
  EXPECT_EQ(params.at(10), "2");
  EXPECT_EQ(params.at(20), "3,4");
  EXPECT_EQ(params.count(21), 0u);
  EXPECT_EQ(params.at(22), "-1,7");
  ResetTextCache();
  struct Case {
    const char* text;
    int first, second;
  } cases[] = {{"3,4", 3, 4}, {",7", -1, 7}, {"5", 5, -1}, {" 5 , 6 ", 5, 6}, {"", -1, -1}};
  // Both outputs start at 0, a value no case expects, so a result that was not written fails the
  // check. Blanks around a number are ignored, and an empty text gives -1 twice.
  for (const Case& c : cases) {
    int first = 0, second = 0;
    TotalLineValues(c.text, &first, &second);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

}  // namespace
