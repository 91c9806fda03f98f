// The main grid's check boxes, drawn once per look and copied: each paints what the application's
// style paints for the same cell, for every state a cell's check box shows, and follows a change of
// palette; the grid's views paint with this style and nothing else of theirs changes.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/GridCheckStyle.h"
#include "manager/shell/ui/MainGridView.h"

namespace brenlo::manager::test {
namespace {

// A cell's check box drawn by a style at (5, 3) of a 40 x 24 image on the cell's band colour.
QImage Drawn(const QStyle& style, const QStyleOptionViewItem& cell, const QWidget* widget) {
  QImage image(40, 24, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(204, 255, 255));
  QPainter p(&image);
  style.drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &cell, &p, widget);
  return image;
}

// The greatest difference of a colour channel between two images (antialiased edges are blended
// over the cell once, or over a clear copy and then the cell).
int Difference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

TEST(GridCheckStyleWindowTest, ACheckBoxPaintsWhatTheStylePaintsInEveryState) {
  TestApplication();
  QTableView view;
  GridCheckStyle kept;
  const QImage blank = [] {
    QImage i(40, 24, QImage::Format_ARGB32_Premultiplied);
    i.fill(QColor(204, 255, 255));
    return i;
  }();
  const QStyle::State on = QStyle::State_On, off = QStyle::State_Off, enabled = QStyle::State_Enabled;
  const struct {
    QStyle::State state;
    QSize size;
  } looks[] = {
      {on | enabled, {13, 13}},  {off | enabled, {13, 13}},  {on, {13, 13}},   {off, {13, 13}},
      {on | enabled | QStyle::State_Selected | QStyle::State_Active, {13, 13}},
      {QStyle::State_NoChange | enabled, {13, 13}},         {on | enabled, {16, 18}},
  };
  for (int round = 0; round < 2; ++round) {   // drawn, then copied
    for (const auto& look : looks) {
      QStyleOptionViewItem cell;
      cell.initFrom(&view);
      cell.state = look.state;
      cell.rect = QRect(QPoint(5, 3), look.size);
      const QImage plain = Drawn(*QApplication::style(), cell, &view);
      const QImage copied = Drawn(kept, cell, &view);
      ASSERT_NE(plain, blank) << "nothing drawn: state " << look.state;
      EXPECT_LE(Difference(copied, plain), 2) << "state " << look.state << ", round " << round;
    }
  }
  // Another palette: the check boxes follow it.
  QPalette dark = view.palette();
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::Text, QColor(250, 250, 0));
  QStyleOptionViewItem cell;
  cell.initFrom(&view);
  cell.state = on | enabled;
  cell.rect = QRect(QPoint(5, 3), QSize(13, 13));
  const QImage before = Drawn(kept, cell, &view);
  cell.palette = dark;
  const QImage plain = Drawn(*QApplication::style(), cell, &view);
  ASSERT_NE(plain, before);
  EXPECT_LE(Difference(Drawn(kept, cell, &view), plain), 2);
}

TEST(GridCheckStyleWindowTest, TheGridsViewsPaintWithItAndTheirOtherPartsKeepTheApplicationsStyle) {
  TestApplication();
  QtMainGrid grid(nullptr);
  for (QTableView* v : {grid.ug1, grid.band1}) {
    EXPECT_NE(dynamic_cast<GridCheckStyle*>(v->style()), nullptr);
    EXPECT_EQ(v->horizontalHeader()->style(), QApplication::style());
    EXPECT_EQ(v->verticalScrollBar()->style(), QApplication::style());
    EXPECT_EQ(v->viewport()->style(), QApplication::style());
  }
}

}  // namespace
}  // namespace brenlo::manager::test
