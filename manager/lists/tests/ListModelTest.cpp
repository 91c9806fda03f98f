// The key-list model: the three text forms, font specifiers, and the regrouping of a list onto another
// grid within its limits of 100 pages and 1000 buttons.
#include "manager/lists/ListModel.h"

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Pins the key-list model without a window or a database. The text tests compare the stored form
// with bars, the display form with \r and the text-box form with \r\n, then the font specifiers.
// The regrouping tests fill a list with traceable values, call CheckListSizeLimits with a new grid
// and look where each button landed, or that a refusal left the counts alone. The last test trims
// oversized buttons to the grid.
TEST(ListTextForms, StoredDisplayAndTextBoxForms) {
  const struct {
    const char *stored, *display;
  } fromStored[] = {{"Diet|Cola", "Diet\rCola"}, {"Cola||", "Cola\r"}, {"|", ""}, {"", ""}, {"A|B|", "A\rB"}};
  for (const auto& c : fromStored) EXPECT_EQ(TextFromStored(c.stored), c.display) << c.stored;
  const struct {
    const char *display, *stored;
  } toStored[] = {{"Diet\rCola", "Diet|Cola"}, {"", "||"}, {"\r", "||"}, {"Cola\r\r", "Cola||"}};
  for (const auto& c : toStored) EXPECT_EQ(TextToStored(c.display), c.stored) << c.display;
  EXPECT_EQ(TextToCrLf("Diet\rCola\r"), "Diet\r\nCola\r\n");
  // The way back drops the final line end, which TextToCrLf above keeps, so the two are not exact
  // inverses.
  EXPECT_EQ(TextFromCrLf("Diet\r\nCola\r\n"), "Diet\rCola");
  EXPECT_EQ(TextFromStored(TextToStored("Diet\rCola")), "Diet\rCola");
  // Padding fills up to three lines, that is two \r; longer text is left alone.
  EXPECT_EQ(PadTextLines("Cola"), "Cola\r\r");
  EXPECT_EQ(PadTextLines("Diet\rCola"), "Diet\rCola\r");
  EXPECT_EQ(PadTextLines("a\rb\rc\rd"), "a\rb\rc\rd") << "four lines stay four";
}

TEST(ListTextForms, FontSpecifiersBothWays) {
  const struct {
    const char* spec;
    float size;
    bool bold;
  } cases[] = {{"12B", 12, true}, {"10.5N", 10.5f, false}, {"", 0, false}, {"B", 0, true}, {"11", 11, false},
               {"8.5.5B", 8.5f, true}, {"14 b", 14, false}};
  for (const auto& c : cases) {
    // Both outputs start at values no case expects, so a parser that left one unset would fail,
    // even for an empty specifier.
    float size = -1;
    bool bold = !c.bold;
    ParseFontSpecifier(c.spec, size, bold);
    EXPECT_FLOAT_EQ(size, c.size) << c.spec;
    EXPECT_EQ(bold, c.bold) << c.spec;
  }
  EXPECT_EQ(MakeFontSpecifier(11, false), "11N");
  EXPECT_EQ(MakeFontSpecifier(10.5f, true), "10.5B");
  EXPECT_EQ(MakeFontSpecifier(0, false), "0N");
}

class ListSizeLimits : public ManagerTest {
 protected:
  // A list whose buttons carry their page and number as the action value (page x 1000 + n).
  ListModel Numbered(int pages, int rows, int cols) {
    ListModel m;
    m.Create(pages, rows, cols);
    for (int p = 1; p <= pages; ++p) {
      // Page p gets foreground p and background p + 10, so a button's look tells which old page it
      // came from. Pages and buttons both count from 1.
      m.Pages[static_cast<size_t>(p)] = PageLook{p, p + 10, 1};
      for (int n = 1; n <= rows * cols; ++n) m.Item(p, n).FuncValue = p * 1000 + n;
    }
    return m;
  }
};

TEST_F(ListSizeLimits, FewerButtonsAPageSplitsEachPageInOrder) {
  ListModel m = Numbered(3, 5, 6);
  m.Item(1, 5).Hidden = true;
  // Each old page of 30 buttons needs two new pages of 20, so three become six and old page 2
  // starts at new page 3. Parts of different old pages are never merged.
  ASSERT_TRUE(m.CheckListSizeLimits(5, 4));
  EXPECT_EQ(m.NPages, 6);
  EXPECT_EQ(m.Item(1, 20).FuncValue, 1020);
  EXPECT_EQ(m.Item(2, 1).FuncValue, 1021);
  EXPECT_EQ(m.Item(2, 10).FuncValue, 1030);
  EXPECT_EQ(m.Item(2, 11).FuncValue, 0) << "the rest of the second part is empty";
  EXPECT_EQ(m.Item(2, 11).Background, 11) << "in the look of its old page";
  EXPECT_EQ(m.Item(3, 1).FuncValue, 2001);
  EXPECT_EQ(m.Item(6, 10).FuncValue, 3030);
  EXPECT_EQ(m.Pages[4].Foreground, 2);
  EXPECT_FALSE(m.Item(1, 5).Hidden) << "every Hidden flag is cleared";
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ListSizeLimits, MoreButtonsAPageKeepsThePages) {
  ListModel m = Numbered(2, 5, 4);
  ASSERT_TRUE(m.CheckListSizeLimits(5, 6));
  EXPECT_EQ(m.NPages, 2);
  // Buttons keep their number, not their place: 20 was row 5, column 4 and is now row 4, column 2.
  EXPECT_EQ(m.Item(2, 20).FuncValue, 2020);
  EXPECT_EQ(m.Item(2, 21).FuncValue, 0);
  EXPECT_EQ(m.Item(2, 30).Foreground, 2);
}

TEST_F(ListSizeLimits, RefusedBeyondTheLimitsExactlyAtThemAllowed) {
  // The first case breaks both limits, with 120 pages and 1800 buttons, and expects the page box,
  // so pages are checked first. The third keeps 10 pages but needs 1010 buttons. A null box means
  // the boxes are not compared.
  const struct {
    int pages, rows, cols, newRows, newCols;
    bool allowed;
    const char* box;
  } cases[] = {
      {60, 5, 6, 5, 3, false, "This would produce a list with more than\r\n100 pages. Operation not allowed"},
      {50, 2, 5, 1, 5, true, nullptr},   // exactly 100 pages (500 buttons)
      {10, 6, 10, 1, 101, false, "This would produce a list with more than\r\n1000 buttons. Operation not allowed"},
      {10, 6, 10, 10, 10, true, nullptr},   // exactly 1000 buttons
      {3, 5, 6, 0, 6, false, nullptr},      // a grid without rows holds nothing
  };
  for (const auto& c : cases) {
    prompter.boxes.clear();
    ListModel m = Numbered(c.pages, c.rows, c.cols);
    const ListModel before = m;
    EXPECT_EQ(m.CheckListSizeLimits(c.newRows, c.newCols), c.allowed) << c.pages << " " << c.newRows << "x" << c.newCols;
    if (c.box) {
      EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.box});
      EXPECT_EQ(prompter.styles.back(), MB_OK | MB_ICONEXCLAMATION);
    }
    if (!c.allowed) {
      EXPECT_EQ(m.NPages, before.NPages);
      EXPECT_EQ(m.Items.size(), before.Items.size()) << "a refusal changes nothing";
    }
  }
}

TEST(ListBigButtons, ClampedToTheGridAfterAFormatChange) {
  ListModel m;
  m.Create(1, 5, 4);
  // Buttons are numbered along the rows, so on four columns number 6 is row 2, column 2. In the
  // last column only a width of 1 fits, in the last row only a height of 1; height 3 from row 2
  // ends in row 4 and stays.
  m.Item(1, 4).mx = 3;        // column 4
  m.Item(1, 17).my = 2;       // row 5
  m.Item(1, 6).my = 3;        // row 2, column 2, mx 0
  m.ClampBigButtons();
  EXPECT_EQ(m.Item(1, 4).mx, 1);
  EXPECT_EQ(m.Item(1, 17).my, 1);
  EXPECT_EQ(m.Item(1, 6).mx, 1) << "a tall button gets a width";
  EXPECT_EQ(m.Item(1, 6).my, 3);
}

}  // namespace
}  // namespace brenlo::manager::test
