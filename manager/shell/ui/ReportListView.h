// The window of a report list (a list view in report view): keyed rows of an item's text and its
// sub-items under captioned columns whose widths are parts of the list's width, one row selected;
// a click on a row selects it in the form's control.
#pragma once
#include <QTreeWidget>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

QTreeWidget* MakeReportListView(BoundControl& c, QWidget* parent, QObject* context);
// Shows the control's columns, rows, font and selection again, brings the row asked for into view
// and notes the first row shown.
void PaintReportListView(BoundControl& c, QTreeWidget* list);
// The row of a key (the key a row carries), null when none.
QTreeWidgetItem* ReportListItem(QTreeWidget* list, const QString& key);

}  // namespace brenlo::manager
