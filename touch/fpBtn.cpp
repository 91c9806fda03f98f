/*
 * Keeps the look of a button as one KitCell for the whole button and a list of kit cells, and
 * paints both. Setters of cell members write to the record that Addressed() picks, so a caller
 * sets the cell index first; Changed() then asks for a repaint at the next frame, and several
 * changes share it. paintEvent works from back to front: background, the whole button's picture
 * and text, the kit cells, the 3-D edge and the border ring. Mouse events go to the sink with the
 * control identifier, as long as the button is enabled and not static.
 */
#include "touch/fpBtn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/text/Text.h"
#include "touch/FramePacer.h"

using brenlo::touch::ColourFromValue;

CfpBtn::CfpBtn(QWidget* parent, int controlId, IfpBtnEvents* sink)
    : QWidget(parent), id_(controlId), sink_(sink) {
  // Qt then draws what lies behind the button first. A transparent button, back style 2 and the
  // corners outside a rounded shape rely on it.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setFocusPolicy(Qt::NoFocus);
}

// Drawn at the next frame with every other change made before it.
void CfpBtn::Changed() { brenlo::touch::RepaintNextFrame(this, repaintQueued_); }

// With two kit cells, indexes 0 and 1 address them, while -1, 2 and above fall back to the whole
// button. The reference holds until SetCellCount resizes the list.
CfpBtn::KitCell& CfpBtn::Addressed() {
  if (cellIndex_ >= 0 && cellIndex_ < short(cells_.size())) return cells_[size_t(cellIndex_)];
  return whole_;
}

// The same fallback as Addressed(), but for the index passed in, so reading does not disturb the
// cell selected for the setters.
const CfpBtn::KitCell& CfpBtn::Cell(int index) const {
  if (index >= 0 && index < int(cells_.size())) return cells_[size_t(index)];
  return whole_;
}

void CfpBtn::SetEnabled(bool on) { enabled_ = on; Changed(); }
void CfpBtn::SetBackColor(uint32_t colour) {
  KitCell& c = Addressed();
  c.backColor = colour;
  // A colour ends transparency, so a caller that wants a transparent cell must call
  // SetCellTransparent after this.
  c.transparent = false;
  Changed();
}
void CfpBtn::SetForeColor(uint32_t colour) { Addressed().foreColor = colour; Changed(); }
void CfpBtn::SetText(const std::string& text) { Addressed().text = text; Changed(); }
void CfpBtn::SetSegmentShape(int shape) { segmentShape_ = shape; Changed(); }
void CfpBtn::SetSegmentRoundWidth(float w) { roundWidth_ = w; Changed(); }
void CfpBtn::SetSegmentRoundHeight(float h) { roundHeight_ = h; Changed(); }
// The kit cell's border is drawn by DrawKitCell, the button's own as the ring at the end of
// paintEvent; segmentApplyTo_ 1 with a selected cell chooses the first.
void CfpBtn::SetBorderWidth(short width) {
  if (segmentApplyTo_ == 1 && cellIndex_ >= 0) Addressed().borderWidth = width;
  else borderWidth_ = width;
  Changed();
}
void CfpBtn::SetBorderColor(uint32_t colour) {
  if (segmentApplyTo_ == 1 && cellIndex_ >= 0) Addressed().borderColor = colour;
  else borderColor_ = colour;
  Changed();
}
void CfpBtn::SetThreeDWidth(short width) { threeDWidth_ = width; Changed(); }
void CfpBtn::SetThreeDShadowColor(uint32_t colour) { shadow_ = colour; Changed(); }
void CfpBtn::SetThreeDHighlightColor(uint32_t colour) { highlight_ = colour; Changed(); }
void CfpBtn::SetNoPointerFocus(bool on) { setFocusPolicy(on ? Qt::NoFocus : Qt::ClickFocus); }
void CfpBtn::SetCellLeft(float v) { Addressed().left = v; Changed(); }
void CfpBtn::SetCellTop(float v) { Addressed().top = v; Changed(); }
void CfpBtn::SetCellWidth(float v) { Addressed().width = v; Changed(); }
void CfpBtn::SetCellHeight(float v) { Addressed().height = v; Changed(); }
void CfpBtn::SetCellOrientation(int v) { Addressed().orientation = v; Changed(); }
void CfpBtn::SetAlignTextH(int v) { Addressed().alignH = v; Changed(); }
void CfpBtn::SetAlignTextV(int v) { Addressed().alignV = v; Changed(); }
void CfpBtn::SetPicture(PictureRef picture) { Addressed().picture = std::move(picture); Changed(); }
void CfpBtn::SetPictureStyle(int style) { Addressed().pictureStyle = style; Changed(); }
void CfpBtn::SetCellWordWrap(bool on) { Addressed().wordWrap = on; Changed(); }
void CfpBtn::SetCellCount(short count) {
  if (count < 0) count = 0;
  // New kit cells start with the whole button's settings, without its text and picture.
  KitCell fresh = whole_;
  fresh.text.clear();
  fresh.picture.reset();
  fresh.maskPicture.reset();
  // The button's background shows through a new cell until it gets a colour.
  fresh.transparent = true;
  // Cells below the new count keep their settings: going from 2 to 3 adds one fresh cell and
  // leaves 0 and 1 alone.
  cells_.resize(size_t(count), fresh);
  Changed();
}
void CfpBtn::SetBackStyle(int style) { backStyle_ = style; Changed(); }
void CfpBtn::SetCellMaskColor(uint32_t colour) { Addressed().maskColor = colour; Changed(); }
void CfpBtn::SetCellTransparent(bool on) { Addressed().transparent = on; Changed(); }
void CfpBtn::SetFontName(const std::string& face) { Addressed().fontName = face; Changed(); }
std::string CfpBtn::FontName() const {
  return cellIndex_ >= 0 ? Cell(cellIndex_).fontName : whole_.fontName;
}
void CfpBtn::SetFontSize(float points) { Addressed().fontSize = points; Changed(); }
void CfpBtn::SetFontBold(bool on) { Addressed().fontBold = on; Changed(); }
void CfpBtn::SetCellMaskPicture(PictureRef picture) {
  Addressed().maskPicture = std::move(picture);
  Changed();
}
void CfpBtn::SetCellMaskPictureStyle(int style) { Addressed().maskPictureStyle = style; Changed(); }

namespace {

// Style 1 stretches the picture over the area, 2 fits it with its proportions kept, 3 tiles it,
// and other values centre it at its own size. In style 2 a picture of 200 x 100 in an area of 50 x
// 50 becomes 50 x 25, with 12.5 free above and below.
void DrawFpBtnPicture(QPainter& painter, const QImage& image, int style, const QRectF& area) {
  if (image.isNull() || area.isEmpty()) return;
  switch (style) {
    case 1:
      painter.drawImage(area, image);
      break;
    case 2: {
      QSizeF size = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
      QRectF target(QPointF(0, 0), size);
      target.moveCenter(area.center());
      painter.drawImage(target, image);
      break;
    }
    case 3:
      // The restore brings back the clip that paintEvent may have set for a rounded button.
      painter.save();
      painter.setClipRect(area);
      painter.drawTiledPixmap(area, QPixmap::fromImage(image), QPointF(0, 0));
      painter.restore();
      break;
    default: {
      QRectF target(QPointF(0, 0), QSizeF(image.size()));
      target.moveCenter(area.center());
      painter.drawImage(target, image);
      break;
    }
  }
}

// The mask picture with every pixel of the mask colour left out.
QImage FpBtnMasked(const QImage& image, uint32_t maskColor) {
  // One 32-bit word per pixel lets the loop read a line as QRgb, with an alpha byte to clear.
  // Writing goes to this image's own data, so the stored picture stays whole.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is cut off on both sides, so a pixel matches by red, green and blue alone.
  QRgb key = ColourFromValue(maskColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

// The font of a kit cell. A screen uses a handful of faces and sizes; building and matching a
// QFont for every cell of every repaint cost more than drawing its text.
const QFont& FpBtnFont(const std::string& name, float size, bool bold) {
  struct Entry {
    std::string name;
    float size;
    bool bold;
    QFont font;
  };
  // One list per thread needs no lock.
  thread_local std::vector<Entry> fonts;
  for (const Entry& e : fonts)
    if (e.size == size && e.bold == bold && e.name == name) return e.font;
  // Clearing or growing the list ends references returned earlier, so a caller must use the font
  // before asking for the next one.
  if (fonts.size() >= 64) fonts.clear();
  QFont font(QString::fromStdString(name));
  // Without the Windows face, a typewriter face stands in for "Courier New" (DejaVu Sans Mono).
  if (brenlo::text::EqualNoCase(name, "Courier New")) font.setStyleHint(QFont::TypeWriter);
  // A size of 0.5 or less is drawn as 11 points, but the entry keeps the size asked for, so the
  // next lookup finds it.
  font.setPointSizeF(size > 0.5f ? size : 11.0);
  font.setBold(bold);
  fonts.push_back(Entry{name, size, bold, font});
  return fonts.back().font;
}

// 0 is left or top, 2 right or bottom, and other values centre: h 2 with v 0 gives the top right
// corner.
int FpBtnAlignment(int h, int v) {
  int flags = h == 0 ? Qt::AlignLeft : h == 2 ? Qt::AlignRight : Qt::AlignHCenter;
  flags |= v == 0 ? Qt::AlignTop : v == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
  return flags;
}

}  // namespace

// With `whole` set, background and border are left out, because paintEvent draws them itself in
// the button's shape.
void CfpBtn::DrawKitCell(QPainter& painter, const KitCell& cell, const QRectF& area,
                         bool whole) const {
  if (!whole && !cell.transparent) painter.fillRect(area, ColourFromValue(cell.backColor));
  if (cell.picture) DrawFpBtnPicture(painter, cell.picture->image, cell.pictureStyle, area);
  if (cell.maskPicture)
    DrawFpBtnPicture(painter, FpBtnMasked(cell.maskPicture->image, cell.maskColor),
                     cell.maskPictureStyle, area);
  if (!whole && cell.borderWidth > 0) {
    painter.setPen(QPen(ColourFromValue(cell.borderColor), cell.borderWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen runs centred on the line, so half its width is taken off: a border of 3 moves in by
    // 1.5 and stays within the area.
    painter.drawRect(area.adjusted(cell.borderWidth / 2.0, cell.borderWidth / 2.0,
                                   -cell.borderWidth / 2.0, -cell.borderWidth / 2.0));
  }
  if (cell.text.empty()) return;
  painter.setFont(FpBtnFont(cell.fontName, cell.fontSize, cell.fontBold));
  painter.setPen(ColourFromValue(cell.foreColor));
  // An "&" in the text underlines the next character; "&&" draws one "&".
  int flags = FpBtnAlignment(cell.alignH, cell.alignV) | Qt::TextShowMnemonic;
  if (cell.wordWrap) flags |= Qt::TextWordWrap;
  QString text = QString::fromStdString(brenlo::text::Cp1252ToUtf8(cell.text));
  text.remove(QLatin1Char('\r'));   // line breaks arrive as CR LF
  painter.save();
  QRectF box = area;
  // Orientation 2 turns the text by 90 degrees clockwise, 3 by 270, 4 by 180; other values leave
  // it upright.
  int quarterTurns = cell.orientation == 2 ? 1 : cell.orientation == 3 ? 3 : cell.orientation == 4 ? 2 : 0;
  if (quarterTurns) {
    // After the move the box lies around the origin. A quarter turn exchanges its sides: an area
    // of 40 x 20 gets a box 20 wide and 40 high, which covers the area again once turned.
    painter.translate(area.center());
    painter.rotate(90.0 * quarterTurns);
    box = quarterTurns == 2 ? QRectF(-area.width() / 2, -area.height() / 2, area.width(), area.height())
                            : QRectF(-area.height() / 2, -area.width() / 2, area.height(), area.width());
  }
  painter.drawText(box, flags, text);
  painter.restore();
}

void CfpBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QRectF all(0, 0, width(), height());
  // Shape 4 is an ellipse. Shape 1 is rounded when a round width or height is set; these are
  // corner diameters, so a width of 20 gives a radius of 10.
  bool rounded = segmentShape_ == 4 || (segmentShape_ == 1 && (roundWidth_ != 0 || roundHeight_ != 0));
  if (rounded) {
    QPainterPath shape;
    if (segmentShape_ == 4) shape.addEllipse(all);
    else shape.addRoundedRect(all, std::fabs(roundWidth_) / 2, std::fabs(roundHeight_) / 2);
    // The clip stays for the rest of the painting and cuts pictures, cells and edges to the shape
    // too.
    painter.setClipPath(shape);
    if (backStyle_ != 2 && !whole_.transparent)
      painter.fillPath(shape, ColourFromValue(whole_.backColor));
  } else if (backStyle_ != 2 && !whole_.transparent) {
    // A plain button needs no clip: the painter already keeps to the widget.
    painter.fillRect(rect(), ColourFromValue(whole_.backColor));
  }
  int edge = threeDWidth_ > 0 ? threeDWidth_ : 0;
  int border = borderWidth_ > 0 ? borderWidth_ : 0;
  // A button of 100 x 50 with border 2 and edge 1 leaves 94 x 44 for its own picture and text.
  QRectF inner = all.adjusted(edge + border, edge + border, -(edge + border), -(edge + border));
  DrawKitCell(painter, whole_, inner, true);
  for (const KitCell& cell : cells_) {
    // Percent of the full button, not of `inner`: left 25 and width 50 on a button 80 wide give x
    // 20 and width 40. Later cells cover earlier ones.
    QRectF area(all.width() * cell.left / 100.0, all.height() * cell.top / 100.0,
                all.width() * cell.width / 100.0, all.height() * cell.height / 100.0);
    DrawKitCell(painter, cell, area, false);
  }
  // The 3-D edge: lit on the top and left, shaded on the bottom and right.
  // Lines of one pixel, filled as rectangles (the cheapest thing the painter draws).
  QColor lit = ColourFromValue(highlight_), shaded = ColourFromValue(shadow_);
  for (int i = 0; i < edge; ++i) {
    int o = border + i;
    int w = width() - 2 * o, h = height() - 2 * o;
    // A button too small for its edge stops here, before a side would become negative.
    if (w <= 0 || h <= 0) break;
    painter.fillRect(o, o, w, 1, lit);
    painter.fillRect(o, o, 1, h, lit);
    painter.fillRect(o, height() - 1 - o, w, 1, shaded);
    painter.fillRect(width() - 1 - o, o, 1, h, shaded);
  }
  if (border > 0) {
    painter.setPen(Qt::NoPen);
    // The path's odd-even fill leaves the inner rectangle free, so just the ring between the two
    // is painted.
    QPainterPath ring;
    ring.addRect(all);
    ring.addRect(all.adjusted(border, border, -border, -border));
    painter.fillPath(ring, ColourFromValue(borderColor_));
  }
}

namespace {
short FpBtnButtonCode(Qt::MouseButton b) {
  return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}
short FpBtnShiftCode(Qt::KeyboardModifiers m) {
  return short(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
               ((m & Qt::AltModifier) ? 4 : 0));
}
}  // namespace

void CfpBtn::mousePressEvent(QMouseEvent* event) {
  // Accepted even when disabled or static, so the press does not go on to the panel behind the
  // button.
  event->accept();
  if (!TakesTouches() || !sink_) return;
  if (event->button() == Qt::LeftButton) leftDown_ = true;
  QPoint p = event->position().toPoint();
  sink_->OnBtnMouseDown(id_, FpBtnButtonCode(event->button()), FpBtnShiftCode(event->modifiers()),
                        p.x(), p.y());
}

void CfpBtn::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  bool wasDown = leftDown_ && event->button() == Qt::LeftButton;
  // Cleared before the check below, so a button disabled between press and release does not keep
  // an old press.
  if (event->button() == Qt::LeftButton) leftDown_ = false;
  if (!TakesTouches() || !sink_) return;
  QPoint p = event->position().toPoint();
  // The sink may destroy this button; keep what is needed for the click first.
  int id = id_;
  IfpBtnEvents* sink = sink_;
  bool click = wasDown && rect().contains(p);
  sink->OnBtnMouseUp(id, FpBtnButtonCode(event->button()), FpBtnShiftCode(event->modifiers()),
                     p.x(), p.y());
  // No member may be used from here on; a click needs a left press and release on this button,
  // with the release still inside it.
  if (click) sink->OnBtnClick(id);
}
