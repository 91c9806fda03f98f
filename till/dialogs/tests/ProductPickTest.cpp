/*
 * Tests the product list that goes with a text entry: how a row is written, where the list starts
 * for a typed text, how it pages, and which PLU a touch returns. OnEntry is the callback the text
 * entry would call, so some tests call it directly with the stage and the text, while the last
 * ones run the whole of ProductPick from queued events. The products of SetUp are listed by
 * description, and the one of type 5 never shows.
 */
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/dialogs/ProductPick.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/screen/KWTouch.h"

namespace {

class ProductPickTest : public dialogstest::DialogDbTest {
 protected:
  void SetUp() override {
    dialogstest::DialogDbTest::SetUp();
    // Five rows a page; eight listed products (types 0, 20, 43) and one of another type.
    const char* rows[][3] = {{"1234", "Cola", "0"},        {"20", "Beer", "0"},     {"21", "Cider", "20"},
                             {"22", "Coffee", "43"},      {"23", "Crisps", "0"},   {"24", "Dips", "0"},
                             {"25", "Egg", "0"},           {"26", "Fanta", "0"},    {"27", "Chips", "5"},
                             {"28", "O'Hara's Stout", "0"}};
    // The apostrophe in the stout's name is doubled for the INSERT only; the stored description
    // has a single one. The comparison goes through std::string because comparing the pointers
    // would not compare the texts.
    for (auto& r : rows)
      ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, ProdType) VALUES (%s, '%s', %s)",
                                            r[0], std::string(r[1]) == "O'Hara's Stout" ? "O''Hara''s Stout" : r[1],
                                            r[2]).c_str()),
                1);
  }
  // All five cells are read, so a short page gives empty strings for the rows it leaves blank.
  std::vector<std::string> RowTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i) out.push_back(fake().Text("PRODPICK.K", i));
    return out;
  }
};

TEST_F(ProductPickTest, RowTextByPluLength) {
  struct Case {
    const char* setting;
    const char* row;
  };
  // The setting is the number of digits: 6 pads 1234 to 001234, -1 shows it unpadded and 0 leaves
  // the PLU out. Without a setting it is padded to 14 digits.
  const Case cases[] = {{"PRODSELPLULEN=6\r\n", "  001234 Cola"},
                        {"PRODSELPLULEN=-1\r\n", "  1234 Cola"},
                        {"PRODSELPLULEN=0\r\n", "  Cola"},
                        {"", "  00000000001234 Cola"}};
  for (const Case& c : cases) {
    Settings(c.setting);
    CProductPick pick;
    pick.Fill(pick.FromText("Cola"));
    EXPECT_EQ(fake().Text("PRODPICK.K", 0), c.row) << c.setting;
  }
}

TEST_F(ProductPickTest, TypedTextListsFromThereAndPagesDownAndUp) {
  Settings("PRODSELPLULEN=0\r\n");
  CProductPick pick;
  pick.OnEntry(2, "CO");
  // The list starts at the first description not before "CO", whatever its case. It does not stop
  // at the match, so Crisps, Dips and Egg follow.
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"  Coffee", "  Cola", "  Crisps", "  Dips", "  Egg"}));
  fake().Touch("PRODPICK.SCROLL", 1);
  fake().Touch("PRODPICK.SCROLL", 0);
  fake().Touch("PRODPICK.SCROLL", 0);
  // Drive the touches through the entry's callback as AlphaInput would.
  std::vector<std::vector<std::string>> pages;
  for (int i = 0; i < 3; ++i) {
    // The call is made for its effect on the touch state: OnEntry gets no event as an argument and
    // has to find the touch there.
    InputEvent e = WaitInputEvent();
    (void)e;
    EXPECT_EQ(pick.OnEntry(1, "CO"), 1);
    pages.push_back(RowTexts());
  }
  // Down moves by five rows, from Coffee to Fanta, and shows what is left. Up goes back to Coffee,
  // and a further step up has only Beer and Cider before it, so it stops at the first product and
  // does not show a short page.
  EXPECT_EQ(pages[0], (std::vector<std::string>{"  Fanta", "  O'Hara's Stout", "", "", ""}));
  EXPECT_EQ(pages[1], (std::vector<std::string>{"  Coffee", "  Cola", "  Crisps", "  Dips", "  Egg"}));
  EXPECT_EQ(pages[2], (std::vector<std::string>{"  Beer", "  Cider", "  Coffee", "  Cola", "  Crisps"}));
  EXPECT_EQ(dialogstest::TakeBeeps(), (std::vector<int>{100, 100, 100}));
}

TEST_F(ProductPickTest, AQuoteInTheTypedTextIsAQuote) {
  Settings("PRODSELPLULEN=0\r\n");
  CProductPick pick;
  // The apostrophe must reach the query as a character of the text; taken as the end of a literal
  // it would break the statement.
  pick.OnEntry(2, "O'H");
  EXPECT_EQ(RowTexts().front(), "  O'Hara's Stout");
}

TEST_F(ProductPickTest, PickByTouchAndEscape) {
  // A pause with nothing typed lists from the first product: Beer, Cider, Coffee, Cola, Crisps.
  PostInputEvent(kCodeTimeout, 0, 0, 0);
  // Cell 4 is the fifth row, Crisps, whose PLU is 23.
  fake().Touch("PRODPICK.K", 4);
  EXPECT_EQ(ProductPick(), 23u);
  EXPECT_FALSE(fake().Visible("PRODPICK"));
  EXPECT_EQ(fake().Panel("PRODPICK")->placed.left, 205);
  EXPECT_EQ(fake().Panel("PRODPICK")->placed.bottom, 360);
  fake().Touch("PRODPICK.K", 0);   // empty list: the entry goes on
  fake().Key(27);
  // Escape without a choice returns 0, so 0 cannot stand for a product.
  EXPECT_EQ(ProductPick(), 0u);
}

TEST(ProductNameTest, ExpandProductName) {
  std::string out;
  // The last argument 1 puts the whole text in capitals, the words around the name included; with
  // 0 the text stays as written. The placeholder is found with a capital or a small n.
  EXPECT_EQ(ExpandProductName(out, "${N} Paid In/Out", 1), "PEXON POS PAID IN/OUT");
  std::string text = "Welcome to ${n}";
  EXPECT_EQ(ExpandProductNameInPlace(text, 0), "Welcome to Pexon POS");
}

}  // namespace
