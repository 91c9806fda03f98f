// Drawing of one table, in this order: background, shape, picture, status bar, smoking mark,
// labels; and the stock mouse events.
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "controls/BrenloTable/BrenloTableCtrl.h"
#include "controls/common/ControlSupport.h"
#include "platform/paths/Paths.h"

namespace brenlo::controls {
namespace {

QColor Ole(uint32_t colour) { return ColourOf(ColourOfOle(colour)); }

// A picture with its top-left pixel's colour made transparent.
QImage WithoutTopLeftColour(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, 0) | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  return image;
}

// The smoking mark: a 30 x 15 picture of a cigarette with smoke; its white background is left out.
const QImage& SmokingMark() {
  static const QImage mark = [] {
    QImage image(30, 15, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(3, 9, 20, 4, QColor(250, 250, 240));
    p.setPen(QColor(64, 64, 64));
    p.drawRect(3, 9, 23, 3);
    p.fillRect(20, 10, 6, 2, QColor(210, 120, 40));
    p.fillRect(26, 10, 2, 2, QColor(230, 40, 20));
    p.setPen(QColor(128, 128, 128));
    p.drawLine(27, 8, 25, 5);
    p.drawLine(25, 5, 27, 2);
    return WithoutTopLeftColour(image);
  }();
  return mark;
}

QImage LoadPicture(const std::string& path) {
  QImage image;
  if (!path.empty()) image.load(QtText(paths::Map(path)));
  return image;
}

}  // namespace

void CBrenloTableCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect bounds = rect();
  // The labels share what the status bar leaves of the bounds (the middle bars take nothing).
  QRect labelArea = bounds;
  switch (statusBarStyle_) {
    case 1: labelArea.setTop(labelArea.top() + statusBarWidth_); break;
    case 3: labelArea.setBottom(labelArea.bottom() - statusBarWidth_); break;
    case 4: labelArea.setLeft(labelArea.left() + statusBarWidth_); break;
    case 6: labelArea.setRight(labelArea.right() - statusBarWidth_); break;
    default: break;
  }
  QRect shape = bounds;
  if (style_ == 0) {
    // Room for label 0 above the shape and label 5 below it.
    const int h = shape.height();
    const int above = int(h * labels_[0].height / 100), below = int(h * labels_[5].height / 100);
    const int side = std::min(above, below);
    shape.adjust(side, above, -side, -below);
  }
  if (backColor_ != brenlotable::kNone) p.fillRect(bounds, Ole(backColor_));
  DrawShape(p, shape);
  DrawPicture(p, shape);
  DrawStatusBar(p, bounds, shape);
  if (smoking_) DrawSmoking(p, shape);
  DrawLabels(p, labelArea);
}

void CBrenloTableCtrl::DrawShape(QPainter& p, const QRect& outline) {
  QRect shape = outline;
  QPen pen;
  uint32_t penColour = borderColor_;
  // Levels past the named ones take the last level's colour.
  if (activeBorder_ && values_.status >= 0 && values_.status <= 30) {
    const uint32_t c = StatusDefs().colours[size_t(std::min(values_.status, 10))];
    penColour = c == brenlotable::kNone ? 0x000000 : c;
  }
  if (selected_) {
    if (borderWidth_ != 1) shape.adjust(borderWidth_ - 1, borderWidth_ - 1, 1 - borderWidth_, 1 - borderWidth_);
    pen = QPen(Ole(penColour), 1, Qt::DotLine);
  } else if (borderWidth_ == 0) {
    pen = QPen(Ole(tableFill_), 1);
  } else {
    pen = QPen(Ole(penColour), borderWidth_);
  }
  pen.setJoinStyle(Qt::MiterJoin);
  // The shape is filled to its edges first, so that the gaps of a dotted outline show the fill; the
  // outline then runs inside the shape's rectangle, as the system draws a one-pixel frame.
  auto draw = [&](const QRectF& r) {
    switch (shape_) {
      case 1: p.drawEllipse(r); break;
      case 2: {
        const QPointF points[4] = {{r.left(), r.center().y()}, {r.center().x(), r.top()},
                                   {r.right(), r.center().y()}, {r.center().x(), r.bottom()}};
        p.drawPolygon(points, 4);
        break;
      }
      case 3: {
        const qreal corner = std::min(r.width(), r.height()) / 2;
        p.drawRoundedRect(r, corner, corner);
        break;
      }
      default: p.drawRect(r); break;
    }
  };
  p.setPen(Qt::NoPen);
  p.setBrush(Ole(tableFill_));
  draw(QRectF(shape));
  p.setBrush(Qt::NoBrush);
  p.setPen(pen);
  const qreal inset = pen.widthF() / 2;
  draw(QRectF(shape).adjusted(inset, inset, -inset, -inset));
  p.setBrush(Qt::NoBrush);
}

void CBrenloTableCtrl::DrawPicture(QPainter& p, const QRect& shape) {
  if (bitmapPath_.empty()) return;
  // Read at every paint; a file that does not load is left out.
  QImage image = LoadPicture(selected_ && !bitmapSelPath_.empty() ? bitmapSelPath_ : bitmapPath_);
  if (image.isNull()) return;
  if (bitmapTransparent_) image = WithoutTopLeftColour(image);
  p.drawImage(shape.adjusted(bitmapMargin_, bitmapMargin_, -bitmapMargin_, -bitmapMargin_), image);
}

void CBrenloTableCtrl::DrawStatusBar(QPainter& p, const QRect& bounds, const QRect& shape) {
  if (statusBarStyle_ < 1 || statusBarStyle_ > 6) return;
  const int w = statusBarWidth_;
  QRect bar;
  const bool across = statusBarStyle_ <= 3;
  switch (statusBarStyle_) {
    case 1: bar = QRect(shape.left(), bounds.top(), shape.width(), w); break;
    case 2: bar = QRect(shape.left(), bounds.top() + bounds.height() / 2 - w / 2, shape.width(), w); break;
    case 3: bar = QRect(shape.left(), bounds.top() + bounds.height() - w, shape.width(), w); break;
    case 4: bar = QRect(bounds.left(), shape.top(), w, shape.height()); break;
    case 5: bar = QRect(bounds.left() + bounds.width() / 2 - w / 2, shape.top(), w, shape.height()); break;
    default: bar = QRect(bounds.left() + bounds.width() - w, shape.top(), w, shape.height()); break;
  }
  // The bar splits at Status tenths of its length; a status outside 0-10 never reaches past it.
  const int length = across ? bar.width() : bar.height();
  const int split = std::clamp(int(int64_t(length) * values_.status / 10), 0, length);
  QRect first = bar, rest = bar;
  if (across) {
    first.setWidth(split);
    rest.setLeft(bar.left() + split);
  } else {
    first.setHeight(split);
    rest.setTop(bar.top() + split);
  }
  if (statusBarColours_[0] != brenlotable::kNone && split > 0) p.fillRect(first, Ole(statusBarColours_[0]));
  if (statusBarColours_[1] != brenlotable::kNone && split < length) p.fillRect(rest, Ole(statusBarColours_[1]));
}

void CBrenloTableCtrl::DrawSmoking(QPainter& p, const QRect& shape) {
  const QImage& mark = SmokingMark();
  const int right = shape.left() + shape.width();
  const int x = style_ != 0 ? right - mark.width() - 1 : right - mark.width() / 2;
  const int y = shape.top() + shape.height() * 3 / 4 - mark.height() / 2;
  p.drawImage(x, y, mark);
}

void CBrenloTableCtrl::DrawLabels(QPainter& p, const QRect& area) {
  double above = 0;
  for (const LabelState& label : labels_) {
    const double before = above;
    above += label.height;
    if (label.expanded.empty() || label.height < 0.1) continue;
    const QRect band(area.left(), area.top() + int(before * area.height() / 100), area.width(),
                     int(label.height * area.height() / 100));
    const QString text = QtText(label.expanded);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    p.setFont(label.font);
    if (labelBack_ != brenlotable::kNone)
      p.fillRect(p.boundingRect(band, flags, text) & band, Ole(labelBack_));
    p.setPen(Ole(label.pen));
    p.drawText(band, flags, text);
  }
}

namespace {
short ButtonOf(Qt::MouseButton b) {
  return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}
short ShiftOf(Qt::KeyboardModifiers m) {
  return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
               (m & Qt::AltModifier ? 4 : 0));
}
}  // namespace

void CBrenloTableCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (sink_) sink_->OnTableMouseDown(id_, ButtonOf(event->button()), ShiftOf(event->modifiers()), at.x(), at.y());
}

void CBrenloTableCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!sink_) return;
  sink_->OnTableMouseUp(id_, ButtonOf(event->button()), ShiftOf(event->modifiers()), at.x(), at.y());
  // A click is a press and release of the left button over the table.
  if (event->button() == Qt::LeftButton && rect().contains(at)) sink_->OnTableClick(id_);
}

void CBrenloTableCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (sink_ && event->button() == Qt::LeftButton) sink_->OnTableDblClick(id_);
}

}  // namespace brenlo::controls
