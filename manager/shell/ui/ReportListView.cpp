// The report list's window.
#include "manager/shell/ui/ReportListView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

#include "manager/shell/ui/DetailWindow.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// Ties a tree widget to a BoundControl in both directions. Clicks, typed cells, drops and
// scrolling are passed to the control as entry numbers, and PaintReportListView copies the
// control's state back into the widget. Both directions rely on top-level item i standing for
// c.entries[i]. Cell and caption text is Cp1252 in the control and is converted on its way in and
// out.
QString ListText(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }

// Drops on the list's rows: the row under the drop point (-1 below the rows) goes to the form.
class RowDrops : public QObject {
 public:
  RowDrops(BoundControl& c, QTreeWidget* list) : QObject(list), c_(c), list_(list) {}

 protected:
  // Installed on the viewport, so drop positions are already in the coordinates itemAt expects.
  // Drag enter, move and drop events are consumed even when the format is foreign, which keeps the
  // tree's own drop handling out.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
      auto* d = static_cast<QDragMoveEvent*>(e);
      if (d->mimeData()->hasFormat(kDragIndexMime)) d->acceptProposedAction();
      return true;
    }
    if (e->type() != QEvent::Drop) return false;
    auto* d = static_cast<QDropEvent*>(e);
    if (!d->mimeData()->hasFormat(kDragIndexMime)) return true;
    d->acceptProposedAction();
    QTreeWidgetItem* item = list_->itemAt(d->position().toPoint());
    c_.UserDropOnEntry(d->mimeData()->data(kDragIndexMime).toStdString(), item ? list_->indexOfTopLevelItem(item) : -1);
    return true;
  }

 private:
  BoundControl& c_;
  QTreeWidget* list_;
};

// Notes 0 for an empty list, so topEntry alone does not tell whether a row exists.
void KeepTopEntry(BoundControl& c, QTreeWidget* list) {
  QTreeWidgetItem* top = list->itemAt(QPoint(1, 1));
  c.topEntry = top ? list->indexOfTopLevelItem(top) : 0;
}
}  // namespace

// The connections keep a reference to c, so c must live as long as both list and context do. Set
// onCellEdit and onDropEntry before this call: the change handler and the drop filter are
// installed only if they are present now.
QTreeWidget* MakeReportListView(BoundControl& c, QWidget* parent, QObject* context) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  QObject::connect(list, &QTreeWidget::itemClicked, context, [&c, list](QTreeWidgetItem* item, int) {
    c.UserSelect(list->indexOfTopLevelItem(item));
  });
  // A list whose form takes typed cells edits them from a double click where the form lets it;
  // elsewhere the double click opens the row.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, context, [&c, list](QTreeWidgetItem* item, int column) {
    const int entry = list->indexOfTopLevelItem(item);
    if (c.onCellEdit) {
      // A refused cell ends the double click here; the row is not opened instead.
      if (!c.UserCellBegin(entry, column)) return;
      // editItem opens no editor on an item without this flag. The flag stays set afterwards, but
      // with NoEditTriggers the user's later clicks still have to pass UserCellBegin.
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      return list->editItem(item, column);
    }
    c.UserDoubleClick(entry);
  });
  if (c.onCellEdit)
    QObject::connect(list, &QTreeWidget::itemChanged, context, [&c, list](QTreeWidgetItem* item, int column) {
      const std::string text = brenlo::text::Utf8ToCp1252(item->text(column).toStdString());
      const int entry = list->indexOfTopLevelItem(item);
      if (entry < 0 || entry >= static_cast<int>(c.entries.size())) return;
      const std::vector<std::string>& shown = c.entries[static_cast<size_t>(entry)].columns;
      // itemChanged also fires for the setFlags call above and for the texts and keys set while
      // painting. Text equal to the entry's own is dropped here, so those do not count as typing.
      if (static_cast<size_t>(column) < shown.size() && shown[static_cast<size_t>(column)] == text) return;
      // The form's repaint shows what it holds: the text taken, or the cell as it was.
      c.UserCellText(entry, column, text);
    });
  list->header()->setSectionsClickable(true);
  QObject::connect(list->header(), &QHeaderView::sectionClicked, context, [&c](int column) { c.UserHeaderClick(column); });
  QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, context, [&c, list] { KeepTopEntry(c, list); });
  if (c.onDropEntry) {
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(new RowDrops(c, list));
  }
  return list;
}

void PaintReportListView(BoundControl& c, QTreeWidget* list) {
  // An entry may have more columns than there are headers: 2 headers and an entry of 3 texts give
  // 3 columns.
  size_t columns = c.headers.size();
  for (const CheckListEntry& e : c.entries) columns = std::max(columns, e.columns.size());
  list->setColumnCount(static_cast<int>(std::max<size_t>(columns, 1)));
  QStringList captions;
  for (const auto& h : c.headers) captions << ListText(h.first);
  list->setHeaderLabels(captions);
  if (!c.fontName.empty()) list->setFont(QFont(QString::fromStdString(c.fontName), c.fontSize > 0 ? c.fontSize : -1));
  // Rows are rebuilt only when what they show changed, so that the list keeps its scroll place.
  bool same = list->topLevelItemCount() == static_cast<int>(c.entries.size());
  // The equal row count tested first keeps the index into c.entries in range.
  for (int i = 0; same && i < list->topLevelItemCount(); ++i) {
    const CheckListEntry& e = c.entries[static_cast<size_t>(i)];
    QTreeWidgetItem* item = list->topLevelItem(i);
    same = item->data(0, Qt::UserRole).toString().toStdString() == e.key;
    for (size_t k = 0; same && k < e.columns.size(); ++k) same = item->text(static_cast<int>(k)) == ListText(e.columns[k]);
  }
  if (!same) {
    // Deletes the items, so pointers obtained earlier from ReportListItem are no longer valid.
    list->clear();
    for (const CheckListEntry& e : c.entries) {
      auto* item = new QTreeWidgetItem(list);
      for (size_t k = 0; k < e.columns.size(); ++k) item->setText(static_cast<int>(k), ListText(e.columns[k]));
      item->setData(0, Qt::UserRole, QString::fromStdString(e.key));
    }
  }
  // The floor of 300 keeps columns usable while the viewport is still narrow: a part of 0.25 gives
  // 75 pixels at a width of 200, and 160 at 640.
  const int width = std::max(list->viewport()->width(), 300);
  for (size_t k = 0; k < c.headers.size(); ++k)
    list->setColumnWidth(static_cast<int>(k), static_cast<int>(width * c.headers[k].second));
  // An entry number past the last row yields null and clears the selection, as -1 does.
  QTreeWidgetItem* selected = c.selectedEntry >= 0 ? list->topLevelItem(c.selectedEntry) : nullptr;
  list->setCurrentItem(selected);
  if (!selected) list->clearSelection();
  if (QTreeWidgetItem* wanted = c.scrollTo >= 0 ? list->topLevelItem(c.scrollTo) : nullptr)
    list->scrollToItem(wanted, QAbstractItemView::PositionAtTop);
  // The request counts for one paint only; otherwise later paints would undo the user's scrolling.
  c.scrollTo = -1;
  // Rebuilt rows can change the top entry without moving the scroll bar, so it is noted here too.
  KeepTopEntry(c, list);
}

// Searches from the top, so the first of several rows with the same key is returned.
QTreeWidgetItem* ReportListItem(QTreeWidget* list, const QString& key) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == key) return list->topLevelItem(i);
  return nullptr;
}

}  // namespace brenlo::manager
