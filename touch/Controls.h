// The system's own controls that the engine hosts on its panels: the item list, the table plan and
// the grid. The engine drives them only through these interfaces; the stand-ins below draw and
// report touches in the simplest way until the controls themselves are built.
#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "touch/KWTouchPlus.h"

// Events of the hosted controls, reported to their panel with the control identifier.
class IKWControlEvents {
 public:
  virtual ~IKWControlEvents() = default;
  virtual void OnGridTouch(int id, int row, int column) = 0;
  virtual void OnListRowClick(int id, int row, int selected) = 0;
  // Tables of a floor plan: Click, MouseDown and MouseUp (button 1 left, 2 right; shift as the
  // button control's).
  virtual void OnTableClick(int id) {}
  virtual void OnTableDblClick(int id) {}
  virtual void OnTableMouseDown(int id, short button, short shift, int x, int y) {}
  virtual void OnTableMouseUp(int id, short button, short shift, int x, int y) {}
};

// Item list (rows count from 1; row 0 of SetItem and SetItem2 is the total row). Texts are
// Windows-1252; colours are 0x00BBGGRR values, -1 leaving a colour as it is.
class KWItemList {
 public:
  virtual ~KWItemList() = default;
  virtual QWidget* Widget() = 0;
  virtual bool WithTotal() = 0;
  virtual void WithTotal(bool on) = 0;
  virtual short SelectMode() = 0;
  virtual void SelectMode(short mode) = 0;
  virtual int32_t Hold() = 0;
  virtual void Hold(int32_t hold) = 0;
  virtual std::string Tag() = 0;
  virtual void Tag(const std::string& text) = 0;
  virtual int32_t NItems() = 0;
  virtual void NItems(int32_t n) = 0;
  virtual void Clear() = 0;
  virtual void SetColours(short row, int32_t fore, int32_t back) = 0;
  // which: not 0 the font of the column's lines, 0 the total row's.
  virtual void SetFont(short which, short column, const std::string& face, double size,
                       const std::string& style) = 0;
  virtual int32_t GetSelected(int32_t n) = 0;
  virtual void ScrollTo(short row) = 0;
  // The texts are addresses of zero-terminated texts of this process; null leaves a column.
  virtual void SetItem(short row, const char* c1, const char* c2, const char* c3,
                       const char* c4) = 0;
  virtual void SetItem2(short row, const std::string& s1, const std::string& s2,
                        const std::string& s3, const std::string& s4) = 0;
  virtual bool Select(short row, short value) = 0;
  virtual short Void(short row) = 0;
  virtual void Void(short row, short value) = 0;
  virtual void Refresh() = 0;
  // The five columns' widths, colours and orientations (five entries each; null leaves them).
  virtual void SetColParams(const float* widths, const int32_t* colours,
                            const int32_t* orientations) = 0;
  virtual void GetColParams(float* widths, int32_t* colours, int32_t* orientations) = 0;
  // Copies the rectangle of the item lines into rect when given; the answer is always false.
  virtual bool GetItemArea(KWTRect* rect) = 0;
  // Drawing parameters; their numbers mean what the item list says.
  virtual bool SetParam(int32_t parameter, int32_t value) = 0;
  virtual bool SetParam2(int32_t parameter, int32_t value, int32_t value2) = 0;
  virtual bool SetParams(int32_t parameter, const std::string& text) = 0;
  virtual void AboutBox() = 0;
};

// Grid (rows and columns count from 1; row 0 or column 0 address every row or column).
class KWGrid {
 public:
  virtual ~KWGrid() = default;
  virtual QWidget* Widget() = 0;
  // 1 when the column is 0..columns (nothing changes; widths are set by SetColWidths).
  virtual int32_t SetColWidth(short column, short width) = 0;
  virtual int32_t SetDimensions(short rows, short columns) = 0;
  virtual void SetColWidths(int32_t count, const uint16_t* widths) = 0;
  // Colour of the grid lines (0x00BBGGRR) and their width in pixels.
  virtual uint32_t GridColour() = 0;
  virtual void GridColour(uint32_t colour) = 0;
  virtual int32_t GridlineWidth() = 0;
  virtual void GridlineWidth(int32_t width) = 0;
  virtual void Write(int32_t row, int32_t column, const std::string& text) = 0;
  virtual int32_t GetRowCount() = 0;
  virtual void SetAlignH(int32_t row, int32_t column, short alignment) = 0;
  virtual void SetAlignV(int32_t row, int32_t column, short alignment) = 0;
  virtual void SetEnabled(int32_t row, int32_t column, int32_t value) = 0;
  // SetColWidths with the three values as the first three widths; answers 0.
  virtual int32_t Test1(int32_t width1, int32_t width2, int32_t width3) = 0;
  virtual void SetForeColour(int32_t row, int32_t column, uint32_t colour) = 0;
  virtual void SetBackColour(int32_t row, int32_t column, uint32_t colour) = 0;
  virtual void SetTextFont(int32_t row, int32_t column, const std::string& face, int32_t height,
                           const std::string& style) = 0;
  virtual void Embiggen(int32_t row, int32_t column, short nx, short ny) = 0;
  virtual void SetHeld(short hold) = 0;
  virtual int32_t GetColCount() = 0;
  virtual void ResetGrid() = 0;
  virtual void AboutBox() = 0;
};

// Table of a floor plan.
class BrenloTable {
 public:
  virtual ~BrenloTable() = default;
  virtual QWidget* Widget() = 0;
  virtual void Selected(bool on) = 0;
  virtual std::string Tag() = 0;
  virtual void Tag(const std::string& text) = 0;
  virtual int32_t Style() = 0;
  virtual int32_t TableNo() = 0;
  virtual void TableNo(int32_t number) = 0;
  virtual void Enabled(bool on) = 0;
  virtual void Status(int32_t value) = 0;
  virtual void ServerNo(int32_t value) = 0;
  virtual void Covers(int32_t value) = 0;
  virtual int32_t Split() = 0;
  virtual void Split(int32_t value) = 0;
  virtual void StatusText(const std::string& text) = 0;
  virtual void OpenTime(const std::string& text) = 0;
  virtual void AccessTime(const std::string& text) = 0;
  virtual void ServerName(const std::string& text) = 0;
  virtual void TableName(const std::string& text) = 0;
  // Reads the table's layout from section `index` (1-based) of the floor-plan file at `path` (an
  // on-disk path); false when that table is not in the file.
  virtual bool Load(const std::string& path, int32_t index) = 0;
  // Scale and offset applied to the positions and sizes read by the next Load only.
  virtual void SetLoadZoom(int32_t xOffset, int32_t yOffset, double factor) = 0;
  virtual void RefreshText() = 0;
};

namespace brenlo::touch {

// Makers of the hosted controls: each creates its control as a visible child of `parent` with the
// control identifier and the event sink, or gives null when it cannot. Deleting the control's
// Widget() deletes the control. The defaults make the controls of this system; tests may put makers
// of their own in place.
struct ControlMakers {
  std::function<KWItemList*(QWidget* parent, int id, IKWControlEvents* sink)> itemList;
  std::function<BrenloTable*(QWidget* parent, int id, IKWControlEvents* sink)> table;
  std::function<KWGrid*(QWidget* parent, int id, IKWControlEvents* sink)> grid;
};
ControlMakers& Makers();
// Puts the default makers back.
void ResetMakers();

}  // namespace brenlo::touch

namespace brenlo::touch {

// Stand-in table of a floor plan: keeps the values the engine sets, reads its number, style, tag
// and position from its section of the floor-plan file, shows its tag and reports touches.
class CBrenloTableStandIn : public QWidget, public BrenloTable {
 public:
  CBrenloTableStandIn(QWidget* parent, int id, IKWControlEvents* sink)
      : QWidget(parent), id_(id), sink_(sink) {}
  QWidget* Widget() override { return this; }
  void Selected(bool on) override { selected_ = on; update(); }
  bool IsSelected() const { return selected_; }
  std::string Tag() override { return tag_; }
  void Tag(const std::string& text) override { tag_ = text; update(); }
  int32_t Style() override { return style_; }
  void SetStyle(int32_t style) { style_ = style; }
  int32_t TableNo() override { return tableNo_; }
  void TableNo(int32_t number) override { tableNo_ = number; }
  void Enabled(bool on) override { setEnabled(on); }
  void Status(int32_t value) override { status_ = value; }
  void ServerNo(int32_t value) override { serverNo_ = value; }
  void Covers(int32_t value) override { covers_ = value; }
  int32_t Split() override { return split_; }
  void Split(int32_t value) override { split_ = value; }
  void StatusText(const std::string& text) override { texts_[0] = text; }
  void OpenTime(const std::string& text) override { texts_[1] = text; }
  void AccessTime(const std::string& text) override { texts_[2] = text; }
  void ServerName(const std::string& text) override { texts_[3] = text; }
  void TableName(const std::string& text) override { texts_[4] = text; }
  bool Load(const std::string& path, int32_t index) override;
  void SetLoadZoom(int32_t xOffset, int32_t yOffset, double factor) override;
  void RefreshText() override { update(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int id_;
  IKWControlEvents* sink_;
  bool selected_ = false;
  std::string tag_;
  int32_t style_ = 0;
  int32_t tableNo_ = 0;
  int32_t status_ = 0, serverNo_ = 0, covers_ = 0, split_ = 0;
  std::array<std::string, 5> texts_;
  double zoom_ = 1.0;
  int32_t zoomX_ = 0, zoomY_ = 0;
};

}  // namespace brenlo::touch
