// KWItemList: the lines of the sale being rung up. A fixed grid of equally high lines with five
// columns (line number and four texts), an optional total row, selection and void marks per line,
// and touch buttons that page through the lines and the description text. Rows count from 1; row 0
// addresses the total row in SetItem. Two layouts, chosen once per process by the edition: the
// classic one with a button bar above the total row, and the 2019 one whose total row carries two
// paging pictures.
#pragma once
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "touch/Controls.h"

namespace brenlo::controls {

// Identity of the control and the numbers of its members, as hosts of the control know them.
namespace kwitemlist {
inline constexpr char kProgId[] = "KWITEMLIST.KWItemListCtrl.2";
inline constexpr char kClassId[] = "{D1AF3591-B491-4B9D-97B4-C315CF19E3FD}";
inline constexpr char kVersion[] = "2.1";
enum Dispid : int {
  kWithTotal = 1, kSelectMode = 2, kHold = 3, kTag = 4, kNItems = 5, kClear = 6, kSetColours = 7,
  kSetFont = 8, kGetSelected = 9, kSetColParams = 10, kGetColParams = 11, kScrollTo = 12,
  kSetItem = 13, kSelect = 14, kVoid = 15, kSetItem2 = 16, kGetItemArea = 17, kSetParam = 18,
  kSetParam2 = 19, kSetParams = 20, kRefresh = -550, kAboutBox = -552,
  kEventRowClick = 1,
};
inline constexpr int kColumns = 5;
}  // namespace kwitemlist

// The edition number of the platform values ("Edition"), read once per process; 2019 selects the
// 2019 layout for every item list made afterwards. A host that decides it otherwise sets it first;
// a negative value has the next item list read the platform value again.
int ItemListEdition();
void SetItemListEdition(int edition);

class CKWItemListCtrl;

// One line of the list.
struct CItemLine {
  int32_t dirty = 1;                              // drawn at the next partial repaint
  std::array<uint32_t, 5> background{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  std::array<uint32_t, 5> textColour{};           // 0x00BBGGRR
  std::array<std::string, 5> texts;               // column 0: the line number
  int32_t selected = 0;
  int32_t voided = 0;
  const CKWItemListCtrl* owner = nullptr;
  int32_t lineNumber = 0;
};

class CKWItemListCtrl : public QWidget, public KWItemList {
 public:
  CKWItemListCtrl(QWidget* parent, int id, IKWControlEvents* sink);

  QWidget* Widget() override { return this; }
  bool WithTotal() override { return withTotal_; }
  void WithTotal(bool on) override;
  short SelectMode() override { return selectMode_; }
  void SelectMode(short mode) override;
  int32_t Hold() override { return hold_; }
  void Hold(int32_t hold) override { hold_ = hold; }
  std::string Tag() override { return tag_; }
  void Tag(const std::string& text) override { tag_ = text; }
  int32_t NItems() override { return nItems_; }
  void NItems(int32_t n) override;
  void Clear() override;
  void SetColours(short row, int32_t fore, int32_t back) override;
  void SetFont(short which, short column, const std::string& face, double size,
               const std::string& style) override;
  int32_t GetSelected(int32_t n) override;
  void SetColParams(const float* widths, const int32_t* colours,
                    const int32_t* orientations) override;
  void GetColParams(float* widths, int32_t* colours, int32_t* orientations) override;
  void ScrollTo(short where) override;
  void SetItem(short row, const char* c1, const char* c2, const char* c3, const char* c4) override;
  bool Select(short row, short value) override;
  short Void(short row) override;
  void Void(short row, short value) override;
  void SetItem2(short row, const std::string& s1, const std::string& s2, const std::string& s3,
                const std::string& s4) override;
  bool GetItemArea(KWTRect* rect) override;
  bool SetParam(int32_t n, int32_t value) override;
  bool SetParam2(int32_t index, int32_t left, int32_t width) override;
  bool SetParams(int32_t n, const std::string& path) override;
  void Refresh() override;
  void AboutBox() override;

  // Read-back for hosts and tests.
  bool Layout2019() const { return layout2019_; }
  const CItemLine* Line(int row) const;     // from 1, within the line array; else null
  int FirstVisible() const { return firstVisible_; }
  int VisibleLines() const { return visibleLines_; }
  int LineHeight() const { return lineHeight_; }
  int TextPage() const { return textPage_; }
  QRect LineRect(int position) const;       // position 0 = the top line on screen
  QRect ButtonRect(int button) const { return buttons_[size_t(button)]; }
  QFont LineFont(int column) const { return lineFonts_[size_t(column)]; }
  QFont TotalFont(int column) const { return totalFonts_[size_t(column)]; }
  int PaintCount() const { return paintCount_; }   // paints that drew (not held)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct FontSpec {
    std::string face = "Tahoma";
    int tenths = 160;
    bool bold = false, italic = false, underline = false;
  };
  // Where the frame puts the lines, the button bar and the total row for the current size.
  struct Frame {
    QRect recorded;     // the item area that GetItemArea gives
    QRect items;        // the lines
    QRect bar;          // classic button bar (empty without)
    QRect totalOuter;   // total row before its edges (empty without)
    QRect total;        // total row inside its edges
  };
  Frame ComputeFrame() const;
  void ApplyGeometry();   // item area, visible lines and line height from the frame
  void BuildFonts();
  void ComputeColumnWidths();
  void GrowLines(size_t count);
  void WriteLine(short row, const char* const texts[4]);
  // Asks for a paint: the dirty lines, the total row and the bar when the partial flag is set and
  // nothing scrolled; else the whole control.
  void RequestRepaint();
  void DrawLine(class QPainter& painter, CItemLine& line, const QRect& r);
  void DrawClassicBar(QPainter& painter, const QRect& bar);
  void DrawClassicTotal(QPainter& painter, const QRect& total);
  void Draw2019Total(QPainter& painter, const QRect& total);
  void DrawPagePicture(QPainter& painter, const QRect& zone, bool up);
  int ButtonAt(const QPoint& point) const;

  int id_;
  IKWControlEvents* sink_;
  bool layout2019_;
  bool withTotal_ = true;
  short selectMode_ = 0;
  int32_t hold_ = 0;
  std::string tag_;
  int32_t nItems_ = 0;
  std::vector<CItemLine> lines_;
  CItemLine template_;
  int firstVisible_ = 0, lastPaintFirst_ = -1;
  int textPage_ = 0, lastPaintPage_ = -1;
  bool partial_ = false;
  std::string totalLabel_, totalValue_;
  bool totalChanged_ = false;
  bool paintedOnce_ = false;
  int pressedButton_ = -1;
  bool barDirty_ = false;
  std::array<QRect, 9> buttons_{};
  std::array<double, 5> widthPercent_{5.0, 11.0, 52.5, 11.0, 0.0};
  std::array<short, 5> alignment_{0, 0, 0, 2, 2};   // 0 left, 1 centre, 2 right (DrawText values)
  std::array<int, 5> pixelWidth_{};
  int labelPartWidth_ = 0, valuePartWidth_ = 0;
  std::array<FontSpec, 5> lineSpecs_, totalSpecs_;
  std::array<QFont, 5> lineFonts_, struckFonts_, totalFonts_;
  QFont barFont_;   // the digits of the text-page buttons
  int visibleLines_ = 0, lineHeight_ = 0;
  QRect itemArea_;          // lines, from the last layout
  QRect recordedArea_;      // what GetItemArea gives; empty until the first paint
  QRect totalRow_;
  QRect barRect_;
  std::array<std::pair<int, int>, 4> zones_{{{100, 125}, {250, 250}, {500, 250}, {775, 125}}};
  std::string upPicture_, downPicture_;
  int32_t touchMargin_;
  int32_t param0_ = 0;
  QRegion pending_;         // the rectangles asked for by partial repaints since the last paint
  int paintCount_ = 0;
};

}  // namespace brenlo::controls
