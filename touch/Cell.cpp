/*
 * Keeps the settings of one panel button and carries them over to a CfpBtn control, which exists
 * only from CreateControl to DestroyControl. Zone 0 is addressed as cell index -1 and zone n as
 * kit cell n - 1, so the setters select a cell, change it and put the index back to -1 for
 * whatever call comes next. Settings held in the zone records can be changed with no control
 * present. Colours are kept as indexes and resolved through the panel's screen when they are
 * applied.
 */
#include "touch/Cell.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cstring>

#include "touch/Library.h"
#include "touch/Panel.h"
#include "touch/Screen.h"
#include "touch/fpBtn.h"

// The copy starts at the defined size even if the source is enlarged at the time, because rect is
// taken from definedRect. The control and the drawn glyph are not copied, so the copy shows
// nothing until its own CreateControl runs.
CKWPanelButtonPlus::CKWPanelButtonPlus(const CKWPanelButtonPlus& s)
    : cellNumber(s.cellNumber),
      pressEvents(s.pressEvents),
      highlightColour(s.highlightColour),
      shadowColour(s.shadowColour),
      borderColour(s.borderColour),
      cornerHeight(s.cornerHeight),
      cornerWidth(s.cornerWidth),
      threeDWidth(s.threeDWidth),
      borderWidth(s.borderWidth),
      rect(s.definedRect),
      definedRect(s.definedRect),
      name(s.name),
      parentCell(s.parentCell),
      visible(s.visible),
      unitWidth(s.unitWidth),
      unitHeight(s.unitHeight),
      spanRows(s.spanRows),
      spanColumns(s.spanColumns),
      fontKey(s.fontKey),
      staticFlag(s.staticFlag),
      rawText(s.rawText),
      glyphFlags(s.glyphFlags),
      glyphColour(s.glyphColour),
      zoneCount(s.zoneCount),
      shownFore(s.shownFore),
      shownBack(s.shownBack),
      tag(s.tag),
      panel(s.panel) {
  for (int z = 0; z < zoneCount && z < kMaxZones; ++z) zones[size_t(z)] = s.zones[size_t(z)];
}

CKWPanelButtonPlus::~CKWPanelButtonPlus() { DestroyControl(); }

// With no panel or no screen each index resolves to 0, so text and background then count as equal
// for the invisible-cell rule.
uint32_t CKWPanelButtonPlus::Colour(int index) const {
  return panel && panel->screen ? panel->screen->Colour(index) : 0;
}

std::string CKWPanelButtonPlus::FontFace() const {
  return panel && panel->screen ? panel->screen->FontFace(fontKey) : "Courier New";
}

// Builds a fresh control from the stored state, replacing an existing one. Zone 0 supplies text,
// font, colours, alignment and picture; of the further zones only the count and the rectangles are
// handed over here.
bool CKWPanelButtonPlus::CreateControl(QWidget* parent, int id, IfpBtnEvents* sink) {
  DestroyControl();
  control_ = new CfpBtn(parent, id, sink);
  control_->setObjectName(QString::fromStdString(name));
  control_->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  CfpBtn& b = *control_;
  const CButZone& z0 = zones[0];
  b.SetThreeDAppearance(2);
  b.SetDrawFocusRect(1);
  b.SetNoPointerFocus(true);
  b.SetBorderWidth(borderWidth);
  b.SetBorderColor(Colour(borderColour));
  b.SetBackStyle(z0.backColour == kNoColour ? 2 : 0);
  b.SetFontName(FontFace());
  b.SetFontSize(z0.fontSize);
  b.SetFontBold(z0.style & 1);
  b.SetCellOrientation(z0.direction);
  ShowZoneText(z0.text, 0);
  // kNoColour marks the absence of a background and is not looked up as a colour; the back style
  // chosen above already covers that case.
  if (z0.backColour != kNoColour) ApplyBackColour(0);
  ApplyForeColour(0);
  b.SetAlignTextH(z0.alignH);
  b.SetAlignTextV(z0.alignV);
  if (z0.alignH == 2) b.SetCellWordWrap(false);
  b.SetThreeDHighlightColor(Colour(highlightColour));
  b.SetThreeDShadowColor(Colour(shadowColour));
  b.SetSegmentShape(1);
  b.SetSegmentRoundHeight(-float(cornerHeight));
  b.SetSegmentRoundWidth(-float(cornerWidth));
  b.SetThreeDWidth(short(threeDWidth));
  // Has to follow the general shape set above, since it replaces it for these two shapes.
  if (z0.shape == 1 || z0.shape == 2) {
    b.SetCellIndex(-1);
    b.SetSegmentShape(4);
  }
  b.SetStatic(staticFlag != 0);
  // Needs the geometry set earlier, because the glyph is drawn at the control's size. A zone 0
  // picture is set after it and so takes its place.
  if (glyphFlags) ApplyGlyph();
  if (z0.picture) {
    b.SetPictureStyle(z0.pictureStyle);
    b.SetPicture(z0.picture);
  }
  b.SetCellCount(short(zoneCount - 1));
  // Record k holds kit cell k's rectangle; the record after the last kit cell has no kit cell.
  for (int k = 0; k < zoneCount - 1; ++k) {
    const auto& r = zones[size_t(k)].rect;
    b.SetCellIndex(short(k));
    b.SetCellLeft(r[0]);
    b.SetCellTop(r[1]);
    b.SetCellWidth(r[2] - r[0]);
    b.SetCellHeight(r[3] - r[1]);
  }
  b.SetCellIndex(-1);
  if (visible) b.show();
  return true;
}

// Deleting a null pointer does nothing, so this may run when there is no control, as it does on
// the first CreateControl.
void CKWPanelButtonPlus::DestroyControl() {
  delete control_.data();
  control_ = nullptr;
}

// The count includes zone 0, so 4 gives three kit cells. Zones 1 and up are overwritten with zone
// 0's settings, rectangle included, so anything set for them earlier is lost and their extents
// must be set afterwards. A count out of range changes nothing.
void CKWPanelButtonPlus::SetZones(int count, bool show) {
  if (count < 1 || count > kMaxZones) return;
  zoneCount = int16_t(count);
  for (int z = 1; z < count; ++z) {
    zones[size_t(z)] = zones[0];
    // Zone 0's picture belongs to it alone; the other zones start without one.
    zones[size_t(z)].picture.reset();
  }
  if (show && control_) control_->SetCellCount(short(count - 1));
}

void CKWPanelButtonPlus::SetZoneExtent(int zone, float left, float top, float width, float height) {
  if (zone < 1 || zone >= zoneCount) return;
  // The rectangle goes into the record before the zone's own, which is where CreateControl looks
  // for it: zone 2 is kit cell 1 and uses zones[1]. Edges are stored, not sizes, so left 10 and
  // width 50 become 10 and 60, and CreateControl subtracts them to get 50 back.
  zones[size_t(zone - 1)].rect = {left, top, left + width, top + height};
  if (!control_) return;
  control_->SetCellIndex(short(zone - 1));
  control_->SetCellTop(top);
  control_->SetCellLeft(left);
  control_->SetCellWidth(width);
  control_->SetCellHeight(height);
  control_->SetCellIndex(-1);
}

void CKWPanelButtonPlus::SetZoneRect(int zone, int left, int top, int right, int bottom) {
  SetZoneExtent(zone, float(left), float(top), float(right - left), float(bottom - top));
}

// Width and colour go straight to the control and are not recorded, so they must be set again
// after CreateControl. A colour index of -1 leaves the border colour as it is.
void CKWPanelButtonPlus::SetZoneBorder(int zone, int width, int colourIndex) {
  if (zone < 1 || zone >= zoneCount || !control_) return;
  // The apply-to mode is shared by later calls on the control, so it is saved here and restored at
  // the end.
  int applyTo = control_->SegmentApplyTo();
  control_->SetSegmentApplyTo(1);
  control_->SetCellIndex(short(zone - 1));
  control_->SetBorderWidth(short(width));
  if (colourIndex != -1) control_->SetBorderColor(Colour(colourIndex));
  control_->SetSegmentApplyTo(applyTo);
  control_->SetCellIndex(-1);
}

int CKWPanelButtonPlus::GetZoneFont(int zone, KWTLogFont* font) const {
  if (zone < 1 || zone >= zoneCount || !font) return 0;
  std::memset(font, 0, sizeof(*font));
  // The control's face comes first because ShowFontFace changes it without touching fontKey.
  std::string face = control_ ? control_->FontName() : FontFace();
  // One byte less than the field is copied; the memset above has already put the terminating zero
  // there.
  std::strncpy(font->lfFaceName, face.c_str(), sizeof(font->lfFaceName) - 1);
  const CButZone& z = zones[size_t(zone - 1)];
  // Height is given in tenths of the font size, so size 12 yields 120.
  font->lfHeight = int32_t(z.fontSize * 10);
  if (z.style & 1) font->lfWeight = 700;
  if (z.style & 2) font->lfItalic = 1;
  return 1;
}

void CKWPanelButtonPlus::ShowZoneText(const std::string& text, int zone) {
  if (!control_) return;
  // Trailing carriage returns are dropped before display, so "abc\r\r" shows as "abc"; those
  // inside the text stay.
  std::string shown = text;
  while (!shown.empty() && shown.back() == '\r') shown.pop_back();
  // 65535 is accepted as another name for zone 0. Without this the cell index would come out as -2
  // instead of -1.
  if (zone == 65535) zone = 0;
  control_->SetCellIndex(short(zone - 1));
  control_->SetText(shown);
  control_->SetCellIndex(-1);
}

void CKWPanelButtonPlus::SetForeColour(int zone, int colourIndex) {
  if (!ZoneInUse(zone) || colourIndex < 0 || colourIndex > 63) return;
  zones[size_t(zone)].foreColour = uint16_t(colourIndex);
  ApplyForeColour(zone);
}

void CKWPanelButtonPlus::SetBackColour(int zone, int colourIndex) {
  if (!ZoneInUse(zone)) return;
  // Only the control is made transparent; the record keeps its previous colour index, which a
  // later ApplyBackColour would bring back.
  if (zone >= 1 && colourIndex == kNoColour) {
    if (!control_) return;
    control_->SetCellIndex(short(zone - 1));
    control_->SetCellTransparent(true);
    control_->SetCellIndex(-1);
    return;
  }
  if (colourIndex < 0 || colourIndex > 63) return;
  zones[size_t(zone)].backColour = uint16_t(colourIndex);
  ApplyBackColour(zone);
}

namespace {
// The invisible-cell rule: a cell whose zone-0 text colour equals its background is hidden while
// the library option is on. newColour is the colour just applied, other the other side's.
void ApplyInvisibleRule(CfpBtn* control, int32_t& mine, int32_t other, int32_t newColour) {
  // With the option off, or with no control, only the remembered colour is updated, so the
  // comparison is still current once the rule applies.
  if (brenlo::touch::Lib().allowInvisible && control) {
    // Equal remembered colours mean the cell was hidden. For example, with black on black,
    // changing the background to white makes the two differ and shows the control again.
    if (mine == other) {
      if (newColour != other) control->show();
      mine = newColour;
      return;
    }
    if (newColour == other) {
      control->hide();
      // The geometry of a child widget is in its parent's coordinates, so it can be passed on
      // unchanged to repaint the uncovered area.
      if (control->parentWidget()) control->parentWidget()->update(control->geometry());
    }
  }
  mine = newColour;
}
}  // namespace

void CKWPanelButtonPlus::ApplyColour(int zone, bool fore) {
  if (!ZoneInUse(zone)) return;
  const CButZone& z = zones[size_t(zone)];
  // The resolved values are compared later, not the indexes, so two different indexes with the
  // same colour also hide the cell.
  int32_t colour = int32_t(Colour(fore ? z.foreColour : z.backColour));
  if (control_) {
    control_->SetCellIndex(short(zone - 1));
    if (fore) control_->SetForeColor(uint32_t(colour));
    else control_->SetBackColor(uint32_t(colour));
    control_->SetCellIndex(-1);
  }
  if (zone == 0) {
    if (fore) ApplyInvisibleRule(control_, shownFore, shownBack, colour);
    else ApplyInvisibleRule(control_, shownBack, shownFore, colour);
  }
}

void CKWPanelButtonPlus::ApplyForeColour(int zone) { ApplyColour(zone, true); }

void CKWPanelButtonPlus::ApplyBackColour(int zone) { ApplyColour(zone, false); }

void CKWPanelButtonPlus::SetAlignH(int zone, int alignment) {
  if (!ZoneInUse(zone)) return;
  zones[size_t(zone)].alignH = uint16_t(alignment);
  if (!control_) return;
  control_->SetCellIndex(short(zone - 1));
  control_->SetAlignTextH(alignment);
  control_->SetCellIndex(-1);
}

void CKWPanelButtonPlus::SetAlignV(int zone, int alignment) {
  if (!ZoneInUse(zone)) return;
  zones[size_t(zone)].alignV = uint16_t(alignment);
  if (!control_) return;
  control_->SetCellIndex(short(zone - 1));
  control_->SetAlignTextV(alignment);
  control_->SetCellIndex(-1);
}

// Only stores the values. ShowPicture reads them, so call this before SetImage for them to affect
// that picture.
void CKWPanelButtonPlus::SetPictureStyle(int zone, int style, int mask) {
  if (!ZoneInUse(zone)) return;
  zones[size_t(zone)].pictureStyle = uint16_t(style);
  zones[size_t(zone)].pictureIsMask = uint16_t(mask ? 1 : 0);
}

// Does not check the zone itself; SetImage has done so before calling.
void CKWPanelButtonPlus::ShowPicture(int zone, const brenlo::touch::LoadedPicture& loaded) {
  if (!control_) return;
  const CButZone& z = zones[size_t(zone)];
  control_->SetCellIndex(short(zone - 1));
  if (z.pictureIsMask) {
    control_->SetSegmentApplyTo(1);
    control_->SetSegmentCount(-1);
    control_->SetCellMaskPictureStyle(z.pictureStyle);
    control_->SetCellMaskColor(loaded.maskColour);
    control_->SetCellMaskPicture(loaded.picture);
  } else {
    control_->SetPictureStyle(z.pictureStyle);
  }
  control_->SetPicture(loaded.picture);
  if (zone != 0) control_->SetCellIndex(-1);
}

// Takes the picture from the module when one is given, otherwise from the file. Returns 1 on
// success and 0 on failure.
int CKWPanelButtonPlus::SetImage(const std::string& file, int resource, int zone, KWTModule module) {
  if (!ZoneInUse(zone)) return 0;
  CButZone& z = zones[size_t(zone)];
  // The old picture goes first, so a failed load leaves the zone empty rather than showing the
  // previous image.
  z.picture.reset();
  if (control_) {
    control_->SetCellIndex(short(zone - 1));
    control_->SetPicture(nullptr);
    control_->SetCellMaskPicture(nullptr);
    control_->SetCellIndex(-1);
  }
  brenlo::touch::LoadedPicture loaded;
  if (module) {
    if (resource < 0 || resource > 65535) return 0;
    // The picture is combined with zone 0's background colour, whichever zone it is meant for.
    QImage image = brenlo::touch::ResourcePicture(module, resource);
    if (!brenlo::touch::PictureOverBackground(image, Colour(zones[0].backColour), loaded)) return 0;
  } else {
    // An empty file name is the way to remove a picture, and counts as success.
    if (file.empty()) return 1;
    if (!brenlo::touch::LoadZonePicture(file, Colour(zones[0].backColour), loaded)) return 0;
  }
  z.picture = loaded.picture;
  ShowPicture(zone, loaded);
  return 1;
}

namespace {
// Outline of one arrow of the glyph: a left arrow turned `turns` quarter turns about the centre.
QPolygon GlyphArrow(int W, int H, int turns) {
  bool horizontal = turns % 2 == 0;
  // Up and down arrows take their length from the height, since the outline is built lying down
  // and turned afterwards. At 120 by 60 a left arrow is 114 long with its tip at x = 3; an up
  // arrow is 54 long and its tip lands at y = 3.
  int L = horizontal ? W - 6 : H - 6;
  int a = horizontal ? H / 6 : W / 6;
  int b = horizontal ? H / 4 : W / 4;
  double r = horizontal ? (W ? double(H) / W : 0) : (H ? double(W) / H : 0);
  // Stretches the head on wide buttons and shortens it on narrow ones. At 120 by 60 a left arrow
  // has a = 10, b = 15 and r = 0.5, so its head is (10 + 15) * 2 = 50 long.
  double s = r < 0.8 ? 2.0 : r < 1.5 ? 1.0 : 0.5;
  int k = int((a + b) * s);
  int x0 = (W - L) / 2, y0 = H / 2;
  QPolygon p;
  p << QPoint(x0, y0) << QPoint(x0 + k, y0 - a - b) << QPoint(x0 + k, y0 - a)
    << QPoint(x0 + L, y0 - a) << QPoint(x0 + L, y0 + a) << QPoint(x0 + k, y0 + a)
    << QPoint(x0 + k, y0 + a + b) << QPoint(x0, y0 + 1);
  int cx = W / 2, cy = H / 2;
  // Each pass is a quarter turn clockwise on screen: a point 57 left of the centre moves to 57
  // above it.
  for (int t = 0; t < turns; ++t)
    for (QPoint& pt : p) pt = QPoint(cx - (pt.y() - cy), cy + (pt.x() - cx));
  return p;
}
}  // namespace

void CKWPanelButtonPlus::ApplyGlyph() {
  if (!control_) return;
  // Clears the control only if a glyph was placed here before, so with no arrow flags set a
  // picture from SetImage is left alone.
  if (glyph_) control_->SetPicture(nullptr);
  glyph_.reset();
  if (!(glyphFlags & (2 | 4 | 8 | 16))) return;
  int W = control_->width(), H = control_->height();
  if (W <= 0 || H <= 0) return;
  QPainterPath region;
  region.setFillRule(Qt::OddEvenFill);
  // left 0, up 1, right 2, down 3 quarter turns
  const std::pair<int, int> arrows[] = {{2, 0}, {4, 2}, {8, 1}, {16, 3}};
  for (auto [flag, turns] : arrows) {
    if (!(glyphFlags & flag)) continue;
    QPainterPath arrow;
    arrow.setFillRule(Qt::OddEvenFill);
    arrow.addPolygon(GlyphArrow(W, H, turns));
    arrow.closeSubpath();
    // Uniting the outlines keeps the area where arrows cross filled; with odd-even filling, merely
    // adding them to one path would leave holes there.
    region = region.united(arrow);
  }
  QImage image(W, H, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillPath(region, brenlo::touch::ColourFromValue(Colour(glyphColour)));
  painter.end();
  glyph_ = std::make_shared<CPictureHolder>(std::move(image));
  control_->SetPictureStyle(1);
  control_->SetPicture(glyph_);
}

void CKWPanelButtonPlus::MoveControl() {
  if (!control_) return;
  control_->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  control_->update();
}

// Sizes are in units, 1 to 20 each way, and the top left corner stays put. Working from
// definedRect keeps repeated calls from adding up: with right edge 100 and unitWidth 80, w = 3
// gives 260 each time.
void CKWPanelButtonPlus::SizeBig(int w, int h) {
  if (w < 1 || w > 20 || h < 1 || h > 20) return;
  rect.right = definedRect.right + (w - 1) * unitWidth;
  rect.bottom = definedRect.bottom + (h - 1) * unitHeight;
  MoveControl();
}

void CKWPanelButtonPlus::SizeNormal() {
  rect = definedRect;
  MoveControl();
}

// Swapping the two edge colours makes the button look sunken. The stored indexes stay unchanged,
// so calling with false restores the raised look.
void CKWPanelButtonPlus::ShowPushed(bool pushed) {
  if (!control_) return;
  control_->SetThreeDHighlightColor(Colour(pushed ? shadowColour : highlightColour));
  control_->SetThreeDShadowColor(Colour(pushed ? highlightColour : shadowColour));
}

// Leaves the stored threeDWidth alone, so the next CreateControl returns to that.
void CKWPanelButtonPlus::ShowThreeDWidth(int width) {
  if (control_) control_->SetThreeDWidth(short(width));
}

void CKWPanelButtonPlus::ShowFontFace(const std::string& face) {
  if (control_) control_->SetFontName(face);
}

// Passes on the size and bold bit already in the zone's record; call it after changing them there.
void CKWPanelButtonPlus::ShowZoneFont(int zone) {
  if (!control_ || !ZoneInUse(zone)) return;
  control_->SetCellIndex(short(zone - 1));
  control_->SetFontSize(zones[size_t(zone)].fontSize);
  control_->SetFontBold(zones[size_t(zone)].style & 1);
  control_->SetCellIndex(-1);
}
