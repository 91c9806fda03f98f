// The remote-commands form.
#include "manager/transfer/ui/frmRemoteControl.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/RemoteCommand.h"
#include "manager/transfer/ui/TransferForms.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

frmRemoteControl::frmRemoteControl(clsDB& db, QWidget* parent) : QWidget(parent), db_(db) {
  setObjectName("frmRemoteControl");
  setWindowTitle("Remote Control");
  setAttribute(Qt::WA_DeleteOnClose);
  sspWhat = static_cast<QLabel*>(Kind(new QLabel(this), "SSPanel", "sspWhat"));
  SSFrame2 = static_cast<QGroupBox*>(Kind(new QGroupBox(" POS Terminals ", this), "SSFrame", "SSFrame2"));
  const char* captions[3] = {"Master", "All Tills", "Single Till"};
  auto* frame = new QVBoxLayout(SSFrame2);
  for (int i = 0; i < 3; ++i) {
    optTerm[i] = static_cast<QRadioButton*>(Kind(new QRadioButton(captions[i], SSFrame2), "OptionButton", "optTerm", i));
    frame->addWidget(optTerm[i]);
    QObject::connect(optTerm[i], &QRadioButton::clicked, this, [this, i] { OptionClicked(i); });
  }
  txtTillNo = static_cast<QLineEdit*>(Kind(new QLineEdit("999", SSFrame2), "TextBox", "txtTillNo"));
  KeyDigitsOnly(txtTillNo);
  frame->addWidget(txtTillNo);
  cmdExecute = static_cast<QPushButton*>(Kind(new QPushButton("E&xecute", this), "Button", "cmdExecute"));
  cmdCancel = static_cast<QPushButton*>(Kind(new QPushButton("&Cancel", this), "Button", "cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdExecute);
  buttons->addWidget(cmdCancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(sspWhat);
  all->addWidget(SSFrame2);
  all->addLayout(buttons);
  QObject::connect(cmdExecute, &QPushButton::clicked, this, [this] { Execute(); });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { UnloadForm(this); });
  UnloadOnDeactivate(this);
}

bool frmRemoteControl::Load(int mainWidth) {
  adjustSize();
  move((mainWidth - width()) / 2, 2);   // 30 twips from the top
  try {
    master_ = ReadMasterTill();
    const bool session = op == kOpOpenSession || op == kOpCloseSession;
    if (!session && op != kOpStartOfDay && op != kOpEndOfDay) throw std::runtime_error("no operation " + std::to_string(op));
    optTerm[kTargetSingleTill]->setChecked(true);
    for (QRadioButton* o : optTerm) o->setEnabled(session);
    if (session) {
      txtTillNo->clear();
      txtTillNo->setEnabled(true);
    } else {
      // Start and end of day go to the master till alone.
      txtTillNo->setText(QString::number(master_));
      txtTillNo->setEnabled(false);
    }
    operation_ = RemoteOperationText(op);
    sspWhat->setText(ToQt(" " + operation_ + "\n Using system: " + (db_.Server().empty() ? "Local" : db_.Server())));
    return true;
  } catch (const std::exception& e) {
    LogPrintf("frmRemoteControl load: %s", e.what());
    Prompt().Box(std::string("RemoteControl Error: ") + e.what(), MB_OK);
    QTimer::singleShot(0, this, [this] { UnloadForm(this); });
    return false;
  }
}

void frmRemoteControl::OptionClicked(int index) {
  if (index != kTargetSingleTill) {
    txtTillNo->setEnabled(false);
    return;
  }
  txtTillNo->setEnabled(true);
  if (brenlo::text::TrimBlanks(FromQt(txtTillNo->text())).empty()) txtTillNo->setText("1");
}

void frmRemoteControl::Execute() {
  if (Prompt().Box("Confirm " + operation_, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  Pump().SetBusy(true);
  DoEvents();
  int target = kTargetSingleTill;
  for (int i = 0; i < 3; ++i)
    if (optTerm[i]->isChecked()) target = i;
  const std::string name = RemoteCommandFileName(target, FromQt(txtTillNo->text()), master_);
  std::string error;
  const bool written = WriteRemoteCommand(RemoteCommandFolder(db_.Server()), op, name, &error);
  Pump().SetBusy(false);
  if (!written) Prompt().Box("Execute error: " + error, MB_OK);
}

}  // namespace brenlo::manager
