// Drawing and touch handling of the item list: the frame of each layout, the lines, the button bar
// with its icons, the total row with the 2019 paging pictures, and the touches on buttons and lines.
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

#include "controls/KWItemList/KWItemListCtrl.h"
#include "controls/common/ControlSupport.h"
#include "platform/paths/Paths.h"

namespace brenlo::controls {
namespace {

constexpr int kMinLineHeight = 24;
constexpr int kTotalHeight = 34;
constexpr int kClassicBarHeight = 34;
constexpr int kEdge = 2;                       // the system's edge width and height
constexpr uint32_t kClassicSelection = 0xC8A0A0;
constexpr uint32_t kBarGrey = 0xE0E0E0;

// A rectangle from its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
  // Clamping to 0 gives an empty rectangle, not one of negative size, when the control is too
  // small for its parts.
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}
// QRect::right() is the last pixel inside, one less than the edge. For left 10 and width 5 it
// gives 14, while this gives 15, which matches Edges.
int Right(const QRect& r) { return r.left() + r.width(); }
int Bottom(const QRect& r) { return r.top() + r.height(); }

// A two-pixel sunken edge inside r, as the system draws it.
void SunkenEdge(QPainter& p, const QRect& r) {
  // Two lines on each side need at least 4 pixels in both directions.
  if (r.width() < 4 || r.height() < 4) return;
  // The - 1 turns the exclusive edges into the last pixel inside, because drawLine also draws its
  // end point.
  const int l = r.left(), t = r.top(), rr = Right(r) - 1, b = Bottom(r) - 1;
  p.setPen(QColor(128, 128, 128));
  p.drawLine(l, t, rr, t);
  p.drawLine(l, t, l, b);
  p.setPen(QColor(255, 255, 255));
  p.drawLine(l, b, rr, b);
  p.drawLine(rr, t, rr, b);
  p.setPen(QColor(64, 64, 64));
  p.drawLine(l + 1, t + 1, rr - 1, t + 1);
  p.drawLine(l + 1, t + 1, l + 1, b - 1);
  p.setPen(QColor(212, 208, 200));
  p.drawLine(l + 1, b - 1, rr - 1, b - 1);
  p.drawLine(rr - 1, t + 1, rr - 1, b - 1);
}

// A flat edge: one shadow line and one face line on the chosen sides.
void FlatEdge(QPainter& p, const QRect& r, bool leftOnly) {
  const int l = r.left(), t = r.top(), rr = Right(r) - 1, b = Bottom(r) - 1;
  // The first pass draws the outer shadow lines, the second the lighter ones a pixel further in.
  for (int k = 0; k < kEdge; ++k) {
    p.setPen(k == 0 ? QColor(128, 128, 128) : QColor(212, 208, 200));
    p.drawLine(l + k, t, l + k, b);
    if (leftOnly) continue;
    p.drawLine(l, t + k, rr, t + k);
    p.drawLine(l, b - k, rr, b - k);
    p.drawLine(rr - k, t, rr - k, b);
  }
}

// A raised or pressed button face.
void ButtonFace(QPainter& p, const QRect& r, bool pressed) {
  p.fillRect(r, ColourOf(kBarGrey));
  const int l = r.left(), t = r.top(), rr = Right(r) - 1, b = Bottom(r) - 1;
  // Light and dark sides change places when pressed, which makes the face look sunken.
  p.setPen(pressed ? QColor(64, 64, 64) : QColor(255, 255, 255));
  p.drawLine(l, t, rr, t);
  p.drawLine(l, t, l, b);
  p.setPen(pressed ? QColor(255, 255, 255) : QColor(64, 64, 64));
  p.drawLine(l, b, rr, b);
  p.drawLine(rr, t, rr, b);
}

// The 32 x 32 icons of the classic buttons: triangles, with a bar for "to the end" and "to the top".
void ButtonIcon(QPainter& p, const QRect& r, int button, bool pressed) {
  ButtonFace(p, r, pressed);
  // A pressed icon moves one pixel right and down along with the face.
  const int off = pressed ? 1 : 0;
  const int cx = r.left() + r.width() / 2 + off, cy = r.top() + r.height() / 2 + off;
  // Buttons 0 and 2 move towards the end of the list and point down; 3 and 5 move towards the top
  // and point up.
  const bool down = button == 0 || button == 2;
  QPolygon triangle;
  if (down)
    triangle << QPoint(cx - 8, cy - 5) << QPoint(cx + 8, cy - 5) << QPoint(cx, cy + 4);
  else
    triangle << QPoint(cx - 8, cy + 5) << QPoint(cx + 8, cy + 5) << QPoint(cx, cy - 4);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(triangle);
  if (button == 0) p.fillRect(cx - 8, cy + 6, 17, 3, Qt::black);
  if (button == 5) p.fillRect(cx - 8, cy - 8, 17, 3, Qt::black);
  p.setBrush(Qt::NoBrush);
}

// The built-in 31 x 29 paging arrow.
QImage BuiltInArrow(bool up) {
  QImage image(31, 29, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(64, 64, 64));
  QPolygon triangle;
  if (up)
    triangle << QPoint(2, 24) << QPoint(28, 24) << QPoint(15, 4);
  else
    triangle << QPoint(2, 4) << QPoint(28, 4) << QPoint(15, 24);
  p.drawPolygon(triangle);
  return image;
}

}  // namespace

// Derives the areas from the control size alone, for three cases: lines only, classic with bar and
// total, and 2019 with total but no bar. In the classic case at height 400, the recorded area ends
// at 400 - 34 - 34 - 2 = 330, the bar covers 330 to 364 and the total frame 364 to 400, with 32
// pixels inside its edges.
CKWItemListCtrl::Frame CKWItemListCtrl::ComputeFrame() const {
  const int w = width(), h = height();
  Frame f;
  if (!withTotal_) {
    f.items = Edges(kEdge, kEdge, w - kEdge, h - kEdge);
    f.recorded = f.items;
    return f;
  }
  const int bar = layout2019_ ? 0 : kClassicBarHeight;
  f.recorded = Edges(0, 0, w, h - kTotalHeight - bar - kEdge);
  if (!layout2019_) f.bar = Edges(0, Bottom(f.recorded), w, Bottom(f.recorded) + bar);
  f.totalOuter = Edges(0, Bottom(f.recorded) + bar, w, h);
  f.total = f.totalOuter.adjusted(kEdge, kEdge, -kEdge, -kEdge);
  f.items = Edges(kEdge, kEdge, w - kEdge, Bottom(f.recorded));
  return f;
}

// Copies the frame into the members that drawing, scrolling and hit testing share, so they agree
// on where a line lies.
void CKWItemListCtrl::ApplyGeometry() {
  const Frame f = ComputeFrame();
  itemArea_ = f.items;
  totalRow_ = f.total;
  barRect_ = f.bar;
  // An area lower than one line holds no line: nothing is drawn there.
  visibleLines_ = itemArea_.height() / kMinLineHeight;
  // The lines share the height, so they are usually taller than the minimum. An area 328 high
  // holds 328 / 24 = 13 lines of 328 / 13 = 25 pixels, and 3 pixels stay free below them. The test
  // avoids a division by zero.
  lineHeight_ = visibleLines_ > 0 ? itemArea_.height() / visibleLines_ : 0;
}

void CKWItemListCtrl::resizeEvent(QResizeEvent*) { ApplyGeometry(); }

// The position counts from 0 at the first visible line; it is not an index into lines_.
QRect CKWItemListCtrl::LineRect(int position) const {
  return QRect(itemArea_.left(), itemArea_.top() + position * lineHeight_, itemArea_.width(),
               lineHeight_);
}

// Callers set partial_ and the dirty marks first. A small repaint is requested only if the control
// has been painted before and neither the first line nor the text page has moved since; otherwise
// the whole control is repainted.
void CKWItemListCtrl::RequestRepaint() {
  if (hold_) return;
  if (!partial_ || !paintedOnce_ || firstVisible_ != lastPaintFirst_ ||
      textPage_ != lastPaintPage_) {
    update();
    return;
  }
  QRegion region;
  for (int p = 0; p < visibleLines_; ++p) {
    const size_t index = size_t(firstVisible_ + p);
    // lines_ can be shorter than the visible range until paintEvent has grown it, hence the bounds
    // check.
    if (index < lines_.size() && lines_[index].dirty) region += LineRect(p);
  }
  if (totalChanged_ && withTotal_) region += totalRow_;
  if (barDirty_) region += barRect_;
  if (region.isEmpty()) return;
  // Remembers what was asked for, so that paintEvent can tell a partial request of its own from a
  // wider one by the window system.
  pending_ += region;
  update(region);
}

void CKWItemListCtrl::paintEvent(QPaintEvent* event) {
  // Leaves before any mark is cleared, so changes made during a hold are still pending at the
  // first paint after it.
  if (hold_) return;
  // A paint that the window system asks for, or one that covers more than the partial requests,
  // draws everything; so does a new first line or text page.
  bool full = !partial_ || !(event->region() - pending_).isEmpty() ||
              firstVisible_ != lastPaintFirst_ || textPage_ != lastPaintPage_;
  lastPaintFirst_ = firstVisible_;
  lastPaintPage_ = textPage_;
  paintedOnce_ = true;
  ++paintCount_;

  QPainter painter(this);
  if (full) painter.fillRect(rect(), Qt::white);
  const Frame f = ComputeFrame();
  recordedArea_ = f.recorded;
  if (!withTotal_) {
    if (full && !layout2019_) SunkenEdge(painter, rect());
    // This layout has no buttons; empty rectangles keep ButtonAt from finding any left from
    // another layout.
    buttons_.fill(QRect());
  } else if (!layout2019_) {
    if (full) SunkenEdge(painter, f.recorded);
    if (barDirty_ || full) DrawClassicBar(painter, f.bar);
    barDirty_ = false;
    if (full) SunkenEdge(painter, f.totalOuter);
  } else {
    if (full) {
      FlatEdge(painter, f.recorded, true);
      FlatEdge(painter, f.totalOuter, false);
    }
    barDirty_ = false;
  }
  // Line count and height must match the present size before the lines are grown and drawn below.
  ApplyGeometry();
  if (visibleLines_ > 0) {
    // Must come before the loop, which indexes lines_ up to firstVisible_ + visibleLines_ - 1,
    // even where the list has fewer items than the view has lines.
    GrowLines(size_t(firstVisible_ + visibleLines_));
    if (full) ComputeColumnWidths();
    for (int p = 0; p < visibleLines_; ++p) {
      CItemLine& line = lines_[size_t(firstVisible_ + p)];
      if (full || line.dirty) DrawLine(painter, line, LineRect(p));
    }
  }
  if (withTotal_ && (full || totalChanged_)) {
    if (layout2019_)
      Draw2019Total(painter, f.total);
    else
      DrawClassicTotal(painter, f.total);
  }
  totalChanged_ = false;
  // Back to the default of drawing everything: a later paint is partial only if a caller sets
  // partial_ again.
  partial_ = false;
  pending_ = QRegion();
}

void CKWItemListCtrl::DrawLine(QPainter& painter, CItemLine& line, const QRect& r) {
  painter.setBackgroundMode(Qt::TransparentMode);
  int previousRight = r.left();
  for (size_t i = 0; i < 5; ++i) {
    // Each cell starts where the one before it ended (the item area starts one edge in).
    const int left = i == 0 ? r.left() : r.left() + (previousRight - kEdge);
    // The last column ignores its computed width and runs to the right edge, so no strip is left
    // unpainted.
    const int right = i == 4 ? Right(r) : left + pixelWidth_[i];
    const QRect cell = Edges(left, r.top(), right, Bottom(r));
    // Selection colours only columns 1, 2 and 4; columns 0 and 3 keep their own background.
    const bool selectedColumn = line.selected && (i == 1 || i == 2 || i == 4);
    const uint32_t back =
        selectedColumn ? (layout2019_ ? 0xFFFFFF : kClassicSelection) : line.background[i];
    painter.fillRect(cell, ColourOf(back));
    // A voided line is struck through except in column 0.
    painter.setFont(i > 0 && line.voided ? struckFonts_[i] : lineFonts_[i]);
    painter.setPen(ColourOf(line.textColour[i]));
    std::string text = line.texts[i];
    if (i == 2 && textPage_ > 0) {
      // Column 2 is shown from a multiple of 17 bytes: page 1 starts at 17, page 2 at 34. A text
      // of 40 shows its last 6 on page 2, and one of 30 shows nothing there.
      const size_t from = size_t(17 * textPage_);
      text = from < text.size() ? text.substr(from) : std::string();
    }
    // Bit 2 is tested before bit 1, so a value of 3 aligns right.
    const int align = alignment_[i] & 2 ? Qt::AlignRight
                      : alignment_[i] & 1 ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    painter.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine, QtText(text));
    previousRight = right;
  }
  line.dirty = 0;
}

void CKWItemListCtrl::DrawClassicBar(QPainter& painter, const QRect& bar) {
  painter.fillRect(bar, ColourOf(kBarGrey));
  // Indexes 1 and 4 are not placed below and stay empty, so ButtonAt passes over them.
  buttons_.fill(QRect());
  // The 226 are seven buttons of 32 pixels and the two 1-pixel gaps between the page buttons; the
  // rest is split into six equal gaps, including both ends. A bar of 646 gives gaps of 70, with
  // button 0 at 70 and button 2 at 172.
  const int gap = (bar.width() - 226) / 6;
  const int top = bar.top() + 1, height = bar.height() - 2;
  int x = bar.left() + gap;
  auto place = [&](int button, int advance) {
    buttons_[size_t(button)] = QRect(x, top, 32, height);
    x += 32 + advance;
  };
  place(0, gap);
  place(2, gap);
  place(6, 1);
  place(7, 1);
  place(8, gap);
  place(3, gap);
  place(5, 0);
  for (int button : {0, 2, 3, 5}) ButtonIcon(painter, buttons_[size_t(button)], button, pressedButton_ == button);
  for (int page = 0; page < 3; ++page) {
    const QRect& r = buttons_[size_t(6 + page)];
    // The button of the current text page stays down, so the bar also shows which page is on view.
    ButtonFace(painter, r, textPage_ == page || pressedButton_ == 6 + page);
    painter.setPen(Qt::black);
    painter.setFont(barFont_);
    painter.drawText(r, Qt::AlignCenter, QString::number(page + 1));
  }
}

void CKWItemListCtrl::DrawClassicTotal(QPainter& painter, const QRect& total) {
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(Qt::black);
  const QRect label(total.left(), total.top(), labelPartWidth_, total.height());
  // The value ends at the right edge of the item area, which lines it up with the last column
  // above.
  const QRect value = Edges(Right(label), total.top(), Right(itemArea_), Bottom(total));
  painter.fillRect(label, Qt::white);
  painter.setFont(totalFonts_[0]);
  painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QtText(totalLabel_));
  painter.fillRect(value, Qt::white);
  painter.setFont(totalFonts_[1]);
  painter.drawText(value, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QtText(totalValue_));
}

void CKWItemListCtrl::Draw2019Total(QPainter& painter, const QRect& total) {
  painter.fillRect(total, Qt::white);
  auto zone = [&](int i) {
    // Zones are a left edge and a width in thousandths of the total row. In a row 800 wide, a left
    // of 850 and a width of 150 give 680 and 120 pixels.
    const auto [left, width] = zones_[size_t(i)];
    return QRect(total.left() + total.width() * left / 1000, total.top(),
                 total.width() * width / 1000, total.height());
  };
  // Cleared first, so that a paging arrow that is not drawn takes no touches either.
  buttons_[3] = QRect();
  buttons_[2] = QRect();
  if (firstVisible_ > 0) {
    buttons_[3] = zone(0);
    DrawPagePicture(painter, buttons_[3], true);
  }
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(Qt::black);
  painter.setFont(totalFonts_[0]);
  painter.drawText(zone(1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QtText(totalLabel_));
  painter.setFont(totalFonts_[1]);
  painter.drawText(zone(2), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QtText(totalValue_));
  if (firstVisible_ + visibleLines_ < nItems_) {
    buttons_[2] = zone(3);
    DrawPagePicture(painter, buttons_[2], false);
  }
}

void CKWItemListCtrl::DrawPagePicture(QPainter& painter, const QRect& zone, bool up) {
  // Read afresh at every paint, so that a picture replaced on disk shows at once.
  const std::string& path = up ? upPicture_ : downPicture_;
  QImage image;
  if (!path.empty()) image.load(QtText(paths::Map(path)));
  // Covers both an empty path and a picture that fails to load, so a paging zone is never left
  // without an arrow.
  if (image.isNull()) image = BuiltInArrow(up);
  // The image is scaled to fill the zone, whatever its own size or proportions.
  painter.drawImage(zone, image);
}

int CKWItemListCtrl::ButtonAt(const QPoint& point) const {
  // The touch margin widens each button on every side, so that a finger near it still hits it.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const QRect& r = buttons_[i];
    // An empty rectangle must be skipped before the margin is added, which would otherwise make it
    // a touchable spot. Where the widened areas of two buttons overlap, the lower index wins.
    if (r.isEmpty()) continue;
    if (r.adjusted(-touchMargin_, -touchMargin_, touchMargin_, touchMargin_).contains(point))
      return int(i);
  }
  return -1;
}

// A press only changes how the bar looks; scrolling, paging and selecting happen on release. Off
// the buttons, pressedButton_ becomes -1.
void CKWItemListCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressedButton_ = ButtonAt(event->position().toPoint());
  partial_ = true;
  barDirty_ = true;
  RequestRepaint();
}

void CKWItemListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  if (pressedButton_ != -1) {
    pressedButton_ = -1;
    partial_ = true;
    barDirty_ = true;
    RequestRepaint();
  }
  // The point of release decides what happens, not the button that was pressed.
  const int button = ButtonAt(point);
  if (button >= 0) {
    const int first = firstVisible_, page = textPage_;
    switch (button) {
      case 0:
        if (nItems_ - visibleLines_ >= 0) firstVisible_ = nItems_ - visibleLines_;
        break;
      case 2:
        // Moves by a full view and may leave blank lines at the end: with 25 items and 10 lines
        // the first line goes 0, 10, 20 and then stops.
        if (firstVisible_ + visibleLines_ < nItems_) firstVisible_ += visibleLines_;
        break;
      case 3: firstVisible_ = std::max(0, firstVisible_ - visibleLines_); break;
      case 5: firstVisible_ = 0; break;
      case 6: case 7: case 8: textPage_ = button - 6; break;
      default: break;
    }
    // Scrolling returns to the first text page, so newly shown lines start with the beginning of
    // their text.
    if (firstVisible_ != first) textPage_ = 0;
    if (firstVisible_ != first || textPage_ != page) {
      partial_ = false;
      update();
    }
    return;
  }
  // Stops at nItems_, so the blank lines that fill up the view do not react to touches.
  for (int p = 0; p < visibleLines_ && firstVisible_ + p < nItems_; ++p) {
    if (!LineRect(p).contains(point)) continue;
    const int row = firstVisible_ + p + 1;
    CItemLine& line = lines_[size_t(row - 1)];
    // The click is reported in each select mode, with the row counted from 1 and the selection as
    // it was before this touch.
    if (sink_) sink_->OnListRowClick(id_, row, line.selected);
    if (selectMode_ == 0) return;
    // Mode 1 allows one selected line at a time. The others are marked dirty when deselected, so
    // that the partial repaint redraws those in view.
    if (selectMode_ == 1)
      for (CItemLine& other : lines_)
        if (&other != &line && other.selected) {
          other.selected = 0;
          other.dirty = 1;
        }
    // A second touch on a selected line deselects it, so in mode 1 the list can also end up with
    // no selection.
    line.selected = line.selected ? 0 : 1;
    line.dirty = 1;
    partial_ = true;
    RequestRepaint();
    return;
  }
}

}  // namespace brenlo::controls
