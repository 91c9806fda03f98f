// The backup and restore windows' shared parts.
#include "manager/transfer/ui/BackupFormParts.h"

#include "manager/shell/core/Services.h"
#include "manager/transfer/ui/TransferForms.h"

namespace brenlo::manager {

void ShowMessages(BackupMessages& messages, QListWidget* list) {
  messages.changed = [&messages, list] {
    const auto& lines = messages.Lines();
    // A line added is one more item; a clear or a trim draws the list again.
    if (static_cast<size_t>(list->count()) + 1 == lines.size()) {
      list->addItem(ToQt(lines.back()));
    } else {
      list->clear();
      for (const std::string& line : lines) list->addItem(ToQt(line));
    }
    if (list->count() > 0) list->scrollToItem(list->item(list->count() - 1));
    DoEvents();
  };
}

QHBoxLayout* PathRow(QLineEdit* path, QPushButton* browse) {
  auto* row = new QHBoxLayout;
  row->addWidget(path);
  row->addWidget(browse);
  return row;
}

QHBoxLayout* ButtonRow(QPushButton* go, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(go);
  row->addWidget(cancel);
  return row;
}

}  // namespace brenlo::manager
