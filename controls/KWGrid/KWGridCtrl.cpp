/*
 * Stores a table of cells, lays it out in pixels, paints it, and turns a left-button press and
 * release on one enabled cell into a touch event. SetDimensions must succeed first: until then
 * there are no cells and the cell setters return without effect. Changes to widths or spans go
 * through Layout, which writes the pixel rectangles that painting and hit testing read. While the
 * hold flag is set, the setters store their values but request no repaint; releasing it repaints
 * the whole control.
 */
#include "controls/KWGrid/KWGridCtrl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "controls/common/ControlSupport.h"

namespace brenlo::controls {

CKWGridCtrl::CKWGridCtrl(QWidget* parent, int id, IKWControlEvents* sink)
    : QWidget(parent), id_(id), sink_(sink) {}

void CKWGridCtrl::AboutBox() { ShowAboutBox(this, "KWGrid", kwgrid::kVersion); }

const CKWGridCtrl::Cell* CKWGridCtrl::At(int row, int column) const {
  if (!dimensioned_ || row < 1 || row > rows_ || column < 1 || column > columns_) return nullptr;
  // Cells lie row after row and both indexes count from 1. With 4 columns, row 2, column 3 is
  // element (2 - 1) * 4 + 3 - 1 = 6.
  return &cells_[size_t((row - 1) * columns_ + column - 1)];
}

double CKWGridCtrl::ColumnPercent(int column) const {
  return column >= 1 && column <= columns_ ? percents_[size_t(column - 1)] : 0.0;
}

void CKWGridCtrl::RepaintAll() {
  if (!held_) update();
}

// Zero is a wildcard here, so the lower bound is 0 and not 1. Row 0 with column 3 reaches column 3
// in each row, and 0, 0 reaches the whole grid.
template <class Fn>
bool CKWGridCtrl::ForRange(int32_t row, int32_t column, Fn fn, bool repaint) {
  if (!dimensioned_ || row < 0 || row > rows_ || column < 0 || column > columns_) return false;
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= columns_; ++c)
      if ((row == 0 || row == r) && (column == 0 || column == c)) fn(CellRef(r, c));
  if (repaint && !held_) {
    // One cell repaints only its own rectangle; a wildcard in either index repaints the whole
    // control.
    if (row != 0 && column != 0)
      update(CellRef(row, column).rect);
    else
      update();
  }
  return true;
}

int32_t CKWGridCtrl::SetColWidth(short column, short) {
  // The column is checked; the width itself is set through SetColWidths.
  return column >= 0 && column <= columns_ ? 1 : 0;
}

// A size out of range returns 0 and leaves the present grid as it was. An accepted size starts
// afresh: texts, colours, fonts, spans and column widths all return to their defaults.
int32_t CKWGridCtrl::SetDimensions(short rows, short columns) {
  if (columns < 1 || columns > kwgrid::kMaxColumns || rows < 1 || rows > kwgrid::kMaxRows) return 0;
  // pressed_ points into cells_, so it must be cleared before assign replaces the elements.
  pressed_ = nullptr;
  rows_ = rows;
  columns_ = columns;
  Cell blank;
  blank.font = MakeFont("Tahoma", 100, false, false, false);
  cells_.assign(size_t(rows) * size_t(columns), blank);
  percents_.assign(size_t(columns), 100.0 / columns);
  dimensioned_ = true;
  Layout();
  RepaintAll();
  return 1;
}

// Widths are percentages of the control width, and count may be smaller than the number of
// columns. Their sum is kept to 100: after 60, a width of 50 is cut to 40 and no further entry is
// read.
void CKWGridCtrl::SetColWidths(int32_t count, const uint16_t* widths) {
  if (!dimensioned_ || !widths || count <= 0 || count > columns_) return;
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (sum + widths[i] > 100) {
      percents_[size_t(i)] = 100 - sum;
      break;
    }
    percents_[size_t(i)] = widths[i];
    sum += widths[i];
  }
  Layout();
  RepaintAll();
}

// Needs a grid of at least three columns, since SetColWidths ignores a count above columns_. The
// result is 0 either way.
int32_t CKWGridCtrl::Test1(int32_t w1, int32_t w2, int32_t w3) {
  const uint16_t widths[3] = {uint16_t(w1), uint16_t(w2), uint16_t(w3)};
  SetColWidths(3, widths);
  return 0;
}

void CKWGridCtrl::GridColour(uint32_t colour) {
  gridColour_ = colour;
  RepaintAll();
}

// Unlike the range setters, this takes one exact cell: row or column 0 is ignored, not read as a
// wildcard.
void CKWGridCtrl::Write(int32_t row, int32_t column, const std::string& text) {
  if (!dimensioned_ || row < 1 || row > rows_ || column < 1 || column > columns_) return;
  Cell& cell = CellRef(row, column);
  cell.text = text;
  if (!held_) update(cell.rect);
}

void CKWGridCtrl::SetAlignH(int32_t row, int32_t column, short alignment) {
  ForRange(row, column, [&](Cell& c) { c.alignH = alignment; });
}

void CKWGridCtrl::SetAlignV(int32_t row, int32_t column, short alignment) {
  ForRange(row, column, [&](Cell& c) { c.alignV = alignment; });
}

void CKWGridCtrl::SetEnabled(int32_t row, int32_t column, int32_t value) {
  // No repaint is requested because paintEvent does not draw the enabled state; only
  // mousePressEvent reads it.
  ForRange(row, column, [&](Cell& c) { c.enabled = value != 0; }, false);
}

void CKWGridCtrl::SetForeColour(int32_t row, int32_t column, uint32_t colour) {
  ForRange(row, column, [&](Cell& c) { c.foreColour = colour; });
}

void CKWGridCtrl::SetBackColour(int32_t row, int32_t column, uint32_t colour) {
  ForRange(row, column, [&](Cell& c) { c.backColour = colour; });
}

void CKWGridCtrl::SetTextFont(int32_t row, int32_t column, const std::string& face, int32_t height,
                              const std::string& style) {
  if (height <= 0) return;
  // The style is a set of capital letters in any order, so "BU" gives bold and underlined.
  // Lower-case letters have no effect.
  const bool italic = style.find('I') != std::string::npos;
  const bool bold = style.find('B') != std::string::npos;
  const bool underline = style.find('U') != std::string::npos;
  const QFont font = MakeFont(face, height, bold, italic, underline);
  ForRange(row, column, [&](Cell& c) { c.font = font; });
}

void CKWGridCtrl::Embiggen(int32_t row, int32_t column, short nx, short) {
  if (!dimensioned_ || row < 1 || row > rows_ || column < 1 || column > columns_ || nx <= 0) return;
  // The span stops at the last column: with 6 columns, a cell in column 5 asked to span 4 gets
  // min(4, 6 - 5 + 1) = 2. A span of 1 undoes the widening.
  CellRef(row, column).spanH = std::min<int>(nx, columns_ - column + 1);
  Layout();
  RepaintAll();
}

// The hold is a flag, not a counter, so one call with 0 ends it however often it was set. The full
// update then shows what changed meanwhile.
void CKWGridCtrl::SetHeld(short hold) {
  held_ = hold;
  if (!held_) update();
}

// Only the spans are reset; texts, colours, fonts and column widths stay.
void CKWGridCtrl::ResetGrid() {
  for (Cell& cell : cells_) cell.spanH = 1;
  Layout();
  RepaintAll();
}

// Recomputes the rectangles and the shown flags from percentages, spans and control size. It
// requests no repaint, so callers that change the grid do that themselves afterwards.
void CKWGridCtrl::Layout() {
  if (!dimensioned_) return;
  const int w = width(), h = height();
  pixelWidths_.resize(size_t(columns_));
  // Fractions of a pixel are dropped here; the last column makes up for it by ending at w. Three
  // equal columns in 100 pixels are 33 wide, and the last runs from 66 to 100.
  for (int c = 0; c < columns_; ++c) pixelWidths_[size_t(c)] = int(w * (percents_[size_t(c)] / 100.0));
  rowHeight_ = h / rows_;
  // The pixels left over go one each to the top rows. With a height of 103 and 10 rows, the first
  // 3 rows are 11 high and the other 7 are 10.
  const int remainder = h % rows_;
  int top = 0;
  for (int r = 1; r <= rows_; ++r) {
    const int rowHeight = rowHeight_ + (r <= remainder ? 1 : 0);
    int left = 0;
    int coveredUntil = 0;   // last column covered by a wider cell to the left
    for (int c = 1; c <= columns_; ++c) {
      Cell& cell = CellRef(r, c);
      int right = c == columns_ ? w : left + pixelWidths_[size_t(c - 1)];
      // The span of a covered cell is not looked at, so it cannot extend the covered stretch. If
      // column 2 spans 3, coveredUntil is 4 and columns 3 and 4 are hidden.
      if (c <= coveredUntil) {
        cell.shown = false;
      } else {
        cell.shown = true;
        int spanRight = right;
        const int last = std::min(columns_, c + cell.spanH - 1);
        int x = right;
        for (int k = c + 1; k <= last; ++k) {
          x = k == columns_ ? w : x + pixelWidths_[size_t(k - 1)];
          spanRight = x;
        }
        coveredUntil = last;
        // QRect built from two points includes both corners, hence the - 1 on the right and
        // bottom.
        cell.rect = QRect(QPoint(left, top), QPoint(spanRight - 1, top + rowHeight - 1));
      }
      if (!cell.shown) cell.rect = QRect(QPoint(left, top), QPoint(right - 1, top + rowHeight - 1));
      // Advances by the column's own width even after a wide cell, so covered cells still get
      // their own column's rectangle.
      left += pixelWidths_[size_t(c - 1)];
    }
    top += rowHeight;
  }
}

// Qt sends a paint event after a resize, so new rectangles are enough here.
void CKWGridCtrl::resizeEvent(QResizeEvent*) { Layout(); }

void CKWGridCtrl::paintEvent(QPaintEvent* event) {
  if (!dimensioned_) return;
  const QRect dirty = event->rect();
  QPainter painter(this);
  painter.setClipRect(dirty);
  for (const Cell& cell : cells_) {
    if (!cell.shown || !cell.rect.intersects(dirty)) continue;
    // The XOR inverts the colour of a pressed cell: the default 0xC8C8C8 becomes 0x373737.
    const uint32_t back = cell.pressed ? (cell.backColour ^ 0xFFFFFF) : cell.backColour;
    painter.fillRect(cell.rect, ColourOf(back));
    const QRect inner = cell.rect.adjusted(marginH_, marginV_, -marginH_, -marginV_);
    int flags = Qt::TextSingleLine;
    flags |= cell.alignH == 0 ? Qt::AlignLeft : cell.alignH == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    flags |= cell.alignV == 0 ? Qt::AlignTop : cell.alignV == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    painter.setFont(cell.font);
    painter.setPen(ColourOf(cell.foreColour));
    painter.drawText(inner, flags, QtText(cell.text));
  }

  // Grid lines: rows and columns at their accumulated sizes, the last ones one pixel inside.
  const int w = width(), h = height();
  painter.setPen(QPen(ColourOf(gridColour_), gridlineWidth_, Qt::SolidLine, Qt::FlatCap));
  // Entry r holds the bottom of row r, which is the top of row r + 1; entry 0 stays 0. Heights are
  // read from the rectangles because rows can differ by one pixel.
  std::vector<int> rowTops(size_t(rows_) + 1);
  for (int r = 1; r <= rows_; ++r)
    rowTops[size_t(r)] = rowTops[size_t(r - 1)] + CellRef(r, 1).rect.height();
  for (int r = 0; r <= rows_; ++r) {
    const int y = r == rows_ ? h - 1 : rowTops[size_t(r)];
    if (y >= dirty.top() && y <= dirty.bottom()) painter.drawLine(0, y, w, y);
  }
  int x = 0;
  for (int c = 0; c <= columns_; ++c) {
    if (c > 0) x += pixelWidths_[size_t(c - 1)];
    const int lineX = c == columns_ ? w - 1 : x;
    if (lineX < dirty.left() || lineX > dirty.right()) continue;
    if (c == 0 || c == columns_) {
      painter.drawLine(lineX, 0, lineX, h);
      continue;
    }
    // An inner line is left out in the rows where the cell to its right is covered.
    for (int r = 1; r <= rows_; ++r)
      if (CellRef(r, c + 1).shown)
        painter.drawLine(lineX, rowTops[size_t(r - 1)], lineX, rowTops[size_t(r)]);
  }
}

// Hidden cells are skipped, so a touch on a widened cell reports the column where that cell
// begins. On a miss, row and column are left unchanged.
CKWGridCtrl::Cell* CKWGridCtrl::CellAtPoint(const QPoint& point, int& row, int& column) {
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= columns_; ++c) {
      Cell& cell = CellRef(r, c);
      if (cell.shown && cell.rect.contains(point)) {
        row = r;
        column = c;
        return &cell;
      }
    }
  return nullptr;
}

void CKWGridCtrl::Release(Cell& cell) {
  cell.pressed = false;
  update(cell.rect);
}

void CKWGridCtrl::mousePressEvent(QMouseEvent* event) {
  if (!dimensioned_ || event->button() != Qt::LeftButton) return;
  // A press can arrive while an earlier one is still pending; that cell is restored first, so at
  // most one cell is shown as pressed.
  if (pressed_) Release(*pressed_);
  pressed_ = nullptr;
  int row, column;
  Cell* cell = CellAtPoint(event->position().toPoint(), row, column);
  if (!cell || !cell->enabled) return;
  pressed_ = cell;
  cell->pressed = true;
  update(cell->rect);
}

void CKWGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (!dimensioned_ || event->button() != Qt::LeftButton) return;
  int row = 0, column = 0;
  Cell* cell = CellAtPoint(event->position().toPoint(), row, column);
  // Letting go over another cell, or outside the grid, cancels the press: the cell is restored and
  // no event is sent.
  if (pressed_ && pressed_ != cell) Release(*pressed_);
  pressed_ = nullptr;
  // Only the cell that took the press still has its flag set here, so press and release were on
  // the same cell.
  if (cell && cell->pressed) {
    Release(*cell);
    // The event goes out last, with pressed_ already cleared and cell no longer used. The sink may
    // therefore call SetDimensions, which replaces the cells.
    if (sink_) sink_->OnGridTouch(id_, row, column);
  }
}

}  // namespace brenlo::controls
