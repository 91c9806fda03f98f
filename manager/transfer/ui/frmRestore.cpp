// The restore window.
#include "manager/transfer/ui/frmRestore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/ui/BackupFormParts.h"
#include "manager/transfer/ui/TransferForms.h"

namespace brenlo::manager {

frmRestore::frmRestore(QWidget* parent) : QWidget(parent) {
  setObjectName("frmRestore");
  setAttribute(Qt::WA_DeleteOnClose);
  fraRestore = static_cast<QGroupBox*>(Kind(new QGroupBox(" Restore this data ", this), "SSFrame", "fraRestore"));
  auto* groups = new QVBoxLayout(fraRestore);
  const char* captions[4] = {"Fixed (DB1)", "Sales && Activity", "Till Setup", "Output"};
  const char* tips[4] = {"Fixed configuration data\nProducts, Lists etc.",
                         "Sales totals, transactions, transaction history\nDeposits, Time && Attendance",
                         "Netmap.txt and Orvant.ini\n", "Log files and active spool files\n"};
  for (int i = 0; i < 4; ++i) {
    chkGrp[i] = static_cast<QCheckBox*>(Kind(new QCheckBox(captions[i], fraRestore), "CheckBox", "chkGrp", i));
    chkGrp[i]->setToolTip(QString(tips[i]).replace("&&", "&").trimmed());
    groups->addWidget(chkGrp[i]);
  }
  cmdSetAll = static_cast<QPushButton*>(Kind(new QPushButton("Set All", fraRestore), "SSCommand", "cmdSetAll"));
  groups->addWidget(cmdSetAll);
  const char* sources[2] = {"from Backup zip file:", "from DB2 SQL file:"};
  const char* sourceTips[2] = {"Restore from zip files\ncreated by Backup", "Restore from DB2 SQL files\ncreated by PexonPOS auto backups"};
  auto* kinds = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    optSrcType[i] = static_cast<QRadioButton*>(Kind(new QRadioButton(sources[i], this), "OptionButton", "optSrcType", i));
    optSrcType[i]->setToolTip(sourceTips[i]);
    kinds->addWidget(optSrcType[i]);
    QObject::connect(optSrcType[i], &QRadioButton::clicked, this, [this, i] { SourceTypeClicked(i); });
  }
  labSourcePath = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "labSourcePath"));
  txtSrc = static_cast<QLineEdit*>(Kind(new QLineEdit(this), "TextBox", "txtSrc"));
  cmdBrowse = static_cast<QPushButton*>(Kind(new QPushButton("browse...", this), "SSCommand", "cmdBrowse"));
  labInfo = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "labInfo"));
  lstMessage = static_cast<QListWidget*>(Kind(new QListWidget(this), "ListBox", "lstMessage"));
  cmdGo = static_cast<QPushButton*>(Kind(new QPushButton("Go", this), "Button", "cmdGo"));
  cmdCancel = static_cast<QPushButton*>(Kind(new QPushButton("Cancel", this), "Button", "cmdCancel"));
  auto* all = new QVBoxLayout(this);
  all->addWidget(fraRestore);
  all->addLayout(kinds);
  all->addWidget(labSourcePath);
  all->addLayout(PathRow(txtSrc, cmdBrowse));
  all->addWidget(labInfo);
  all->addWidget(lstMessage);
  all->addLayout(ButtonRow(cmdGo, cmdCancel));
  ShowMessages(messages_, lstMessage);
  QObject::connect(cmdSetAll, &QPushButton::clicked, this, [this] {
    for (QCheckBox* c : chkGrp) c->setChecked(true);
  });
  QObject::connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  QObject::connect(cmdGo, &QPushButton::clicked, this, [this] { Go(); });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { UnloadForm(this); });
}

void frmRestore::Load(int mainWidth) {
  setWindowTitle(ToQt(Module1().ProductTitle + " Restore"));
  resize(480, 460);
  move((mainWidth - width()) / 2, 2);   // 30 twips from the top
  labInfo->setText(ToQt("Restoring to System " + (Frame() ? Frame()->BrenloSystem : std::string())));
  cmdCancel->setText("Close");
  cmdGo->setEnabled(true);
  optSrcType[0]->setChecked(true);
  SourceTypeClicked(0);
}

void frmRestore::SourceTypeClicked(int index) {
  sourceType_ = index;
  for (QCheckBox* c : chkGrp) c->setEnabled(index == 0);
  cmdSetAll->setEnabled(index == 0);
  labSourcePath->setText(QString("Path of source ") + (index == 0 ? "zip" : "sql") + " file");
}

void frmRestore::Browse() {
  std::string chosen;
  if (Chooser().ChooseFile("Select input file", FromQt(txtSrc->text()), chosen)) txtSrc->setText(ToQt(chosen));
}

void frmRestore::Go() {
  const std::string source = FromQt(txtSrc->text());
  if (!RestoreSourceReadable(source)) {
    BackupBox("File cannot be opened");
    return;
  }
  const std::string product = Module1().ProductTitle;
  if (Prompt().TitledBox(product + " must not be running\r\non the Target System. Proceed?", MB_YESNO | MB_ICONQUESTION,
                         kBackupBoxTitle) != IDYES)
    return;
  cmdGo->setEnabled(false);
  messages_.Clear();
  Pump().SetBusy(true);
  SystemRestore restore(SessionBackupSource(), messages_);
  if (sourceType_ == 1) {
    restore.RestoreFromScript(source);
  } else {
    RestoreGroups groups{};
    for (int i = 0; i < 4; ++i) groups[static_cast<size_t>(i)] = chkGrp[i]->isChecked();
    restore.RestoreArchive(source, groups);
  }
  Pump().SetBusy(false);
  // The run's lines stay for a look afterwards, as the backup's do.
  const std::string log = Module1().DataRoot + "\\Data\\Quilrestore.log";
  if (!messages_.WriteLog(log)) LogPrintf("Restore: %s not written", log.c_str());
  cmdGo->setEnabled(true);
}

}  // namespace brenlo::manager
