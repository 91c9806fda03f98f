// The report list's window.
#include "manager/shell/ui/ReportListView.h"

#include <QHeaderView>

#include <algorithm>

#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
QString ListText(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
}  // namespace

QTreeWidget* MakeReportListView(BoundControl& c, QWidget* parent, QObject* context) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  QObject::connect(list, &QTreeWidget::itemClicked, context, [&c, list](QTreeWidgetItem* item, int) {
    c.UserSelect(list->indexOfTopLevelItem(item));
  });
  return list;
}

void PaintReportListView(const BoundControl& c, QTreeWidget* list) {
  size_t columns = c.headers.size();
  for (const CheckListEntry& e : c.entries) columns = std::max(columns, e.columns.size());
  list->setColumnCount(static_cast<int>(std::max<size_t>(columns, 1)));
  QStringList captions;
  for (const auto& h : c.headers) captions << ListText(h.first);
  list->setHeaderLabels(captions);
  if (!c.fontName.empty()) list->setFont(QFont(QString::fromStdString(c.fontName), c.fontSize > 0 ? c.fontSize : -1));
  // Rows are rebuilt only when what they show changed, so that the list keeps its scroll place.
  bool same = list->topLevelItemCount() == static_cast<int>(c.entries.size());
  for (int i = 0; same && i < list->topLevelItemCount(); ++i) {
    const CheckListEntry& e = c.entries[static_cast<size_t>(i)];
    QTreeWidgetItem* item = list->topLevelItem(i);
    same = item->data(0, Qt::UserRole).toString().toStdString() == e.key;
    for (size_t k = 0; same && k < e.columns.size(); ++k) same = item->text(static_cast<int>(k)) == ListText(e.columns[k]);
  }
  if (!same) {
    list->clear();
    for (const CheckListEntry& e : c.entries) {
      auto* item = new QTreeWidgetItem(list);
      for (size_t k = 0; k < e.columns.size(); ++k) item->setText(static_cast<int>(k), ListText(e.columns[k]));
      item->setData(0, Qt::UserRole, QString::fromStdString(e.key));
    }
  }
  const int width = std::max(list->viewport()->width(), 300);
  for (size_t k = 0; k < c.headers.size(); ++k)
    list->setColumnWidth(static_cast<int>(k), static_cast<int>(width * c.headers[k].second));
  QTreeWidgetItem* selected = c.selectedEntry >= 0 ? list->topLevelItem(c.selectedEntry) : nullptr;
  list->setCurrentItem(selected);
  if (!selected) list->clearSelection();
}

QTreeWidgetItem* ReportListItem(QTreeWidget* list, const QString& key) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == key) return list->topLevelItem(i);
  return nullptr;
}

}  // namespace brenlo::manager
