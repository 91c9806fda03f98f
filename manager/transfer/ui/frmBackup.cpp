// The backup window.
#include "manager/transfer/ui/frmBackup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/ui/BackupFormParts.h"
#include "manager/transfer/ui/TransferForms.h"

namespace brenlo::manager {

frmBackup::frmBackup(QWidget* parent) : QWidget(parent) {
  setObjectName("frmBackup");
  setAttribute(Qt::WA_DeleteOnClose);
  Frame2 = static_cast<QGroupBox*>(Kind(new QGroupBox(this), "SSFrame", "Frame2"));
  auto* runs = new QHBoxLayout(Frame2);
  const char* answers[2] = {"Yes", "No"};
  for (int i = 0; i < 2; ++i) {
    optBrenloRuns[i] = static_cast<QRadioButton*>(Kind(new QRadioButton(answers[i], Frame2), "OptionButton", "optBrenloRuns", i));
    runs->addWidget(optBrenloRuns[i]);
    QObject::connect(optBrenloRuns[i], &QRadioButton::clicked, this, [this] { cmdGo->setEnabled(true); });
  }
  chkWithTH = static_cast<QCheckBox*>(Kind(new QCheckBox("Include Transaction History", this), "CheckBox", "chkWithTH"));
  Label1 = static_cast<QLabel*>(Kind(new QLabel("Path of destination zip file", this), "Label", "Label1"));
  txtDst = static_cast<QLineEdit*>(Kind(new QLineEdit(this), "TextBox", "txtDst"));
  cmdBrowse = static_cast<QPushButton*>(Kind(new QPushButton("browse...", this), "SSCommand", "cmdBrowse"));
  labInfo = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "labInfo"));
  lstMessage = static_cast<QListWidget*>(Kind(new QListWidget(this), "ListBox", "lstMessage"));
  cmdGo = static_cast<QPushButton*>(Kind(new QPushButton("Go", this), "Button", "cmdGo"));
  cmdCancel = static_cast<QPushButton*>(Kind(new QPushButton("Cancel", this), "Button", "cmdCancel"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  auto* all = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(chkWithTH), static_cast<QWidget*>(Label1)})
    all->addWidget(w);
  all->addLayout(PathRow(txtDst, cmdBrowse));
  all->addWidget(labInfo);
  all->addWidget(lstMessage);
  all->addLayout(ButtonRow(cmdGo, cmdCancel));
  ShowMessages(messages_, lstMessage);
  QObject::connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  QObject::connect(cmdGo, &QPushButton::clicked, this, [this] { Go(); });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { Tick(); });
}

void frmBackup::Load(int mainWidth) {
  const std::string product = Module1().ProductTitle;
  setWindowTitle(ToQt(product + " Backup"));
  Frame2->setTitle(ToQt("Is " + product + " running?"));
  resize(480, 420);
  move((mainWidth - width()) / 2, 2);   // 30 twips from the top
  // Neither answer is chosen until the user gives one.
  for (QRadioButton* o : optBrenloRuns) o->setAutoExclusive(false), o->setChecked(false), o->setAutoExclusive(true);
  labInfo->setText(ToQt("Backing up System from " + (Frame() ? Frame()->BrenloSystem : std::string())));
  cmdCancel->setText("Close");
  cmdGo->setEnabled(false);
  chkWithTH->setChecked(true);
}

void frmBackup::Browse() {
  std::string chosen;
  if (Chooser().ChooseFile("Select output file", FromQt(txtDst->text()), chosen)) txtDst->setText(ToQt(chosen));
}

void frmBackup::Go() {
  cmdGo->setEnabled(false);
  messages_.Clear();
  DoEvents();
  const bool withHistory = chkWithTH->isChecked();
  const std::string typed = FromQt(txtDst->text());
  if (optBrenloRuns[0]->isChecked()) {
    cmdCancel->setEnabled(true);
    remote_ = std::make_unique<RemoteBackup>(SessionBackupSource(), messages_);
    // The wait runs on the timer; Cancel ends it. Nothing sent: nothing to wait for.
    if (remote_->Start(typed, withHistory)) {
      busy_ = true;
      Timer1->start();
      return;
    }
  } else if (optBrenloRuns[1]->isChecked()) {
    cmdCancel->setEnabled(false);
    Pump().SetBusy(true);
    SystemBackup(SessionBackupSource(), messages_).LocalBackup(typed, withHistory);
    Pump().SetBusy(false);
  }
  Finish();
}

void frmBackup::Tick() {
  if (!remote_ || remote_->Tick()) {
    Timer1->stop();
    if (busy_) Finish();
  }
}

void frmBackup::Cancel() {
  if (busy_) {
    // The wait ends; the timer goes on polling until the till is done or the window closes.
    Finish();
    return;
  }
  UnloadForm(this);
}

void frmBackup::Finish() {
  busy_ = false;
  const std::string log = Module1().DataRoot + "\\Data\\Quilbackup.log";
  if (!messages_.WriteLog(log)) LogPrintf("Backup: %s not written", log.c_str());
  cmdGo->setEnabled(true);
  cmdCancel->setEnabled(true);
}

}  // namespace brenlo::manager
