// The main grid's headers, keeping their sections' measured sizes.
#include "manager/shell/ui/GridHeaderView.h"

#include <QEvent>
#include <QTableView>

namespace brenlo::manager {

namespace {
// A long list's row numbers seen over many loads: the kept sizes start again beyond this many.
constexpr int kKeptSizes = 4096;
}  // namespace

GridHeaderView::GridHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void GridHeaderView::InstallOn(QTableView* view) {
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    QHeaderView* before = o == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
    auto* header = new GridHeaderView(o, view);
    header->setSectionsClickable(before->sectionsClickable());
    header->setHighlightSections(before->highlightSections());
    if (o == Qt::Horizontal) view->setHorizontalHeader(header);
    else view->setVerticalHeader(header);
  }
}

QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const {
  ensurePolished();
  const QAbstractItemModel* m = model();
  const Qt::Orientation o = orientation();
  if (!m || m->headerData(logicalIndex, o, Qt::SizeHintRole).isValid() ||
      m->headerData(logicalIndex, o, Qt::DecorationRole).isValid())
    return QHeaderView::sectionSizeFromContents(logicalIndex);
  // The font the section's text is measured in, as QHeaderView picks it.
  const QVariant role = m->headerData(logicalIndex, o, Qt::FontRole);
  const QFont font = role.isValid() && role.canConvert<QFont>() ? qvariant_cast<QFont>(role) : this->font();
  const qreal ratio = devicePixelRatio();
  const int dpi = logicalDpiY();
  if (font != font_ || style() != style_ || isSortIndicatorShown() != sortShown_ || ratio != pixelRatio_ || dpi != dpi_ ||
      sizes_.size() >= kKeptSizes) {
    sizes_.clear();
    font_ = font;
    style_ = style();
    sortShown_ = isSortIndicatorShown();
    pixelRatio_ = ratio;
    dpi_ = dpi;
  }
  const QString text = m->headerData(logicalIndex, o, Qt::DisplayRole).toString();
  const auto kept = sizes_.constFind(text);
  if (kept != sizes_.constEnd()) return *kept;
  const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  sizes_.insert(text, size);
  return size;
}

void GridHeaderView::changeEvent(QEvent* e) {
  // A style sheet or a font inherited anew measures differently.
  if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) sizes_.clear();
  QHeaderView::changeEvent(e);
}

}  // namespace brenlo::manager
