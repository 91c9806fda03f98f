// The servers form.
#include "manager/transfer/ui/frmBrenloServers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "manager/shell/core/Module1.h"
#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/ui/TransferForms.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

frmBrenloServers::frmBrenloServers(clsDB& db, QWidget* mainWindow) : QWidget(mainWindow, Qt::Window), db_(db) {
  setObjectName("frmBrenloServers");
  setAttribute(Qt::WA_DeleteOnClose);
  SSPanel1 = Kind(new QWidget(this), "SSPanel", "SSPanel1");
  auto* label = Kind(new QLabel("Server Name:", SSPanel1), "Label", "Label1");
  txtServerName = static_cast<QLineEdit*>(Kind(new QLineEdit(SSPanel1), "TextBox", "txtServerName"));
  lstServers = static_cast<QListWidget*>(Kind(new QListWidget(SSPanel1), "ListBox", "lstServers"));
  cmdShowMRU = static_cast<QPushButton*>(Kind(new QPushButton("Show MRU", SSPanel1), "Button", "cmdShowMRU"));
  cmdShowAll = static_cast<QPushButton*>(Kind(new QPushButton("Show all", SSPanel1), "Button", "cmdShowAll"));
  cmdOK = static_cast<QPushButton*>(Kind(new QPushButton("OK", SSPanel1), "Button", "cmdOK"));
  cmdCancel = static_cast<QPushButton*>(Kind(new QPushButton("&Cancel", SSPanel1), "Button", "cmdCancel"));
  cmdClearMRU = static_cast<QPushButton*>(Kind(new QPushButton("Clear MRU", SSPanel1), "Button", "cmdClearMRU"));
  cmdOK->setDefault(true);
  auto* panel = new QVBoxLayout(SSPanel1);
  auto* name = new QHBoxLayout;
  name->addWidget(label);
  name->addWidget(txtServerName);
  panel->addLayout(name);
  panel->addWidget(lstServers);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdShowMRU, cmdShowAll, cmdClearMRU, cmdOK, cmdCancel}) buttons->addWidget(b);
  panel->addLayout(buttons);
  (new QVBoxLayout(this))->addWidget(SSPanel1);

  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { UnloadForm(this); });
  QObject::connect(cmdShowMRU, &QPushButton::clicked, this, [this] { ShowMRU(); });
  QObject::connect(cmdClearMRU, &QPushButton::clicked, this, [this] { ClearMRU(); });
  QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
  QObject::connect(lstServers, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (item) txtServerName->setText(item->text());
  });
  QObject::connect(lstServers, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) txtServerName->setText(lstServers->item(row)->text());
  });
  // The on-screen keyboard follows the focus of the box as for every input box of the manager.
  UnloadOnDeactivate(this);
}

void frmBrenloServers::Load(int mainWidth) {
  setWindowTitle(ToQt(Module1().ProductTitle + " Servers"));
  adjustSize();
  const QWidget* main = parentWidget();
  const QPoint origin = main ? main->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(origin.x() + (mainWidth - width()) / 2, origin.y());
  cmdShowAll->setEnabled(false);
  ShowMRU();
}

void frmBrenloServers::ShowMRU() {
  lstServers->clear();
  mru_.Show();
  for (const std::string& n : mru_.names) lstServers->addItem(ToQt(n));
}

void frmBrenloServers::ClearMRU() {
  mru_.Clear();
  lstServers->clear();
}

void frmBrenloServers::OK() {
  const std::string typed = FromQt(txtServerName->text());
  const size_t before = mru_.names.size();
  const ServersOutcome r = ServersConnect(typed, mru_, db_);
  if (r == ServersOutcome::Nothing) return;
  for (size_t i = before; i < mru_.names.size(); ++i) lstServers->addItem(ToQt(mru_.names[i]));
  if (r == ServersOutcome::NotConnected) {
    txtServerName->clear();
    return;
  }
  if (r == ServersOutcome::Connected) txtServerName->clear();
  UnloadForm(this);
}

}  // namespace brenlo::manager
