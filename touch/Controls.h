// The system's own controls that the engine hosts on its panels: the item list, the table plan and
// the grid (controls/). The engine drives them only through these interfaces and makes them through
// the makers below.
#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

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

// Table of a floor plan. Colours are OLE colours (0x00BBGGRR, or a system colour with the high bit
// set; 0xFFFFFFFF is none where a property allows it). Label members take a label index 0-5.
class BrenloTable {
 public:
  virtual ~BrenloTable() = default;
  virtual QWidget* Widget() = 0;
  virtual std::string BitmapPath() = 0;
  virtual void BitmapPath(const std::string& path) = 0;
  virtual bool Selected() = 0;
  virtual void Selected(bool on) = 0;
  virtual std::string BitmapSelPath() = 0;
  virtual void BitmapSelPath(const std::string& path) = 0;
  virtual int32_t Shape() = 0;
  virtual void Shape(int32_t shape) = 0;
  virtual uint32_t BackColor() = 0;
  virtual void BackColor(uint32_t colour) = 0;
  virtual std::string Tag() = 0;
  virtual void Tag(const std::string& text) = 0;
  virtual int32_t Style() = 0;
  virtual void Style(int32_t style) = 0;
  virtual uint32_t TableSelFill() = 0;
  virtual void TableSelFill(uint32_t colour) = 0;
  virtual uint32_t BorderColor() = 0;
  virtual void BorderColor(uint32_t colour) = 0;
  virtual int32_t BorderWidth() = 0;
  virtual void BorderWidth(int32_t width) = 0;
  virtual int32_t BitmapMargin() = 0;
  virtual void BitmapMargin(int32_t margin) = 0;
  virtual int32_t StatusBarWidth() = 0;
  virtual void StatusBarWidth(int32_t width) = 0;
  virtual int32_t StatusBarStyle() = 0;
  virtual void StatusBarStyle(int32_t style) = 0;
  virtual int32_t Status() = 0;
  virtual void Status(int32_t value) = 0;
  virtual bool Smoking() = 0;
  virtual void Smoking(bool on) = 0;
  virtual int32_t BitmapTransparent() = 0;
  virtual void BitmapTransparent(int32_t on) = 0;
  virtual std::string StatusText() = 0;
  virtual void StatusText(const std::string& text) = 0;
  virtual std::string OpenTime() = 0;
  virtual void OpenTime(const std::string& text) = 0;
  virtual std::string AccessTime() = 0;
  virtual void AccessTime(const std::string& text) = 0;
  virtual int32_t ServerNo() = 0;
  virtual void ServerNo(int32_t value) = 0;
  virtual std::string ServerName() = 0;
  virtual void ServerName(const std::string& text) = 0;
  virtual std::string TableName() = 0;
  virtual void TableName(const std::string& text) = 0;
  virtual int32_t TableNo() = 0;
  virtual void TableNo(int32_t number) = 0;
  virtual int32_t Covers() = 0;
  virtual void Covers(int32_t value) = 0;
  virtual int32_t Split() = 0;
  virtual void Split(int32_t value) = 0;
  virtual bool ActiveBorder() = 0;
  virtual void ActiveBorder(bool on) = 0;
  virtual uint32_t TableFill() = 0;
  virtual void TableFill(uint32_t colour) = 0;
  virtual bool Visible() = 0;
  virtual void Visible(bool on) = 0;
  // Reads the table's layout from section `index` (1-based) of the floor-plan file at `path` (an
  // on-disk path); false when that table is not in the file.
  virtual bool Load(const std::string& path, int32_t index) = 0;
  // Writes the table's layout as section `index` of the file; the result of the write.
  virtual bool Save(const std::string& path, int32_t index) = 0;
  // Scale and offset applied to the positions and sizes read by the next Load only.
  virtual void SetLoadZoom(int32_t xOffset, int32_t yOffset, double factor) = 0;
  virtual void RefreshText() = 0;
  virtual uint32_t Pen(short index) = 0;
  virtual void Pen(short index, uint32_t colour) = 0;
  virtual std::string FontName(short index) = 0;
  virtual void FontName(short index, const std::string& face) = 0;
  virtual int32_t FontSize(short index) = 0;
  virtual void FontSize(short index, int32_t tenths) = 0;
  virtual int32_t FontBold(short index) = 0;
  virtual void FontBold(short index, int32_t on) = 0;
  virtual int32_t FontItalic(short index) = 0;
  virtual void FontItalic(short index, int32_t on) = 0;
  virtual int32_t FontUnderline(short index) = 0;
  virtual void FontUnderline(short index, int32_t on) = 0;
  virtual std::string Label(short index) = 0;
  virtual void Label(short index, const std::string& text) = 0;
  virtual double LabelHeight(short index) = 0;
  virtual void LabelHeight(short index, double percent) = 0;
  virtual uint32_t StatusBarColour(short index) = 0;
  virtual void StatusBarColour(short index, uint32_t colour) = 0;
  virtual std::string StateText(int32_t state) = 0;
  virtual void StateText(int32_t state, const std::string& text) = 0;
  virtual void Refresh() = 0;
  virtual bool Enabled() = 0;
  virtual void Enabled(bool on) = 0;
  virtual void AboutBox() = 0;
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
KWTOUCHPLUS_API ControlMakers& Makers();
// Puts the default makers back.
KWTOUCHPLUS_API void ResetMakers();

}  // namespace brenlo::touch
