#include "touch/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <climits>

#include "platform/profile/Profile.h"
#include "controls/KWGrid/KWGridCtrl.h"
#include "controls/KWItemList/KWItemListCtrl.h"
#include "platform/text/Text.h"
#include "touch/Pictures.h"

namespace brenlo::touch {
namespace {
QString ControlText(const std::string& text) {
  return QString::fromStdString(brenlo::text::Cp1252ToUtf8(text));
}
}  // namespace

// ---- table ----

bool CBrenloTableStandIn::Load(const std::string& path, int32_t index) {
  brenlo::profile::Entries entries;
  std::string section = std::to_string(index);
  double zoom = zoom_;
  int32_t zx = zoomX_, zy = zoomY_;
  zoom_ = 1.0;
  zoomX_ = zoomY_ = 0;
  long long number = brenlo::profile::ReadInt(path, section, "TblNo", LLONG_MIN);
  if (number == LLONG_MIN) {
    tableNo_ = -1;
    return false;
  }
  tableNo_ = int32_t(number);
  style_ = int32_t(brenlo::profile::ReadInt(path, section, "Style", style_));
  brenlo::profile::ReadString(path, section, "Tag", tag_);
  int left = int((brenlo::profile::ReadInt(path, section, "Left", x() / zoom + zx) - zx) * zoom);
  int top = int((brenlo::profile::ReadInt(path, section, "Top", y() / zoom + zy) - zy) * zoom);
  int w = int(brenlo::profile::ReadInt(path, section, "Width", width() / zoom) * zoom);
  int h = int(brenlo::profile::ReadInt(path, section, "Height", height() / zoom) * zoom);
  setGeometry(left, top, w, h);
  update();
  return true;
}

void CBrenloTableStandIn::SetLoadZoom(int32_t xOffset, int32_t yOffset, double factor) {
  zoomX_ = xOffset;
  zoomY_ = yOffset;
  zoom_ = factor;
}

void CBrenloTableStandIn::mousePressEvent(QMouseEvent* event) {
  if (!sink_) return;
  short button = event->button() == Qt::RightButton ? 2 : 1;
  QPoint p = event->position().toPoint();
  sink_->OnTableMouseDown(id_, button, 0, p.x(), p.y());
}

void CBrenloTableStandIn::mouseReleaseEvent(QMouseEvent* event) {
  if (!sink_) return;
  short button = event->button() == Qt::RightButton ? 2 : 1;
  QPoint p = event->position().toPoint();
  sink_->OnTableMouseUp(id_, button, 0, p.x(), p.y());
  if (rect().contains(p)) sink_->OnTableClick(id_);
}

void CBrenloTableStandIn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), selected_ ? QColor(Qt::darkGray) : QColor(Qt::lightGray));
  painter.drawText(rect(), Qt::AlignCenter, ControlText(tag_));
}

// ---- makers ----

namespace {
ControlMakers DefaultMakers() {
  ControlMakers makers;
  makers.itemList = [](QWidget* parent, int id, IKWControlEvents* sink) -> KWItemList* {
    return new brenlo::controls::CKWItemListCtrl(parent, id, sink);
  };
  makers.table = [](QWidget* parent, int id, IKWControlEvents* sink) -> BrenloTable* {
    return new CBrenloTableStandIn(parent, id, sink);
  };
  makers.grid = [](QWidget* parent, int id, IKWControlEvents* sink) -> KWGrid* {
    return new brenlo::controls::CKWGridCtrl(parent, id, sink);
  };
  return makers;
}
}  // namespace

ControlMakers& Makers() {
  static ControlMakers makers = DefaultMakers();
  return makers;
}

void ResetMakers() { Makers() = DefaultMakers(); }

}  // namespace brenlo::touch
