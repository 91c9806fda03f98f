/*
 * Drives a grid control through its members and through synthetic mouse input, then checks the
 * cell data, the events it reports and the pixels it draws. Each test makes its own grid with Make
 * and sets dimensions before it touches cells. Rows and columns count from 1, and colours hold red
 * in the low byte. Results are read back through At, from the shared recorder or from a grabbed
 * image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "ControlTestSupport.h"
#include "controls/KWGrid/KWGridCtrl.h"

using brenlo::controls::CKWGridCtrl;
using controltest::Rgb;

namespace {

class KWGridTest : public ::testing::Test {
 protected:
  void SetUp() override { controltest::EnsureApplication(); }
  // A grid control of w x h pixels with the recorder as its sink (identifier 4100).
  CKWGridCtrl& Make(int w, int h) {
    // The grid gets a pointer to events_, which is declared before grid_ and so is destroyed after
    // it.
    grid_ = std::make_unique<CKWGridCtrl>(nullptr, 4100, &events_);
    grid_->resize(w, h);
    return *grid_;
  }
  // Pixel widths of the cells in one row, left to right. The row must exist, since the result of
  // At is used unchecked.
  std::vector<int> Widths(int row) {
    std::vector<int> widths;
    for (int c = 1; c <= grid_->GetColCount(); ++c) widths.push_back(grid_->At(row, c)->rect.width());
    return widths;
  }
  controltest::EventRecorder events_;
  std::unique_ptr<CKWGridCtrl> grid_;
};

TEST_F(KWGridTest, DimensionsOutOfRangeAreRefusedAndKeepTheGrid) {
  CKWGridCtrl& grid = Make(100, 100);
  EXPECT_EQ(grid.At(1, 1), nullptr);   // nothing before the first dimensions
  // A write without cells must do no harm; the dimensions set next start from blank cells.
  grid.Write(1, 1, "x");
  ASSERT_EQ(grid.SetDimensions(2, 3), 1);
  grid.Write(1, 2, "kept");
  // The pairs lie just outside 1 to 50 rows and 1 to 100 columns, with zero and a negative row
  // among them. After each refusal the old size and the text in cell 1,2 must still be there.
  const std::pair<short, short> refused[] = {{0, 5}, {51, 5}, {5, 101}, {5, 0}, {-1, 3}};
  for (auto [rows, cols] : refused) {
    EXPECT_EQ(grid.SetDimensions(rows, cols), 0) << rows << "x" << cols;
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetColCount(), 3);
    EXPECT_EQ(grid.At(1, 2)->text, "kept");
  }
  EXPECT_EQ(grid.SetDimensions(50, 100), 1);
  EXPECT_EQ(grid.At(1, 2)->text, "");   // new dimensions discard the cells
  // New cells start light grey and disabled, so a grid answers no touch until SetEnabled is
  // called.
  EXPECT_EQ(grid.At(50, 100)->backColour, 0xC8C8C8u);
  EXPECT_FALSE(grid.At(50, 100)->enabled);
}

TEST_F(KWGridTest, LayoutGivesTheRemainderToTheLastColumnAndTheFirstRows) {
  CKWGridCtrl& grid = Make(100, 103);
  ASSERT_EQ(grid.SetDimensions(1, 3), 1);
  EXPECT_NEAR(grid.ColumnPercent(1), 100.0 / 3, 1e-9);
  // 100 / 3 gives 33 pixels a column, and the last takes the 1 pixel left over.
  EXPECT_EQ(Widths(1), (std::vector<int>{33, 33, 34}));
  ASSERT_EQ(grid.SetDimensions(10, 1), 1);
  std::vector<int> heights;
  for (int r = 1; r <= 10; ++r) heights.push_back(grid.At(r, 1)->rect.height());
  // 103 pixels over 10 rows leave a remainder of 3, so the first three rows get 11 pixels and the
  // others 10.
  EXPECT_EQ(heights, (std::vector<int>{11, 11, 11, 10, 10, 10, 10, 10, 10, 10}));
  // QRect::bottom is top + height - 1, so 102 means that the rows fill all 103 pixels.
  EXPECT_EQ(grid.At(10, 1)->rect.bottom(), 102);
}

TEST_F(KWGridTest, ColumnWidthsStopAtOneHundredPercent) {
  CKWGridCtrl& grid = Make(200, 50);
  ASSERT_EQ(grid.SetDimensions(1, 4), 1);
  // 50 + 40 leaves 10 percent, so the third width is cut from 30 to 10. The count of 3 leaves the
  // 5 unread, and column 4 keeps the 25 percent it got from the even split.
  const uint16_t first[] = {50, 40, 30, 5};
  grid.SetColWidths(3, first);
  EXPECT_EQ(grid.ColumnPercent(1), 50);
  EXPECT_EQ(grid.ColumnPercent(2), 40);
  EXPECT_EQ(grid.ColumnPercent(3), 10);
  EXPECT_EQ(grid.ColumnPercent(4), 25);   // beyond the count: kept
  const uint16_t second[] = {20, 30};
  grid.SetColWidths(2, second);
  // The percentages are now 20, 30, 10 and 25. The first three give 40, 60 and 20 of 200 pixels,
  // and the last column takes the remaining 80 rather than its 25 percent, so the row has no gap.
  EXPECT_EQ(Widths(1), (std::vector<int>{40, 60, 20, 80}));
  // More widths than columns, none, or no array: nothing changes.
  const uint16_t five[] = {10, 10, 10, 10, 10};
  grid.SetColWidths(5, five);
  grid.SetColWidths(0, five);
  grid.SetColWidths(2, nullptr);
  EXPECT_EQ(grid.ColumnPercent(1), 20);
  // Test1 sets the first three widths; SetColWidth only checks its column.
  EXPECT_EQ(grid.Test1(10, 20, 30), 0);
  // 10, 20 and 30 percent give 20, 40 and 60 pixels; the rest goes to column 4 again.
  EXPECT_EQ(Widths(1), (std::vector<int>{20, 40, 60, 80}));
  // 1 means only that the column exists. The 50 is not stored, as the unchanged 25 percent below
  // shows.
  EXPECT_EQ(grid.SetColWidth(0, 50), 1);
  EXPECT_EQ(grid.SetColWidth(4, 50), 1);
  EXPECT_EQ(grid.SetColWidth(5, 50), 0);
  EXPECT_EQ(grid.ColumnPercent(4), 25);
}

TEST_F(KWGridTest, RangeSettersTakeRowAndColumnZeroAsEvery) {
  CKWGridCtrl& grid = Make(120, 60);
  ASSERT_EQ(grid.SetDimensions(3, 3), 1);
  // One call with the row and column to pass, and the cells it must colour. An out-of-range number
  // beside a zero colours nothing: 4,0 is not taken as a whole row.
  struct Case {
    int row, column;
    std::vector<std::pair<int, int>> coloured;
  } cases[] = {
      {0, 2, {{1, 2}, {2, 2}, {3, 2}}},
      {2, 0, {{2, 1}, {2, 2}, {2, 3}}},
      {3, 3, {{3, 3}}},
      {4, 0, {}},
      {0, 4, {}},
      {-1, 1, {}},
  };
  for (const Case& c : cases) {
    // Paints the whole grid in a neutral colour first, so that nothing is left over from the
    // previous case.
    grid.SetBackColour(0, 0, 0x111111);
    grid.SetBackColour(c.row, c.column, 0x0000FF);
    for (int r = 1; r <= 3; ++r)
      for (int col = 1; col <= 3; ++col) {
        const bool expected =
            std::find(c.coloured.begin(), c.coloured.end(), std::make_pair(r, col)) != c.coloured.end();
        EXPECT_EQ(grid.At(r, col)->backColour, expected ? 0x0000FFu : 0x111111u)
            << c.row << "," << c.column << " cell " << r << "," << col;
      }
  }
  grid.SetForeColour(0, 0, 0x00FF00);
  grid.SetAlignH(1, 0, 0);
  grid.SetAlignV(0, 1, 2);
  grid.SetEnabled(0, 3, 1);
  EXPECT_EQ(grid.At(3, 3)->foreColour, 0x00FF00u);
  EXPECT_EQ(grid.At(1, 3)->alignH, 0);
  // Row 2 was outside the call for row 1 and still has the default alignment of 1.
  EXPECT_EQ(grid.At(2, 3)->alignH, 1);
  EXPECT_EQ(grid.At(3, 1)->alignV, 2);
  EXPECT_TRUE(grid.At(2, 3)->enabled);
  EXPECT_FALSE(grid.At(2, 2)->enabled);
}

TEST_F(KWGridTest, WriteHasNoRangeFormAndFontsNeedAHeight) {
  CKWGridCtrl& grid = Make(120, 60);
  ASSERT_EQ(grid.SetDimensions(2, 2), 1);
  grid.Write(0, 1, "all");
  grid.Write(1, 0, "all");
  grid.Write(3, 1, "out");
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(grid.At(r, c)->text, "");
  grid.Write(2, 1, "one");
  EXPECT_EQ(grid.At(2, 1)->text, "one");

  // A copy, not a reference, so it can be compared after the cell's font has been set.
  const QFont before = grid.At(1, 1)->font;
  EXPECT_EQ(before.family().toStdString(), "Tahoma");
  EXPECT_DOUBLE_EQ(before.pointSizeF(), 10.0);
  // A height of 0 drops the whole call, the face and the bold style included.
  grid.SetTextFont(0, 0, "Arial", 0, "B");
  EXPECT_EQ(grid.At(1, 1)->font, before);
  // The height is in tenths of a point, so 125 becomes 12.5. Column 0 applies it to all of row 1,
  // and row 2 keeps its font.
  grid.SetTextFont(1, 0, "Arial", 125, "IBU");
  const QFont& font = grid.At(1, 2)->font;
  EXPECT_EQ(font.family().toStdString(), "Arial");
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);
  EXPECT_TRUE(font.bold() && font.italic() && font.underline());
  EXPECT_EQ(grid.At(2, 2)->font, before);
  grid.SetTextFont(2, 2, "Arial", 90, "");
  EXPECT_FALSE(grid.At(2, 2)->font.bold());
}

TEST_F(KWGridTest, EmbiggenWidensOneCellAndHidesTheLineInItsRowOnly) {
  CKWGridCtrl& grid = Make(200, 90);
  ASSERT_EQ(grid.SetDimensions(3, 4), 1);
  grid.SetBackColour(0, 0, 0xFFFFFF);
  grid.SetEnabled(0, 0, 1);
  // The asked width of 5 columns is cut to the 2 that remain from column 3 on. The cell then
  // measures 2 x 50 = 100 pixels, and cell 2,4 is marked as not shown.
  grid.Embiggen(2, 3, 5, 1);
  EXPECT_EQ(grid.At(2, 3)->spanH, 2);
  EXPECT_FALSE(grid.At(2, 4)->shown);
  EXPECT_TRUE(grid.At(1, 4)->shown);
  EXPECT_EQ(grid.At(2, 3)->rect, QRect(100, 30, 100, 30));
  // Out of range or no width: nothing.
  grid.Embiggen(0, 1, 2, 1);
  grid.Embiggen(1, 1, 0, 1);
  EXPECT_EQ(grid.At(1, 1)->spanH, 1);

  const QImage image = controltest::Grab(&grid);
  // Cells are 50 x 30, so x = 150 is the left edge of column 4, and y = 15, 45 and 75 are the
  // middles of the three rows.
  EXPECT_EQ(Rgb(image, 150, 15), Rgb(0, 0, 0));       // line between columns 3 and 4 in row 1
  EXPECT_EQ(Rgb(image, 150, 45), Rgb(255, 255, 255));  // left out in row 2
  EXPECT_EQ(Rgb(image, 150, 75), Rgb(0, 0, 0));
  EXPECT_EQ(Rgb(image, 100, 45), Rgb(0, 0, 0));        // the widened cell's own left line stays
  // The outer lines at the right and bottom are drawn one pixel inside; at 200 or 90 they would
  // fall off the widget.
  EXPECT_EQ(Rgb(image, 199, 45), Rgb(0, 0, 0));        // right edge - 1
  EXPECT_EQ(Rgb(image, 120, 89), Rgb(0, 0, 0));        // bottom edge - 1

  // The covered cell cannot be touched: a touch there is the wide cell's.
  controltest::Click(&grid, QPoint(180, 45));
  ASSERT_EQ(events_.events.size(), 1u);
  EXPECT_EQ(events_.events[0], (controltest::Event{"touch", 4100, 2, 3}));
  // Undoes the widening: the covered cell shows again and the wide one is back to 50 pixels.
  grid.ResetGrid();
  EXPECT_TRUE(grid.At(2, 4)->shown);
  EXPECT_EQ(grid.At(2, 3)->rect.width(), 50);
}

TEST_F(KWGridTest, TouchFiresOnlyForAPressAndReleaseOnOneEnabledCell) {
  CKWGridCtrl& grid = Make(100, 40);
  ASSERT_EQ(grid.SetDimensions(2, 2), 1);
  grid.SetBackColour(0, 0, 0x00C000);
  // Enables row 1 only. Rows are 20 pixels high, so the click at y = 30 lands in the disabled row
  // 2.
  grid.SetEnabled(1, 0, 1);
  // A disabled cell: nothing.
  controltest::Click(&grid, QPoint(10, 30));
  EXPECT_TRUE(events_.events.empty());
  // Pressed cells draw inverted.
  controltest::Press(&grid, QPoint(10, 10));
  EXPECT_TRUE(grid.At(1, 1)->pressed);
  // Inverting takes each channel from 255: the cell colour 0,192,0 becomes 255,63,255.
  EXPECT_EQ(Rgb(controltest::Grab(&grid), 25, 10), Rgb(255, 63, 255));
  // Released on another enabled cell: no event, both unpressed.
  controltest::Release(&grid, QPoint(75, 10));
  EXPECT_TRUE(events_.events.empty());
  EXPECT_FALSE(grid.At(1, 1)->pressed);
  EXPECT_FALSE(grid.At(1, 2)->pressed);
  EXPECT_EQ(Rgb(controltest::Grab(&grid), 25, 10), Rgb(0, 192, 0));
  controltest::Click(&grid, QPoint(75, 10));
  ASSERT_EQ(events_.events.size(), 1u);
  EXPECT_EQ(events_.events[0], (controltest::Event{"touch", 4100, 1, 2}));
}

TEST_F(KWGridTest, DrawsCellsTextAndGridLinesInTheirColours) {
  CKWGridCtrl& grid = Make(100, 40);
  ASSERT_EQ(grid.SetDimensions(1, 2), 1);
  grid.GridColour(0x0000FF);
  grid.SetBackColour(1, 2, 0xFF0000);
  grid.SetTextFont(1, 1, "DejaVu Sans", 200, "B");
  grid.SetForeColour(1, 1, 0x00FF00);
  grid.SetBackColour(1, 1, 0xFFFFFF);
  grid.Write(1, 1, "W");
  QImage image = controltest::Grab(&grid);
  EXPECT_EQ(Rgb(image, 0, 20), Rgb(255, 0, 0));    // outer line, red
  EXPECT_EQ(Rgb(image, 50, 20), Rgb(255, 0, 0));   // inner line
  EXPECT_EQ(Rgb(image, 75, 20), Rgb(0, 0, 255));   // cell 2 blue
  // Searches the inside of cell 1 for one pure text pixel, since glyph edges may be blended and
  // their exact place depends on the font. The margin of 2 keeps the grid lines out.
  bool green = false;
  for (int x = 2; x < 48 && !green; ++x)
    for (int y = 2; y < 38 && !green; ++y) green = Rgb(image, x, y) == Rgb(0, 255, 0);
  EXPECT_TRUE(green) << "the text of cell 1 is drawn in its colour";
  grid.GridlineWidth(3);
  EXPECT_EQ(grid.GridlineWidth(), 3);
  image = controltest::Grab(&grid);
  EXPECT_EQ(Rgb(image, 51, 20), Rgb(255, 0, 0));
}

TEST_F(KWGridTest, SingleCellsRepaintAloneAndHeldChangesWaitForTheRelease) {
  CKWGridCtrl& grid = Make(200, 60);
  ASSERT_EQ(grid.SetDimensions(2, 4), 1);
  // The first paint has to be over before the spy is installed, or it would be counted with the
  // changes.
  ASSERT_TRUE(controltest::ShowAndPaint(&grid));
  controltest::PaintSpy spy;
  grid.installEventFilter(&spy);
  grid.Write(2, 3, "x");
  grid.SetBackColour(1, 1, 0x00FF00);
  QApplication::processEvents();
  ASSERT_EQ(spy.regions.size(), 1u);
  // Two cell changes before the event loop runs merge into one paint. Comparing the region rather
  // than its bounding box proves that the cells between were left alone.
  EXPECT_EQ(spy.regions[0], QRegion(QRect(100, 30, 50, 30)) + QRegion(QRect(0, 0, 50, 30)));
  spy.regions.clear();
  grid.SetHeld(1);
  grid.Write(1, 2, "held");
  grid.SetBackColour(0, 0, 0x0000FF);
  grid.Embiggen(1, 1, 2, 1);
  QApplication::processEvents();
  EXPECT_TRUE(spy.regions.empty());
  EXPECT_EQ(grid.At(1, 2)->text, "held");   // the data change all the same
  grid.SetHeld(0);
  QApplication::processEvents();
  ASSERT_EQ(spy.regions.size(), 1u);
  // The release repaints the whole grid once, however many changes were held back.
  EXPECT_EQ(spy.regions[0], QRegion(grid.rect()));
  grid.removeEventFilter(&spy);
}

}  // namespace
