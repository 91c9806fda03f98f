// KWGrid: a touchable grid of up to 50 rows by 100 columns. Each cell has its own text, colours,
// font and alignment, can be made touchable and widened over the cells to its right; touching an
// enabled cell reports its row and column (Touch). Rows and columns count from 1.
#pragma once
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "touch/Controls.h"

namespace brenlo::controls {

// Identity of the control and the numbers of its members, as hosts of the control know them.
namespace kwgrid {
inline constexpr char kProgId[] = "KWGRID.KWGridCtrl.1";
inline constexpr char kClassId[] = "{82132286-241E-47F0-B819-84D5FB718975}";
inline constexpr char kVersion[] = "1.0";
enum Dispid : int {
  kSetColWidth = 2, kSetDimensions = 3, kSetColWidths = 4, kGridColour = 5, kWrite = 6,
  kGetRowCount = 7, kSetAlignH = 8, kSetAlignV = 9, kSetEnabled = 11, kTest1 = 12,
  kSetForeColour = 13, kSetBackColour = 14, kGridlineWidth = 15, kSetTextFont = 16,
  kEmbiggen = 17, kSetHeld = 19, kGetColCount = 20, kResetGrid = 21, kAboutBox = -552,
  kEventTouch = 1,
};
inline constexpr int kMaxRows = 50, kMaxColumns = 100;
}  // namespace kwgrid

class CKWGridCtrl : public QWidget, public KWGrid {
 public:
  struct Cell {
    bool enabled = false;
    bool pressed = false;
    uint32_t foreColour = 0x000000;
    uint32_t backColour = 0xC8C8C8;
    std::string text;              // Windows-1252
    short alignH = 1;              // 0 left, 1 centre, other right
    short alignV = 1;              // 0 top, 1 centre, other bottom
    int32_t spanV = 1;             // kept at 1
    int32_t spanH = 1;             // columns covered to the right
    bool shown = true;             // false when covered by a wider cell to its left
    QRect rect;                    // control pixels
    QFont font;
  };

  CKWGridCtrl(QWidget* parent, int id, IKWControlEvents* sink);

  QWidget* Widget() override { return this; }
  int32_t SetColWidth(short column, short width) override;
  int32_t SetDimensions(short rows, short columns) override;
  void SetColWidths(int32_t count, const uint16_t* widths) override;
  uint32_t GridColour() override { return gridColour_; }
  void GridColour(uint32_t colour) override;
  void Write(int32_t row, int32_t column, const std::string& text) override;
  int32_t GetRowCount() override { return rows_; }
  void SetAlignH(int32_t row, int32_t column, short alignment) override;
  void SetAlignV(int32_t row, int32_t column, short alignment) override;
  void SetEnabled(int32_t row, int32_t column, int32_t value) override;
  int32_t Test1(int32_t w1, int32_t w2, int32_t w3) override;
  void SetForeColour(int32_t row, int32_t column, uint32_t colour) override;
  void SetBackColour(int32_t row, int32_t column, uint32_t colour) override;
  int32_t GridlineWidth() override { return gridlineWidth_; }
  void GridlineWidth(int32_t width) override { gridlineWidth_ = width; }
  void SetTextFont(int32_t row, int32_t column, const std::string& face, int32_t height,
                   const std::string& style) override;
  void Embiggen(int32_t row, int32_t column, short nx, short ny) override;
  void SetHeld(short hold) override;
  int32_t GetColCount() override { return columns_; }
  void ResetGrid() override;
  void AboutBox() override;

  // Read-back for hosts and tests: a cell (null outside the grid), a column's percentage.
  const Cell* At(int row, int column) const;
  double ColumnPercent(int column) const;
  bool Held() const { return held_ != 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Cell& CellRef(int row, int column) { return cells_[size_t((row - 1) * columns_ + column - 1)]; }
  // Applies fn to the cells of a range member (row 0: every row, column 0: every column); false and
  // nothing done outside the ranges or before the grid has dimensions. Repaints unless held.
  template <class Fn> bool ForRange(int32_t row, int32_t column, Fn fn, bool repaint = true);
  void Layout();
  void RepaintAll();
  Cell* CellAtPoint(const QPoint& point, int& row, int& column);
  void Release(Cell& cell);

  int id_;
  IKWControlEvents* sink_;
  std::vector<Cell> cells_;
  int columns_ = 0, rows_ = 0;
  std::vector<double> percents_;
  std::vector<int> pixelWidths_;
  int rowHeight_ = 0;
  bool dimensioned_ = false;
  uint32_t gridColour_ = 0x000000;
  int32_t gridlineWidth_ = 1;
  int marginH_ = 2, marginV_ = 1;
  Cell* pressed_ = nullptr;
  short held_ = 0;
};

}  // namespace brenlo::controls
