// The colour picker: layout in twips, tooltips, colours at pixels, buttons and the results.
#include <QTest>

#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/frmColourPick.h"
#include <gtest/gtest.h>

namespace brenlo::manager::test {
namespace {

// The cases fit row = n / 10 and column = n % 10, so 59 lands in row 5, column 9, and a multiple
// of ten starts a new row in column 0.
TEST(ColourPick, SwatchesInTheirRowsAndColumns) {
  struct Case { int n, row, column; } cases[] = {{1, 0, 1}, {9, 0, 9}, {10, 1, 0}, {59, 5, 9}, {64, 6, 4}};
  const ColourPickLayout l = LayOutColourPick(600, 450, 6000, 3360, 15, 15);
  // With these sizes a swatch is 555 wide and 435 high, and the gap of 30 makes the steps 585 and
  // 465. Swatch 64 therefore starts at left 50 + 4 * 585 = 2390 and top 50 + 6 * 465 = 2840.
  const long w = 6000 / 10 - 45, h = 3360 / 7 - 45;
  for (auto& c : cases) {
    EXPECT_EQ(SwatchRow(c.n), c.row);
    EXPECT_EQ(SwatchColumn(c.n), c.column);
    EXPECT_EQ(l.swatch[c.n].left, 50 + c.column * (w + 30)) << c.n;
    EXPECT_EQ(l.swatch[c.n].top, 50 + c.row * (h + 30)) << c.n;
    EXPECT_EQ(l.swatch[c.n].width, w);
    EXPECT_EQ(SwatchTooltip(c.n), "Colour " + std::to_string(c.n));
  }
  // Headings take their place from the swatches: column 3 gives 1805 + 630 = 2435, row 2 gives 980
  // + 481 = 1461.
  EXPECT_EQ(l.columnHeadingLeft[3], l.swatch[3].left + 600 + 30);
  EXPECT_EQ(l.rowHeadingTop[2], l.swatch[20].top + 1 + 450 + 30);
}

TEST(ColourPick, DialogShowsTheColourTableAndReturnsTheChoice) {
  TestApplication();
  // The colour table is shared by all dialogs, so it is emptied first to make the black check
  // below independent of earlier use.
  for (int i = 0; i <= 100; ++i) Module1().Colours[i] = 0;
  {
    frmColourPick before;
    before.show();
    QImage shot = before.fmeCol->grab().toImage();
    QRect r = before.labCol[37]->geometry();
    EXPECT_EQ(shot.pixelColor(r.center()), QColor(0, 0, 0));   // the table not filled yet: colour 0
  }
  Module1().Colours[10] = 0x00FF8000;   // blue 255, green 128, red 0 (Windows order)
  Module1().Colours[64] = 0x000000FF;
  frmColourPick dlg;
  dlg.iSel = 10;
  dlg.show();
  QApplication::processEvents();
  // Label positions are relative to the frame that holds them, so the picture is taken of that
  // frame and not of the whole dialog.
  QImage shot = dlg.fmeCol->grab().toImage();
  EXPECT_EQ(shot.pixelColor(dlg.labCol[10]->geometry().center()), QColor(0, 128, 255));
  EXPECT_EQ(shot.pixelColor(dlg.labCol[64]->geometry().center()), QColor(255, 0, 0));
  EXPECT_EQ(dlg.labCol[10]->frameStyle(), QFrame::Box | QFrame::Plain);
  EXPECT_EQ(dlg.labCol[64]->toolTip(), "Colour 64");
  EXPECT_FALSE(dlg.sscTransparent->isVisible());
  EXPECT_NEAR(dlg.sscOK->x() + dlg.sscOK->width() / 2, dlg.width() / 2, 1);
  // A click moves the mark and changes iSel at once, before OK is pressed; bSelected is what
  // confirms the choice.
  QTest::mouseClick(dlg.labCol[64], Qt::LeftButton);
  EXPECT_EQ(dlg.iSel, 64);
  EXPECT_EQ(dlg.labCol[10]->frameStyle(), QFrame::NoFrame);
  QTest::mouseClick(dlg.sscOK, Qt::LeftButton);
  EXPECT_TRUE(dlg.bSelected);
  EXPECT_EQ(dlg.iSel, 64);

  frmColourPick transparent;
  transparent.bAllowTransparent = true;
  transparent.iSel = 99;   // outside 0 to 64: nothing preselected
  transparent.sTitle = "Background";
  transparent.show();
  EXPECT_EQ(transparent.windowTitle(), "Background");
  EXPECT_TRUE(transparent.sscTransparent->isVisible());
  EXPECT_LT(transparent.sscOK->x(), transparent.sscTransparent->x());
  QTest::mouseClick(transparent.sscTransparent, Qt::LeftButton);
  EXPECT_TRUE(transparent.bSelected);
  // Transparent is a confirmed choice with number 0, so a caller has to accept 0 together with
  // bSelected.
  EXPECT_EQ(transparent.iSel, 0);

  frmColourPick cancelled;
  cancelled.show();
  QTest::mouseClick(cancelled.labCol[5], Qt::LeftButton);
  cancelled.reject();
  // Cancelling does not put iSel back: it still holds the clicked 5, so callers must look at
  // bSelected before they use it.
  EXPECT_FALSE(cancelled.bSelected);
  EXPECT_EQ(cancelled.iSel, 5);
}

}  // namespace
}  // namespace brenlo::manager::test
