// BrenloTable: one restaurant table of a floor plan. A shape (rectangle, ellipse, diamond or rounded
// rectangle) in the table colour, an optional picture, a two-colour status bar, a smoking mark and up
// to six labels whose templates hold macros for the table's live data. Its whole look and position
// are read from, and written to, one section of a floor-plan file (Load, Save).
#pragma once
#include <QFont>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "touch/Controls.h"

namespace brenlo::controls {

// Identity of the control and the numbers of its members, as hosts of the control know them.
namespace brenlotable {
inline constexpr char kProgId[] = "BRENLOTABLE.BrenloTableCtrl.2";
inline constexpr char kClassId[] = "{EF5DAA85-0D5F-4722-A429-95EE87D10BD3}";
inline constexpr char kVersion[] = "2.0";
enum Dispid : int {
  kBitmapPath = 1, kSelected = 2, kBitmapSelPath = 3, kShape = 4, kBackColor = 5, kTag = 6,
  kStyle = 7, kTableSelFill = 8, kBorderColor = 9, kBorderWidth = 10, kBitmapMargin = 11,
  kStatusBarWidth = 12, kStatusBarStyle = 13, kStatus = 14, kSmoking = 15,
  kBitmapTransparent = 16, kStatusText = 17, kOpenTime = 18, kAccessTime = 19, kServerNo = 20,
  kServerName = 21, kTableName = 22, kTableNo = 23, kCovers = 24, kSplit = 25,
  kActiveBorder = 26, kTableFill = 27, kVisible = 28, kLoad = 29, kSave = 30, kSetLoadZoom = 31,
  kRefreshText = 32, kPen = 33, kFontName = 34, kFontSize = 35, kFontBold = 36,
  kFontItalic = 37, kFontUnderline = 38, kLabel = 39, kLabelHeight = 40, kStatusBarColour = 41,
  kStateText = 42, kRefresh = -550, kEnabled = -514, kAboutBox = -552,
  kEventClick = -600, kEventDblClick = -601, kEventMouseDown = -605, kEventMouseUp = -607,
};
inline constexpr int kLabels = 6;
inline constexpr int kStatusLevels = 11;          // named and coloured levels 0-10
inline constexpr uint32_t kNone = 0xFFFFFFFF;     // "no colour" where a colour may be none
inline constexpr size_t kSectionLimit = 10000;    // bytes of one table's section
inline constexpr size_t kStatusDefsLimit = 8000;  // bytes of the "STATUSDEFS" section
}  // namespace brenlotable

// The process-wide status definitions shared by every table of the process: colour and text of
// levels 0-10, read from the "STATUSDEFS" section of the floor-plan file a table was loaded from
// (once per file name).
struct TableStatusDefs {
  std::array<uint32_t, brenlotable::kStatusLevels> colours;
  std::array<std::string, brenlotable::kStatusLevels> texts;
  std::string file;
  bool loaded = false;
};
TableStatusDefs& StatusDefs();
void ResetStatusDefs();   // the built-in definitions again

// An OLE colour as drawn: a system colour (high bit set) from the system colour table.
uint32_t ColourOfOle(uint32_t ole);

// The values the label macros show.
struct TableLabelValues {
  int32_t tableNo = 0, split = 0, covers = 0, status = 0, serverNo = 0;
  std::string tableName, openTime, accessTime, serverName;
};
// A label template with its backslashes and macros expanded.
std::string ExpandTableLabel(const std::string& templ, const TableLabelValues& values);

class CBrenloTableCtrl : public QWidget, public BrenloTable {
 public:
  CBrenloTableCtrl(QWidget* parent, int id, IKWControlEvents* sink);

  QWidget* Widget() override { return this; }
  std::string BitmapPath() override { return bitmapPath_; }
  void BitmapPath(const std::string& path) override { bitmapPath_ = path; update(); }
  bool Selected() override { return selected_; }
  void Selected(bool on) override { selected_ = on; update(); }
  std::string BitmapSelPath() override { return bitmapSelPath_; }
  void BitmapSelPath(const std::string& path) override { bitmapSelPath_ = path; update(); }
  int32_t Shape() override { return shape_; }
  void Shape(int32_t shape) override { shape_ = shape; update(); }
  uint32_t BackColor() override { return backColor_; }
  void BackColor(uint32_t colour) override { backColor_ = colour; update(); }
  std::string Tag() override { return tag_; }
  void Tag(const std::string& text) override { tag_ = text; }
  int32_t Style() override { return style_; }
  void Style(int32_t style) override { style_ = style; update(); }
  uint32_t TableSelFill() override { return tableSelFill_; }
  void TableSelFill(uint32_t colour) override { tableSelFill_ = colour; update(); }
  uint32_t BorderColor() override { return borderColor_; }
  void BorderColor(uint32_t colour) override { borderColor_ = colour; update(); }
  int32_t BorderWidth() override { return borderWidth_; }
  void BorderWidth(int32_t width) override { borderWidth_ = width; update(); }
  int32_t BitmapMargin() override { return bitmapMargin_; }
  void BitmapMargin(int32_t margin) override { bitmapMargin_ = margin; update(); }
  int32_t StatusBarWidth() override { return statusBarWidth_; }
  void StatusBarWidth(int32_t width) override { statusBarWidth_ = width; update(); }
  int32_t StatusBarStyle() override { return statusBarStyle_; }
  void StatusBarStyle(int32_t style) override { statusBarStyle_ = style; update(); }
  int32_t Status() override { return values_.status; }
  void Status(int32_t status) override { values_.status = status; update(); }
  bool Smoking() override { return smoking_; }
  void Smoking(bool on) override { smoking_ = on; update(); }
  int32_t BitmapTransparent() override { return bitmapTransparent_; }
  void BitmapTransparent(int32_t on) override { bitmapTransparent_ = on; update(); }
  std::string StatusText() override { return statusText_; }
  void StatusText(const std::string& text) override { statusText_ = text; }
  std::string OpenTime() override { return values_.openTime; }
  void OpenTime(const std::string& text) override { values_.openTime = text; }
  std::string AccessTime() override { return values_.accessTime; }
  void AccessTime(const std::string& text) override { values_.accessTime = text; }
  int32_t ServerNo() override { return values_.serverNo; }
  void ServerNo(int32_t number) override { values_.serverNo = number; }
  std::string ServerName() override { return values_.serverName; }
  void ServerName(const std::string& text) override { values_.serverName = text; }
  std::string TableName() override { return values_.tableName; }
  void TableName(const std::string& text) override { values_.tableName = text; }
  int32_t TableNo() override { return values_.tableNo; }
  void TableNo(int32_t number) override { values_.tableNo = number; update(); }
  int32_t Covers() override { return values_.covers; }
  void Covers(int32_t covers) override { values_.covers = covers; }
  int32_t Split() override { return values_.split; }
  void Split(int32_t split) override { values_.split = split; }
  bool ActiveBorder() override { return activeBorder_; }
  void ActiveBorder(bool on) override { activeBorder_ = on; update(); }
  uint32_t TableFill() override { return tableFill_; }
  void TableFill(uint32_t colour) override { tableFill_ = colour; update(); }
  bool Visible() override { return !isHidden(); }
  void Visible(bool on) override { setVisible(on); }
  bool Load(const std::string& path, int32_t index) override;
  bool Save(const std::string& path, int32_t index) override;
  void SetLoadZoom(int32_t xOffset, int32_t yOffset, double factor) override;
  void RefreshText() override;
  uint32_t Pen(short index) override;
  void Pen(short index, uint32_t colour) override;
  std::string FontName(short index) override;
  void FontName(short index, const std::string& face) override;
  int32_t FontSize(short index) override;
  void FontSize(short index, int32_t tenths) override;
  int32_t FontBold(short index) override;
  void FontBold(short index, int32_t on) override;
  int32_t FontItalic(short index) override;
  void FontItalic(short index, int32_t on) override;
  int32_t FontUnderline(short index) override;
  void FontUnderline(short index, int32_t on) override;
  std::string Label(short index) override;
  void Label(short index, const std::string& text) override;
  double LabelHeight(short index) override;
  void LabelHeight(short index, double percent) override;
  uint32_t StatusBarColour(short index) override;
  void StatusBarColour(short index, uint32_t colour) override;
  std::string StateText(int32_t state) override;
  void StateText(int32_t state, const std::string& text) override {}   // kept process-wide as loaded
  void Refresh() override { update(); }
  bool Enabled() override { return isEnabled(); }
  void Enabled(bool on) override { setEnabled(on); }
  void AboutBox() override;

  // Read-back for hosts and tests.
  const std::string& ExpandedLabel(int index) const { return labels_[size_t(index)].expanded; }
  QFont LabelFont(int index) const { return labels_[size_t(index)].font; }
  uint32_t LabelBackground() const { return labelBack_; }
  uint32_t Fill2() const { return fill2_; }
  // The entries of the section last loaded, by upper-case key.
  const std::map<std::string, std::string>& LoadedSection() const { return section_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  struct LabelState {
    std::string templ, expanded;
    double height = 16.0;
    uint32_t pen = 0x000000;
    std::string face = "Arial";
    int32_t size = 100, bold = 0, italic = 0, underline = 0;
    QFont font;
  };
  static bool ValidLabel(short index) { return index >= 0 && index < brenlotable::kLabels; }
  void BuildFont(LabelState& label);
  // A font member of one label: the change, the font built again, a repaint.
  void ChangeLabelFont(short index, const std::function<void(LabelState&)>& change);
  void ExpandLabel(LabelState& label) { label.expanded = ExpandTableLabel(label.templ, values_); }
  void ReadStatusDefs(const std::string& path);
  // Draw steps.
  void DrawShape(class QPainter& p, const QRect& shape);
  void DrawPicture(QPainter& p, const QRect& shape);
  void DrawStatusBar(QPainter& p, const QRect& bounds, const QRect& shape);
  void DrawSmoking(QPainter& p, const QRect& shape);
  void DrawLabels(QPainter& p, const QRect& area);

  int id_;
  IKWControlEvents* sink_;
  std::string bitmapPath_, bitmapSelPath_;
  bool selected_ = false;
  int32_t shape_ = 0;
  uint32_t backColor_;
  std::string tag_;
  int32_t style_ = 0;
  uint32_t tableSelFill_ = 0x7D7D7D;
  uint32_t borderColor_ = 0x000000;
  int32_t borderWidth_ = 1;
  int32_t bitmapMargin_ = 0;
  int32_t statusBarWidth_ = 10;
  int32_t statusBarStyle_ = 0;
  bool smoking_ = false;
  int32_t bitmapTransparent_ = 0;
  std::string statusText_;
  bool activeBorder_ = false;
  uint32_t tableFill_ = 0xAFAFAF;
  TableLabelValues values_;
  std::array<LabelState, brenlotable::kLabels> labels_;
  uint32_t labelBack_ = brenlotable::kNone;
  uint32_t fill2_ = 0xC8C8C8;
  std::array<uint32_t, 2> statusBarColours_{0x960032, 0x329600};
  double zoom_ = 1.0;
  int32_t zoomX_ = 0, zoomY_ = 0;
  std::map<std::string, std::string> section_;
};

}  // namespace brenlo::controls
