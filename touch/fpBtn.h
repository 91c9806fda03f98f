// The button control that draws every touch cell and keyboard key: a widget of our own with the
// member set of the Button Objx button. Cell members address the kit cell selected by CellIndex
// (-1: the whole button); the events go to the control's event sink with its control identifier.
#pragma once
#include "touch/KWTouchPlus.h"
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "touch/Pictures.h"

class IfpBtnEvents {
 public:
  virtual ~IfpBtnEvents() = default;
  // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in the control.
  virtual void OnBtnClick(int id) = 0;
  virtual void OnBtnMouseDown(int id, short button, short shift, int x, int y) = 0;
  virtual void OnBtnMouseUp(int id, short button, short shift, int x, int y) = 0;
};

class KWTOUCHPLUS_API CfpBtn : public QWidget {
 public:
  // What one kit cell (or the whole button) draws.
  struct KitCell {
    uint32_t backColor = 0xC0C0C0;
    uint32_t foreColor = 0;
    bool transparent = false;
    std::string text;   // Windows-1252
    float left = 0, top = 0, width = 100, height = 100;   // percent of the button
    int orientation = 0;
    int alignH = 1, alignV = 1;
    bool wordWrap = true;
    PictureRef picture;
    int pictureStyle = 0;
    PictureRef maskPicture;
    int maskPictureStyle = 0;
    uint32_t maskColor = 0;
    short borderWidth = 0;
    uint32_t borderColor = 0;
    std::string fontName = "Courier New";
    float fontSize = 11.0f;
    bool fontBold = false;
  };

  CfpBtn(QWidget* parent, int controlId, IfpBtnEvents* sink);

  int ControlId() const { return id_; }

  // Members of the button (names of the control's interface).
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  void SetBackColor(uint32_t colour);
  void SetForeColor(uint32_t colour);
  void SetText(const std::string& text);
  void SetSegmentCount(short count) { segmentCount_ = count; }
  void SetSegmentShape(int shape);
  void SetSegmentRoundWidth(float w);
  void SetSegmentRoundHeight(float h);
  void SetBorderWidth(short width);
  void SetBorderColor(uint32_t colour);
  void SetThreeDWidth(short width);
  void SetThreeDShadowColor(uint32_t colour);
  void SetThreeDHighlightColor(uint32_t colour);
  void SetNoPointerFocus(bool on);
  void SetCellLeft(float v);
  void SetCellTop(float v);
  void SetCellWidth(float v);
  void SetCellHeight(float v);
  void SetCellOrientation(int v);
  void SetAlignTextH(int v);
  void SetAlignTextV(int v);
  void SetPicture(PictureRef picture);
  void SetPictureStyle(int style);
  void SetCellWordWrap(bool on);
  void SetCellCount(short count);
  short CellCount() const { return short(cells_.size()); }
  void SetCellIndex(short index) { cellIndex_ = index; }
  short CellIndex() const { return cellIndex_; }
  void SetDrawFocusRect(int v) { drawFocusRect_ = v; }
  void SetStatic(bool on) { static_ = on; }
  bool Static() const { return static_; }
  void SetThreeDAppearance(int v) { threeDAppearance_ = v; }
  void SetBackStyle(int style);
  void SetCellMaskColor(uint32_t colour);
  void SetSegmentApplyTo(int v) { segmentApplyTo_ = v; }
  int SegmentApplyTo() const { return segmentApplyTo_; }
  void SetCellTransparent(bool on);
  void SetFontName(const std::string& face);
  std::string FontName() const;
  void SetFontSize(float points);
  void SetFontBold(bool on);
  void SetCellMaskPicture(PictureRef picture);
  void SetCellMaskPictureStyle(int style);

  // Read-back of what the button draws (index -1: the whole button).
  const KitCell& Cell(int index) const;
  short ThreeDWidth() const { return threeDWidth_; }
  uint32_t ThreeDHighlightColor() const { return highlight_; }
  uint32_t ThreeDShadowColor() const { return shadow_; }
  int BackStyle() const { return backStyle_; }
  int SegmentShape() const { return segmentShape_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  KitCell& Addressed();
  void Changed();
  void DrawKitCell(QPainter& painter, const KitCell& cell, const QRectF& area, bool whole) const;
  bool TakesTouches() const { return enabled_ && !static_; }

  int id_;
  IfpBtnEvents* sink_;
  KitCell whole_;
  std::vector<KitCell> cells_;
  short cellIndex_ = -1;
  bool enabled_ = true;
  bool static_ = false;
  short segmentCount_ = 1;
  int segmentShape_ = 0;
  float roundWidth_ = 0, roundHeight_ = 0;
  short borderWidth_ = 0;
  uint32_t borderColor_ = 0;
  short threeDWidth_ = 1;
  uint32_t shadow_ = 0x808080, highlight_ = 0xFFFFFF;
  int drawFocusRect_ = 0;
  int threeDAppearance_ = 0;
  int backStyle_ = 0;
  int segmentApplyTo_ = 0;
  bool leftDown_ = false;
  bool repaintQueued_ = false;
};
