// What the backup and restore windows share: the progress list drawn in their list box (the newest
// lines in view), the path row with its browse button and the Go and Close buttons.
#pragma once
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "manager/transfer/SystemBackup.h"

namespace brenlo::manager {

void ShowMessages(BackupMessages& messages, QListWidget* list);
QHBoxLayout* PathRow(QLineEdit* path, QPushButton* browse);
QHBoxLayout* ButtonRow(QPushButton* go, QPushButton* cancel);

}  // namespace brenlo::manager
