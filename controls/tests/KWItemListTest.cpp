/*
 * Drives an item list through its members and through touches, and checks the lines, scroll
 * position, selection, events and drawn pixels. Each test makes a list with Make or MakeTenLines
 * and fills it with Append, which relies on lines being added strictly in order. Rows count from
 * 1, with row 0 standing for the total row, while screen positions count from 0, so position p
 * shows row FirstVisible() + p + 1. The edition that picks the layout is shared by the process, so
 * the fixture sets it before and after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <memory>

#include "ControlTestSupport.h"
#include "controls/KWItemList/KWItemListCtrl.h"
#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"

using brenlo::controls::CKWItemListCtrl;
using controltest::Rgb;

namespace {

// True when some pixel of the rectangle differs from the colour of its top-left pixel.
bool HasInk(const QImage& image, const QRect& r) {
  const QRgb first = image.pixel(r.topLeft());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

class KWItemListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controltest::EnsureApplication();
    // Starts from the classic layout whatever value an earlier test or the stored settings would
    // give.
    brenlo::controls::SetItemListEdition(0);
  }
  void TearDown() override { brenlo::controls::SetItemListEdition(0); }

  // A list of w x h pixels, painted once (so that appended lines scroll).
  CKWItemListCtrl& Make(int w, int h) {
    // The list holds a pointer to events_, which is declared first and therefore outlives it.
    list_ = std::make_unique<CKWItemListCtrl>(nullptr, 4100, &events_);
    list_->resize(w, h);
    controltest::Grab(list_.get());
    return *list_;
  }
  // Classic layout, 400 x 312: ten lines of 24 pixels from y = 2, the bar from y = 242.
  CKWItemListCtrl& MakeTenLines() { return Make(400, 312); }
  void Append(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(list_->NItems() + 1);
      // The row after the last is the only new row SetItem accepts, so the number is taken from
      // the current count each time.
      list_->SetItem(short(list_->NItems() + 1), "1", ("Item " + n).c_str(), "", "1.00");
    }
  }
  void Show() { ASSERT_TRUE(controltest::ShowAndPaint(list_.get())); }
  void Touch(QPoint at) { controltest::Click(list_.get(), at); }
  void TouchButton(int button) {
    // A button that is not on screen has an empty rectangle, whose centre would be a meaningless
    // place to touch.
    ASSERT_FALSE(list_->ButtonRect(button).isEmpty()) << button;
    Touch(list_->ButtonRect(button).center());
  }
  QPoint LinePoint(int position) const { return list_->LineRect(position).center(); }

  controltest::EventRecorder events_;
  std::unique_ptr<CKWItemListCtrl> list_;
};

TEST_F(KWItemListTest, PagesThroughTwentyFiveLinesTenAtATime) {
  CKWItemListCtrl& list = MakeTenLines();
  EXPECT_EQ(list.VisibleLines(), 10);
  EXPECT_EQ(list.LineHeight(), 24);
  Append(10);
  EXPECT_EQ(list.FirstVisible(), 0);
  Append(1);   // the line that no longer fits scrolls into view as the last one
  EXPECT_EQ(list.FirstVisible(), 1);
  Append(14);
  EXPECT_EQ(list.NItems(), 25);
  // 25 items less 10 visible lines puts the last full screen at 15.
  EXPECT_EQ(list.FirstVisible(), 15);
  list.ScrollTo(0);
  EXPECT_EQ(list.FirstVisible(), 0);
  controltest::Grab(&list);

  // The button to touch and the first visible index expected after it. Button 2 pages on by ten
  // and stops at 20, where row 25 still shows; button 0 goes to the last full screen at 15; button
  // 3 pages back by ten and stops at 0, so 15 gives 5, then 0; button 5 goes to the top.
  struct Step {
    int button, first;
  } steps[] = {{2, 10}, {2, 20}, {2, 20}, {0, 15}, {3, 5}, {3, 0}, {3, 0}, {0, 15}, {5, 0}};
  for (const Step& s : steps) {
    TouchButton(s.button);
    EXPECT_EQ(list.FirstVisible(), s.first) << "button " << s.button;
    if (s.first == 20) {
      // Lines 21-25, then five blank lines (no line number, no text).
      const QImage image = controltest::Grab(&list);
      // With 20 as the first index, position 4 holds row 25 and position 5 the first blank line.
      const QRect line25 = list.LineRect(4), line26 = list.LineRect(5);
      EXPECT_TRUE(HasInk(image, QRect(24, line25.top(), 240, 24)));
      EXPECT_FALSE(HasInk(image, QRect(24, line26.top(), 240, 24)));
      EXPECT_EQ(list.Line(26)->lineNumber, 0);
    }
  }
  EXPECT_TRUE(events_.events.empty());   // buttons fire no RowClick
}

TEST_F(KWItemListTest, LinesAreWrittenInOrderWithoutGaps) {
  CKWItemListCtrl& list = MakeTenLines();
  Append(3);
  list.SetItem(5, "x", "skipped", "", "");   // NItems + 2: nothing
  EXPECT_EQ(list.NItems(), 3);
  EXPECT_EQ(list.Line(5)->texts[2], "");
  list.SetItem(-1, "x", "bad", "", "");      // a negative row changes nothing
  EXPECT_EQ(list.NItems(), 3);
  // Column 0 holds the line number and the four arguments fill columns 1 to 4, so the first null
  // keeps the "1" that Append wrote there.
  list.SetItem(2, nullptr, "Cola", nullptr, "2.10");   // null texts leave their columns
  const brenlo::controls::CItemLine* line = list.Line(2);
  EXPECT_EQ(line->texts[0], "2");
  EXPECT_EQ(line->texts[1], "1");
  EXPECT_EQ(line->texts[2], "Cola");
  EXPECT_EQ(line->texts[4], "2.10");
  EXPECT_EQ(line->lineNumber, 2);
  // Row 4 is the next free one after three items, so this call appends just as SetItem does.
  list.SetItem2(4, "2", "Wine", "", "8.00");
  EXPECT_EQ(list.NItems(), 4);
  EXPECT_EQ(list.Line(4)->texts[2], "Wine");

  // Cutting to two lines blanks lines 3 and 4; larger or negative counts are ignored.
  list.NItems(2);
  EXPECT_EQ(list.NItems(), 2);
  EXPECT_EQ(list.Line(3)->texts[2], "");
  EXPECT_EQ(list.Line(3)->lineNumber, 0);
  list.NItems(5);
  list.NItems(-1);
  EXPECT_EQ(list.NItems(), 2);

  list.SetItem(0, "Total", "9.00", nullptr, nullptr);
  list.Clear();
  EXPECT_EQ(list.NItems(), 0);
  // Clear drops the line array itself, unlike NItems(2) above, which leaves blanked lines that can
  // still be read.
  EXPECT_EQ(list.Line(1), nullptr);
  // A screen of blank lines, column 0 tinted, and an empty total row.
  const QImage image = controltest::Grab(&list);
  // The first and the last position on screen stand for the whole blank page.
  for (int position : {0, 9}) {
    const QRect r = list.LineRect(position);
    EXPECT_EQ(Rgb(image, 10, r.center().y()), Rgb(255, 255, 224));
    EXPECT_FALSE(HasInk(image, QRect(24, r.top(), 240, r.height())));
  }
  EXPECT_FALSE(HasInk(image, QRect(4, 280, 392, 28)));
}

TEST_F(KWItemListTest, TextPagesShowTheDescriptionFurtherOnUntilTheListPages) {
  CKWItemListCtrl& list = MakeTenLines();
  Append(15);
  // 15 items less 10 visible lines; row 15 is therefore at position 9, the line compared below.
  EXPECT_EQ(list.FirstVisible(), 5);
  // The text is long and has no repeated stretch, so a different part of it gives different
  // pixels.
  list.SetItem(15, "1", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!", "", "");
  const QRect description(66, list.LineRect(9).top(), 200, 24);
  const QImage page0 = controltest::Grab(&list);
  TouchButton(8);
  EXPECT_EQ(list.TextPage(), 2);
  const QImage page2 = controltest::Grab(&list);
  EXPECT_NE(page0.copy(description), page2.copy(description));
  TouchButton(7);
  EXPECT_EQ(list.TextPage(), 1);
  TouchButton(5);   // paging returns to the first page of text
  EXPECT_EQ(list.FirstVisible(), 0);
  EXPECT_EQ(list.TextPage(), 0);
  TouchButton(8);
  // Writing the total row also returns to the first page of text.
  list.SetItem(0, "Total", "9.99", nullptr, nullptr);
  EXPECT_EQ(list.TextPage(), 0);
}

TEST_F(KWItemListTest, SelectionByMembersAndByTouch) {
  CKWItemListCtrl& list = MakeTenLines();
  Append(8);
  EXPECT_FALSE(list.Select(2, 1));   // selection mode 0
  list.SelectMode(2);
  for (short row : {2, 4, 7}) EXPECT_TRUE(list.Select(row, 1));
  EXPECT_FALSE(list.Select(0, 1));
  EXPECT_FALSE(list.Select(11, 1));
  // GetSelected takes an ordinal, not a row: the second selected line is row 4. Past the last
  // selected line it gives 0.
  EXPECT_EQ(list.GetSelected(1), 2);
  EXPECT_EQ(list.GetSelected(2), 4);
  EXPECT_EQ(list.GetSelected(3), 7);
  EXPECT_EQ(list.GetSelected(4), 0);
  list.SelectMode(1);   // a new mode deselects every line
  EXPECT_EQ(list.GetSelected(1), 0);

  list.Select(5, 1);
  // Position 2 is row 3, as nothing is scrolled. The last number of the event is the state before
  // the touch: the first touch reports 0 and selects, the second reports 1 and deselects.
  Touch(LinePoint(2));
  Touch(LinePoint(2));
  EXPECT_EQ(events_.events, (std::vector<controltest::Event>{{"row", 4100, 3, 0}, {"row", 4100, 3, 1}}));
  EXPECT_EQ(list.GetSelected(1), 0);   // 3 selected (5 deselected), then 3 deselected
  Touch(LinePoint(2));
  EXPECT_EQ(list.GetSelected(1), 3);
  EXPECT_EQ(list.Line(5)->selected, 0);

  events_.events.clear();
  list.SelectMode(0);
  // In mode 0 a touch still reports the row but selects nothing.
  Touch(LinePoint(4));
  Touch(LinePoint(9));   // below the last item: no line
  EXPECT_EQ(events_.events, (std::vector<controltest::Event>{{"row", 4100, 5, 0}}));
  EXPECT_EQ(list.GetSelected(1), 0);
}

TEST_F(KWItemListTest, HoldKeepsTheScreenUntilRefresh) {
  CKWItemListCtrl& list = MakeTenLines();
  Show();
  // Paints are counted relative to this value, since showing the list has already caused some.
  const int painted = list.PaintCount();
  list.Hold(1);
  Append(3);
  list.repaint();   // even a paint the window system asks for draws nothing
  QApplication::processEvents();
  EXPECT_EQ(list.PaintCount(), painted);
  list.Hold(0);     // ending the hold alone does not repaint
  QApplication::processEvents();
  EXPECT_EQ(list.PaintCount(), painted);
  list.Hold(1);
  // Refresh ends the hold by itself and paints once, with the three lines appended meanwhile.
  list.Refresh();
  QApplication::processEvents();
  EXPECT_EQ(list.Hold(), 0);
  EXPECT_EQ(list.PaintCount(), painted + 1);
  EXPECT_TRUE(HasInk(controltest::Grab(&list), QRect(66, list.LineRect(2).top(), 100, 24)));
}

TEST_F(KWItemListTest, ChangingOneLineRepaintsOnlyItsRectangle) {
  CKWItemListCtrl& list = MakeTenLines();
  Append(12);
  Show();
  controltest::PaintSpy spy;
  list.installEventFilter(&spy);
  // Twelve items in ten lines make the first index 2, so row 5 (index 4) is at position 2. The -1
  // leaves the background as it is.
  list.SetColours(5, 0x0000FF, -1);   // on screen at position 2
  QApplication::processEvents();
  ASSERT_EQ(spy.regions.size(), 1u);
  EXPECT_EQ(spy.regions[0], QRegion(list.LineRect(2)));
  spy.regions.clear();
  list.SetItem(0, "Total", "12.00", nullptr, nullptr);
  QApplication::processEvents();
  ASSERT_EQ(spy.regions.size(), 1u);
  // Only the strip of the total row at the foot of the 312-pixel list is repainted, not the item
  // lines.
  EXPECT_EQ(spy.regions[0].boundingRect(), QRect(2, 278, 396, 32));
  spy.regions.clear();
  Append(1);   // scrolls: a full repaint
  QApplication::processEvents();
  ASSERT_EQ(spy.regions.size(), 1u);
  EXPECT_EQ(spy.regions[0], QRegion(list.rect()));
  list.removeEventFilter(&spy);
}

TEST_F(KWItemListTest, ColumnParametersReachTheLinesThatExist) {
  CKWItemListCtrl& list = Make(400, 312);
  // The colours a new list reports for its columns, with red in the low byte: 0xE0FFFF is
  // 255,255,224.
  const int32_t defaults[5] = {0xE0FFFF, 0xFFFFFF, 0xFFFFFF, 0xFFE0E0, 0xFFFFFF};
  const int32_t blue[5] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
  // A list whose line array is still empty: no line takes the colours.
  auto fresh = std::make_unique<CKWItemListCtrl>(nullptr, 1, nullptr);
  fresh->SetColParams(nullptr, blue, nullptr);
  fresh->SetItem(1, "a", "b", "c", "d");
  // SetColParams colours lines that exist at the time of the call. This line came later and has
  // the default white.
  EXPECT_EQ(fresh->Line(1)->background[2], 0xFFFFFFu);

  Append(2);
  const float widths[5] = {10, 20, 30, 20, 20};
  const int32_t orients[5] = {0, 1, 2, 0x10002, -1};
  list.SetColParams(widths, blue, orients);
  EXPECT_EQ(list.Line(1)->background[3], 0xFF0000u);
  EXPECT_EQ(list.Line(10)->background[0], 0xFF0000u);   // blank lines of the array too
  Append(9);
  // The array held ten lines when the colours were set; row 11 made it grow, and the new line has
  // the default.
  EXPECT_EQ(list.Line(11)->background[1], 0xFFFFFFu);   // grown afterwards: the template's
  float w[5];
  int32_t c[5], o[5];
  list.GetColParams(w, c, o);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w[i], widths[i]);
    // GetColParams returns the widths just set but still the default colours, because SetColParams
    // wrote its colours into the lines only.
    EXPECT_EQ(c[i], defaults[i]);
  }
  // 0x10002 loses its upper half and comes back as 2.
  EXPECT_EQ(o[3], 2);
  EXPECT_EQ(o[4], -1);   // the low 16 bits, sign-extended
  // Each array may be null in both calls; the test only requires that they return.
  list.GetColParams(nullptr, nullptr, nullptr);
  list.SetColParams(nullptr, nullptr, nullptr);
}

TEST_F(KWItemListTest, FontsOfLinesAndTotalRow) {
  CKWItemListCtrl& list = MakeTenLines();
  EXPECT_EQ(list.LineFont(2).family().toStdString(), "Tahoma");
  EXPECT_DOUBLE_EQ(list.LineFont(0).pointSizeF(), 8.0);
  // The first argument picks the item lines (1) or the total row (0), the second the column. A
  // height of 0 keeps the 16 points, while the style letters replace the former ones: after "I"
  // neither bold nor underline is left.
  list.SetFont(1, 2, "", 0, "BU");
  list.SetFont(1, 2, "", 0, "I");
  QFont font = list.LineFont(2);
  EXPECT_TRUE(font.italic());
  EXPECT_FALSE(font.bold());
  EXPECT_FALSE(font.underline());
  EXPECT_EQ(font.family().toStdString(), "Tahoma");
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 16.0);
  // The height is in whole points here, so 12.5 stays 12.5. The item lines keep their own font for
  // the same column.
  list.SetFont(0, 1, "Arial", 12.5, "");
  EXPECT_EQ(list.TotalFont(1).family().toStdString(), "Arial");
  EXPECT_DOUBLE_EQ(list.TotalFont(1).pointSizeF(), 12.5);
  EXPECT_DOUBLE_EQ(list.LineFont(1).pointSizeF(), 10.0);
  list.SetFont(1, 5, "Arial", 20, "B");   // no such column
  EXPECT_FALSE(list.LineFont(4).bold());
}

TEST_F(KWItemListTest, VoidLineIsStruckOutInColumnsOneToFour) {
  CKWItemListCtrl& list = MakeTenLines();
  list.SetItem(1, "MMMM", "MMMMMMMM", "MMMM", "MMMM");
  const QImage before = controltest::Grab(&list);
  list.Void(1, 1);
  EXPECT_EQ(list.Void(1), 1);
  EXPECT_EQ(list.Void(2), 0);
  const QImage after = controltest::Grab(&list);
  const QRect r = list.LineRect(0);
  // Six edges bound five columns: column i runs from edges[i] up to, but not including, edges[i +
  // 1].
  const int edges[6] = {2, 21, 64, 271, 314, 398};
  for (int column = 0; column < 5; ++column) {
    const QRect cell(edges[column], r.top(), edges[column + 1] - edges[column], r.height());
    // The two images differ only by the strike-out, so a cell has changed exactly when the line
    // crosses it. Column 0 with the line number must stay as it was.
    EXPECT_EQ(before.copy(cell) != after.copy(cell), column > 0) << "column " << column;
  }
  list.Void(5, 1);   // past the items: nothing
  EXPECT_EQ(list.Void(5), 0);
}

TEST_F(KWItemListTest, ClassicColours) {
  CKWItemListCtrl& list = MakeTenLines();
  Append(3);
  list.SelectMode(1);
  list.Select(2, 1);
  const QImage image = controltest::Grab(&list);
  // Sample heights 20 pixels down in the 24-pixel lines of rows 1 and 2; row 2 is the selected
  // one.
  const int y1 = list.LineRect(0).top() + 20, y2 = list.LineRect(1).top() + 20;
  EXPECT_EQ(Rgb(image, 18, y1), Rgb(255, 255, 224));   // column 0
  EXPECT_EQ(Rgb(image, 276, y1), Rgb(224, 224, 255));  // column 3
  EXPECT_EQ(Rgb(image, 60, y1), Rgb(255, 255, 255));
  // The selection colour covers columns 1, 2 and 4, sampled at x = 60, 260 and 320. Columns 0 and
  // 3 keep their tints even in a selected line.
  for (int x : {60, 260, 320}) EXPECT_EQ(Rgb(image, x, y2), Rgb(160, 160, 200)) << x;
  EXPECT_EQ(Rgb(image, 18, y2), Rgb(255, 255, 224));
  EXPECT_EQ(Rgb(image, 276, y2), Rgb(224, 224, 255));
  EXPECT_EQ(Rgb(image, 10, 259), Rgb(224, 224, 224));  // button bar
  KWTRect area{};
  // The result is false although the rectangle is filled in. The area ends at 2 + 10 x 24 = 242,
  // where the button bar begins.
  EXPECT_FALSE(list.GetItemArea(&area));
  EXPECT_EQ(area.bottom, 242);
  EXPECT_EQ(area.right, 400);
  // Line colours: columns 1, 2 and 4; -1 keeps a colour.
  list.SetColours(1, 0x0000FF, 0x00FF00);
  list.SetColours(1, -1, -1);
  EXPECT_EQ(list.Line(1)->textColour[2], 0x0000FFu);
  EXPECT_EQ(list.Line(1)->background[4], 0x00FF00u);
  EXPECT_EQ(list.Line(1)->background[3], 0xFFE0E0u);
  EXPECT_EQ(Rgb(controltest::Grab(&list), 320, y1 - 18), Rgb(0, 255, 0));
}

TEST_F(KWItemListTest, LayoutOf2019HasPagingPicturesOnlyWhileLinesLieBeyondTheScreen) {
  brenlo::controls::SetItemListEdition(2019);
  CKWItemListCtrl& list = Make(400, 278);
  ASSERT_TRUE(list.Layout2019());
  EXPECT_EQ(list.VisibleLines(), 10);
  Append(25);
  QImage image = controltest::Grab(&list);
  // Appending leaves the list on its last screen, so lines lie above it but none below: only the
  // picture for paging up has a zone.
  EXPECT_FALSE(list.ButtonRect(3).isEmpty());
  EXPECT_TRUE(list.ButtonRect(2).isEmpty());
  EXPECT_EQ(Rgb(image, 276, list.LineRect(0).top() + 20), Rgb(255, 255, 255));   // column 3 white
  // Kept from before the scroll, because at the top of the list the zone is empty and has no
  // usable centre.
  const QPoint up = list.ButtonRect(3).center();
  EXPECT_EQ(Rgb(image, up.x(), up.y()), Rgb(64, 64, 64));   // the built-in arrow
  list.ScrollTo(0);
  image = controltest::Grab(&list);
  EXPECT_TRUE(list.ButtonRect(3).isEmpty());
  EXPECT_EQ(Rgb(image, up.x(), up.y()), Rgb(255, 255, 255));
  // A picture file of our own is stretched over its zone.
  brenlo::paths::TempRoot root;
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(root.Path("down.png"))));
  EXPECT_FALSE(list.SetParams(2, root.Path("down.png")));
  image = controltest::Grab(&list);
  const QPoint down = list.ButtonRect(2).center();
  EXPECT_EQ(Rgb(image, down.x(), down.y()), Rgb(255, 0, 0));
  // Touching the pictures pages down and up; the touch margin widens them.
  Touch(down);
  EXPECT_EQ(list.FirstVisible(), 10);
  controltest::Grab(&list);
  // Four pixels left of the picture, outside its rectangle, must still count as a touch on it.
  Touch(QPoint(list.ButtonRect(3).left() - 4, list.ButtonRect(3).top() + 3));
  EXPECT_EQ(list.FirstVisible(), 0);
  // Zones move with SetParam2; parameters 0 and 10 are taken, others not.
  EXPECT_FALSE(list.SetParam2(23, 500, -1));
  controltest::Grab(&list);
  // The zone's left edge is given in thousandths of the inner width: 500 of 396 pixels is 198,
  // plus the border of 2 gives 200.
  EXPECT_EQ(list.ButtonRect(2).left(), 2 + 396 * 500 / 1000);
  EXPECT_TRUE(list.SetParam(0, 7));
  EXPECT_TRUE(list.SetParam(10, 0));
  EXPECT_FALSE(list.SetParam(3, 1));
}

TEST_F(KWItemListTest, EditionComesFromThePlatformValuesOnce) {
  brenlo::paths::TempRoot root;
  // -1 forgets the edition, so that the next ItemListEdition call reads the stored value again.
  brenlo::controls::SetItemListEdition(-1);
  EXPECT_EQ(brenlo::controls::ItemListEdition(), 0);   // no value: the classic layout
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Edition", "2019"));
  EXPECT_EQ(brenlo::controls::ItemListEdition(), 0);   // read once per process
  brenlo::controls::SetItemListEdition(-1);
  EXPECT_EQ(brenlo::controls::ItemListEdition(), 2019);
  EXPECT_TRUE(Make(300, 200).Layout2019());
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Edition", "2005 SP2"));
  brenlo::controls::SetItemListEdition(-1);
  // The number at the start of the text counts and the rest is ignored: "2005 SP2" gives 2005,
  // which keeps the classic layout.
  EXPECT_EQ(brenlo::controls::ItemListEdition(), 2005);
  EXPECT_FALSE(Make(300, 200).Layout2019());
}

TEST_F(KWItemListTest, AreaLowerThanOneLineHoldsNoLine) {
  // The classic list of 312 pixels has its bar at 242, which leaves 70 below the lines. With the
  // same 70 taken from 80 pixels and 2 for the border, 8 remain, less than one line of 24.
  CKWItemListCtrl& list = Make(300, 80);
  EXPECT_EQ(list.VisibleLines(), 0);
  list.SetItem(1, "1", "Beer", "", "3.50");
  // A negative position on a list without visible lines must be harmless, as must the paint and
  // the touch that follow.
  list.ScrollTo(-1);
  controltest::Grab(&list);
  Touch(QPoint(100, 4));
  EXPECT_TRUE(events_.events.empty());
  // The item is stored even though it cannot be shown.
  EXPECT_EQ(list.NItems(), 1);
}

}  // namespace
