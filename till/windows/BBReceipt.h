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

#include "till/transaction/TrnRecords.h"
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

  // A line takes what it shows of its item at once (SetLine: a copy of the item's record and the little
  // the sale adds to it) and formats its texts and colours from that when they are first read: by the
  // paint, a grab or any other reader, on the windows' thread. A line read after the copy has moved on
  // shows what the item was when it was set; the configuration (names of products and promotions, the
  // currency symbol) is read at the formatting.
  class CItemLine {
    // First, and aligned as the sale's own items are (a vector's), with the free text (the sale's field
    // of it, CTransaction::FreeTextField, whole): the copies of a line set are whole aligned moves.
    alignas(16) item5_def item_{};
    alignas(16) char free_[48] = {};
    // The line's marks, side by side after them: a line set writes the four in one move.
    struct Marks {
      bool dirty = true;     // to be drawn again
      bool stale = false;    // taken and not formatted since
      bool reverse = false;  // the sale's reverse mode
      bool hasFree = false;  // the description is the free text
    };
    alignas(4) mutable Marks marks_;

   public:
    int number = 0;   // 1-based; column 0 shows it, nothing for 0

    // Takes item i of the sale; the line is formatted when it is read next, in the line's style.
    void Take(const CTransaction& t, int i);
    // Takes item i and formats it at once: style 1 (markers, description, quantity and value, with the
    // line's colours) or style 2 (description, quantity and value with the currency symbol; the
    // template's colours).
    void Fill1(const CTransaction& t, int i);
    void Fill2(const CTransaction& t, int i);

    const std::string& Text(int column) const { return Formatted().text_[static_cast<size_t>(column)]; }
    BBColour Back(int column) const { return Formatted().back_[static_cast<size_t>(column)]; }
    BBColour Fore(int column) const { return Formatted().fore_[static_cast<size_t>(column)]; }
    // The item's name as the sale formats it, or its free text.
    const std::string& Description() const { return Formatted().description_; }
    // A voided item's line is drawn struck out.
    bool Strike() const;
    // Taken and not formatted since.
    bool Stale() const { return marks_.stale; }
    // Taken since the paint last drew it (a line is taken dirty); the paint marks it drawn.
    bool Dirty() const { return marks_.dirty; }
    void Drawn() { marks_.dirty = false; }

   private:
    friend class CBB13Receipt;
    // it: item i of t.
    void Take(const CTransaction& t, const item5_def& it, int i);
    // Take of an item not a group subtotal, inline where the receipt sets its lines (BBReceipt.cpp, its
    // only user): a line set is the copy of its item and its marks, without calls.
    inline void TakeItem(const CTransaction& t, const item5_def& it);
    const CItemLine& Formatted() const {
      if (marks_.stale) Format();
      return *this;
    }
    void Format() const;
    void FillDescription() const;
    void Format1() const;
    void Format2() const;
    void Colours1() const;

    int style_ = 2;
    int32_t groupSum_ = 0;     // a group subtotal line: the group's sum up to the line
    mutable std::array<BBColour, kColumns> back_{};
    mutable std::array<BBColour, kColumns> fore_{};
    mutable std::array<std::string, kColumns> text_;
    mutable std::string description_;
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

  // The lines from the copy (its lock held by the caller): all again, one item, none. A line set is
  // formatted when it is first read.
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
  // SetLine of a line past the last (the lines up to it added, the view moved to the newest) or of a
  // group subtotal.
  void SetLineFull(const CTransaction& t, const item5_def& it, int i);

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

// While one lives on a thread, the names of products that lines format are checked against the
// configuration's change stamp once, as it begins, rather than at each line (a paint formats many).
class CBB13NamesHeld {
 public:
  CBB13NamesHeld();
  ~CBB13NamesHeld();
  CBB13NamesHeld(const CBB13NamesHeld&) = delete;
  CBB13NamesHeld& operator=(const CBB13NamesHeld&) = delete;
};

// The billboard's copy of the current sale, and the owner-tracked lock that every read and write of it
// holds (re-entrant for its owner).
CTransaction& BB13Copy();
CKWOwnerLock& BB13CopyLock();
// Copies a sale whole into the copy under its lock.
void BB13CopyTransactionNow(const CTransaction& tran);

}  // namespace brenlo::windows
