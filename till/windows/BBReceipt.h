// The billboard's receipt window (an area of content kind 6): the lines of the sale being rung up, one
// row per item, scrolled so that the newest item is in view. Style 1 (light) has five columns like the
// trading screen's item list (line number, markers, description, quantity, value); style 2 (dark) the
// description, quantity and value with the currency symbol. The lines are filled from the billboard's
// own copy of the sale (CBB13CopyTransaction), which the trading screen's item list refreshes; the
// window paints them (BB13Wnd.cpp). Texts are single-byte Windows-1252, so a pound sign takes one
// column; the paint converts them.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "till/windows/BBSettings.h"

class CTransaction;
class CKWOwnerLock;

namespace brenlo::windows {

// A column: alignment, font (size in tenths of a point) and the share of the inner width (columns 0
// to 3; column 4 takes the rest).
struct BBReceiptColumn {
  bool right = false;
  bool underline = false, italic = false, bold = false;
  int size = 180;
  std::string face = "Tahoma";
  double percent = 0;
  BBColour back = BBRgb(255, 255, 255);
  BBColour text = 0;
};

class CBB13Receipt {
 public:
  static constexpr int kColumns = 5;

  class CItemLine {
   public:
    bool dirty = true;
    std::array<BBColour, kColumns> back{};
    std::array<BBColour, kColumns> fore{};
    std::array<std::string, kColumns> text;
    bool strike = false;
    std::string description;
    int number = 0;   // 1-based; column 0 shows it, nothing for 0

    // The item's name as the sale formats it, or its free text.
    void FillDescription(const CTransaction& t, int i);
    // Style 1: markers, description, quantity and value, with the line's colours.
    void Fill1(const CTransaction& t, int i);
    // Style 2: description, quantity and value with the currency symbol; the template's colours.
    void Fill2(const CTransaction& t, int i);
  };

  // Style 1 or 2 ("BBRCTWINDOW_MODE"; any other value is the default 2) with the window's colours.
  void Init(int style, const BBColours& colours);
  int Style() const { return style_; }
  const std::array<BBReceiptColumn, kColumns>& Columns() const { return columns_; }
  // The rows that fit an inner height: L = height / N (at least 1) rows of R = height / L pixels.
  void Measure(int height);
  // Column widths in pixels of an inner width (CalcColumns).
  void CalcColumns(int width);
  const std::array<int, kColumns>& Widths() const { return widths_; }

  // The lines from the copy (its lock held by the caller): all again, one item, none.
  void RefillLines(const CTransaction& t);
  void SetLine(const CTransaction& t, int i);
  void ClearLines();

  std::vector<CItemLine>& Lines() { return lines_; }
  const std::vector<CItemLine>& Lines() const { return lines_; }
  int RowTarget() const { return rowTarget_; }
  int InView() const { return inView_; }
  int RowHeight() const { return rowHeight_; }
  int FirstShown() const { return first_; }
  // The paint's bookkeeping: a changed first line forces a full redraw.
  bool TakeFirstChange();
  void ForceFullRedraw() { lastFirst_ = -1; }
  bool Partial() const { return partial_; }
  void EndPaint() { partial_ = false; }

 private:
  int style_ = 2;
  std::array<BBReceiptColumn, kColumns> columns_{};
  std::array<int, kColumns> widths_{};
  CItemLine template_;
  std::vector<CItemLine> lines_;
  int rowTarget_ = 35;
  int inView_ = 1;
  int rowHeight_ = 35;
  int first_ = 0;
  int lastFirst_ = -1;
  bool partial_ = false;
};

// The billboard's copy of the current sale, and the owner-tracked lock that every read and write of it
// holds (re-entrant for its owner).
CTransaction& BB13Copy();
CKWOwnerLock& BB13CopyLock();
// Copies a sale whole into the copy under its lock.
void BB13CopyTransactionNow(const CTransaction& tran);

}  // namespace brenlo::windows
