#include "touch/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <climits>

#include "platform/profile/Profile.h"
#include "controls/KWGrid/KWGridCtrl.h"
#include "platform/text/Text.h"
#include "touch/Pictures.h"

namespace brenlo::touch {
namespace {
QString ControlText(const std::string& text) {
  return QString::fromStdString(brenlo::text::Cp1252ToUtf8(text));
}
}  // namespace

// ---- item list ----

CKWItemListStandIn::CKWItemListStandIn(QWidget* parent, int id, IKWControlEvents* sink)
    : QWidget(parent), id_(id), sink_(sink) {}

void CKWItemListStandIn::SelectMode(short mode) {
  selectMode_ = mode;
  for (Line& line : lines_) line.selected = false;
  update();
}

void CKWItemListStandIn::NItems(int32_t n) {
  if (n < 0 || n >= int32_t(lines_.size())) return;
  lines_.resize(size_t(n));
  update();
}

void CKWItemListStandIn::SetColours(short row, int32_t fore, int32_t back) {
  if (row < 1 || row > short(lines_.size())) return;
  Line& line = lines_[size_t(row - 1)];
  if (fore != -1) line.fore = fore;
  if (back != -1) line.back = back;
  update();
}

int32_t CKWItemListStandIn::GetSelected(int32_t n) {
  int32_t seen = 0;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].selected && ++seen == n) return int32_t(i + 1);
  return 0;
}

void CKWItemListStandIn::SetItem(short row, const char* c1, const char* c2, const char* c3,
                                 const char* c4) {
  if (row < 1 || row > short(lines_.size()) + 1) return;
  if (row == short(lines_.size()) + 1) lines_.emplace_back();
  Line& line = lines_[size_t(row - 1)];
  const char* texts[4] = {c1, c2, c3, c4};
  for (int i = 0; i < 4; ++i) line.columns[size_t(i)] = texts[i] ? texts[i] : "";
  if (!held_) update();
}

bool CKWItemListStandIn::Select(short row, short value) {
  if (row < 1 || row > short(lines_.size()) || selectMode_ == 0) return false;
  if (value && selectMode_ == 1)
    for (Line& line : lines_) line.selected = false;
  lines_[size_t(row - 1)].selected = value != 0;
  update();
  return true;
}

void CKWItemListStandIn::Void(short row, short value) {
  if (row < 1 || row > short(lines_.size())) return;
  lines_[size_t(row - 1)].voided = value != 0;
  update();
}

void CKWItemListStandIn::SetColParams(const float* widths, const int32_t* colours,
                                      const int32_t* orientations) {
  for (size_t i = 0; i < 5; ++i) {
    if (widths) colWidths_[i] = widths[i];
    if (colours) colColours_[i] = colours[i];
    if (orientations) colOrientations_[i] = orientations[i];
  }
  update();
}

void CKWItemListStandIn::GetColParams(float* widths, int32_t* colours, int32_t* orientations) {
  for (size_t i = 0; i < 5; ++i) {
    if (widths) widths[i] = colWidths_[i];
    if (colours) colours[i] = colColours_[i];
    if (orientations) orientations[i] = colOrientations_[i];
  }
}

bool CKWItemListStandIn::GetItemArea(KWTRect* area) {
  if (area) *area = KWTRect{0, 0, width(), height()};
  return false;
}

void CKWItemListStandIn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    QRect row(0, int(i) * kRowHeight, width(), kRowHeight);
    if (line.back != -1) painter.fillRect(row, ColourFromValue(uint32_t(line.back)));
    if (line.selected) painter.fillRect(row, QColor(0, 0, 128, 80));
    painter.setPen(line.fore != -1 ? ColourFromValue(uint32_t(line.fore)) : QColor(Qt::black));
    QFont font = painter.font();
    font.setStrikeOut(line.voided);
    painter.setFont(font);
    int colWidth = width() / 4;
    for (int c = 0; c < 4; ++c)
      painter.drawText(QRect(c * colWidth + 2, row.top(), colWidth - 4, kRowHeight),
                       Qt::AlignVCenter | Qt::AlignLeft, ControlText(line.columns[size_t(c)]));
  }
}

void CKWItemListStandIn::mouseReleaseEvent(QMouseEvent* event) {
  int row = int(event->position().y()) / kRowHeight + 1;
  if (row < 1 || row > int(lines_.size()) || !sink_) return;
  sink_->OnListRowClick(id_, row, lines_[size_t(row - 1)].selected ? 1 : 0);
}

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
    return new CKWItemListStandIn(parent, id, sink);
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
