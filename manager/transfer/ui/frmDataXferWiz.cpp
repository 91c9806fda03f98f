// The data transfer wizard.
#include "manager/transfer/ui/frmDataXferWiz.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/CDirDrill.h"
#include "manager/transfer/DataXferWizard.h"
#include "manager/transfer/SystemRestore.h"
#include "manager/transfer/ui/TransferForms.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager {

namespace {
template <class W>
W* Named(W* w, const char* kind, const char* name, int index = -1) {
  return static_cast<W*>(Kind(w, kind, name, index));
}
}  // namespace

frmDataXferWiz::frmDataXferWiz(clsDB& db, QWidget* parent) : QWidget(parent), db_(db) {
  setObjectName("frmDataXferWiz");
  setWindowTitle("Data Transfer Wizard");
  setAttribute(Qt::WA_DeleteOnClose);
  labPrompt = Named(new QLabel(this), "Label", "labPrompt");
  labPrompt->setWordWrap(true);
  sspSource = Named(new QGroupBox(this), "SSPanel", "sspSource");
  auto* sources = new QVBoxLayout(sspSource);
  const char* captions[4] = {"Orvold/Orvant system", "Database", "Database script", "Biometric data"};
  for (int i = 0; i < 4; ++i) {
    optSource[i] = Named(new QRadioButton(captions[i], sspSource), "OptionButton", "optSource", i);
    sources->addWidget(optSource[i]);
    QObject::connect(optSource[i], &QRadioButton::clicked, this, [this, i] { source_ = i; });
  }
  framLoc1 = Named(new QGroupBox(this), "Frame", "framLoc1");
  auto* loc = new QHBoxLayout(framLoc1);
  txtLoc = Named(new QLineEdit(framLoc1), "TextBox", "txtLoc");
  cmdBrowse = Named(new QPushButton("browse...", framLoc1), "SSCommand", "cmdBrowse");
  loc->addWidget(txtLoc);
  loc->addWidget(cmdBrowse);
  framOutDel = Named(new QGroupBox(this), "Frame", "framOutDel");
  auto* outDel = new QHBoxLayout(framOutDel);
  optOutDel[0] = Named(new QRadioButton("Overwrite", framOutDel), "OptionButton", "optOutDel", 0);
  optOutDel[1] = Named(new QRadioButton("Append", framOutDel), "OptionButton", "optOutDel", 1);
  outDel->addWidget(optOutDel[0]);
  outDel->addWidget(optOutDel[1]);
  framLoc2 = Named(new QGroupBox(this), "Frame", "framLoc2");
  auto* summary = new QVBoxLayout(framLoc2);
  labSrc = Named(new QLabel(framLoc2), "Label", "labSrc");
  labDst = Named(new QLabel(framLoc2), "Label", "labDst");
  labOutDel = Named(new QLabel(framLoc2), "Label", "labOutDel");
  summary->addWidget(new QLabel("from", framLoc2));
  summary->addWidget(labSrc);
  summary->addWidget(new QLabel("to", framLoc2));
  summary->addWidget(labDst);
  summary->addWidget(labOutDel);
  framWhich = Named(new QGroupBox(this), "Frame", "framWhich");
  auto* which = new QVBoxLayout(framWhich);
  lstWhich = Named(new QTreeWidget(framWhich), "ListBox", "lstWhich");
  lstWhich->setHeaderHidden(true);
  lstWhich->setRootIsDecorated(false);
  cmdSetAll = Named(new QPushButton("set all", framWhich), "Button", "cmdSetAll");
  cmdClearAll = Named(new QPushButton("clear all", framWhich), "Button", "cmdClearAll");
  which->addWidget(lstWhich);
  auto* whichButtons = new QHBoxLayout;
  whichButtons->addWidget(cmdSetAll);
  whichButtons->addWidget(cmdClearAll);
  which->addLayout(whichButtons);
  cmdCancel = Named(new QPushButton("&Cancel", this), "Button", "cmdCancel");
  cmdBack = Named(new QPushButton("< &Back", this), "Button", "cmdBack");
  cmdNext = Named(new QPushButton("&Next >", this), "Button", "cmdNext");
  cmdFinish = Named(new QPushButton("&Finish", this), "Button", "cmdFinish");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdCancel, cmdBack, cmdNext, cmdFinish}) buttons->addWidget(b);
  auto* all = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{labPrompt, sspSource, framLoc1, framOutDel, framLoc2, framWhich})
    all->addWidget(w);
  all->addLayout(buttons);
  QObject::connect(txtLoc, &QLineEdit::textChanged, this, [this] { LocChanged(); });
  QObject::connect(lstWhich, &QTreeWidget::itemChanged, this, [this] {
    if (step_ == 4) cmdFinish->setEnabled(AnyComponentTicked());
  });
  auto tickAll = [this](bool on) {
    for (int i = 0; i < lstWhich->topLevelItemCount(); ++i)
      lstWhich->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  };
  QObject::connect(cmdSetAll, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
  QObject::connect(cmdClearAll, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
  QObject::connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  QObject::connect(cmdNext, &QPushButton::clicked, this, [this] { Next(); });
  QObject::connect(cmdBack, &QPushButton::clicked, this, [this] { Back(); });
  QObject::connect(cmdFinish, &QPushButton::clicked, this, [this] { Finish(); });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

void frmDataXferWiz::Load(int mainWidth) {
  resize(460, 420);
  move((mainWidth - width()) / 2, 2);   // 30 twips from the top
  int n = 0;
  for (const TransferComponent& c : TransferComponents()) {
    auto* item = new QTreeWidgetItem(lstWhich, QStringList{ToQt(c.caption)});
    item->setData(0, Qt::UserRole, QString::number(n++));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
  }
  optOutDel[0]->setChecked(true);
  txtLoc->clear();
  labSrc->clear();
  labDst->clear();
  ResetImporter();
  step_ = 1;
  ShowStep();
}

void frmDataXferWiz::ResetImporter() {
  importer_ = std::make_unique<clsDataXfer>(db_);
  importer_->Msg = [this](const std::string& text) { labPrompt->setText(ToQt(text)); };
  importer_->XferBaseDir("");
}

bool frmDataXferWiz::AnyComponentTicked() const {
  for (int i = 0; i < lstWhich->topLevelItemCount(); ++i)
    if (lstWhich->topLevelItem(i)->checkState(0) == Qt::Checked) return true;
  return false;
}

std::string frmDataXferWiz::CurrentDatabase() const {
  return "Server " + (db_.Server().empty() ? std::string("Local") : db_.Server()) + ":" + (db_.Live() ? "Live" : "Work") +
         " Database";
}

void frmDataXferWiz::LocChanged() {
  const QString text = txtLoc->text();
  if (step_ == 2 || (step_ == 3 && source_ == 2)) labSrc->setText(text);
  else if (step_ == 3) labDst->setText(text);
  cmdNext->setEnabled(!text.isEmpty());
}

void frmDataXferWiz::ShowStep() {
  const bool script = source_ == 2;
  const bool summaryHidden = framLoc2->isHidden();
  sspSource->setVisible(step_ == 1);
  framLoc1->setVisible(step_ == 2 || step_ == 3);
  framOutDel->setVisible(step_ == 3 && !script);
  if (step_ < 5) {
    framLoc2->setVisible(step_ == 4);
    framWhich->setVisible(step_ == 4 && (source_ == 0 || source_ == 1));
  }
  cmdFinish->setText(step_ == 5 ? "Close" : "&Finish");
  cmdBack->setEnabled(step_ > 1);
  switch (step_) {
    case 1:
      labPrompt->setText("Choose where you want to transfer data from");
      optSource[source_]->setChecked(true);
      cmdNext->setEnabled(true);
      cmdFinish->setEnabled(false);
      break;
    case 2:
      labPrompt->setText("Enter the base directory for the source, this is the directory containg the DATA directory");
      txtLoc->setText(labSrc->text());
      cmdNext->setEnabled(!txtLoc->text().isEmpty());
      cmdFinish->setEnabled(false);
      break;
    case 3:
      labPrompt->setText(script ? "Select file script to load and execute" : "Select a filename for the output script");
      txtLoc->setText(script ? labSrc->text() : labDst->text());
      cmdNext->setEnabled(!txtLoc->text().isEmpty());
      cmdFinish->setEnabled(false);
      break;
    case 4:
      if (summaryHidden || labOutDel->text().isEmpty())
        labOutDel->setText(ToQt(OutputModeText(source_, FromQt(labDst->text()), optOutDel[1]->isChecked())));
      labPrompt->setText(source_ == 3   ? "Press Finish to create the backup"
                         : script       ? "WARNING!!!\nYOU WILL ERASE THE CONTENTS OF THE SELECTED DATABASE!!!"
                                        : "Select which data components you wish to transfer");
      cmdNext->setEnabled(false);
      cmdFinish->setEnabled(AnyComponentTicked());
      break;
    default:
      cmdFinish->setEnabled(true);
      break;
  }
}

void frmDataXferWiz::Next() {
  if (step_ == 1) {
    ResetImporter();
    for (int i : {0, 1, 3, 2})
      if (optSource[i]->isChecked() || i == 2) {
        source_ = i;
        break;
      }
    if (source_ == 0) {
      step_ = 2;
    } else {
      (source_ == 2 ? labDst : labSrc)->setText(ToQt(CurrentDatabase()));
      step_ = 3;
    }
  } else if (step_ == 2) {
    ResetImporter();
    const std::string data = brenlo::paths::Map(FromQt(labSrc->text()) + "\\DATA");
    if (data.empty() || !CDirDrill::IsFolder(data)) {
      Prompt().Box("This folder does not contain a DATA directory", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    step_ = 3;
  } else if (step_ == 3) {
    ResetImporter();
    if (source_ == 2 && !RestoreSourceReadable(FromQt(labSrc->text()))) {
      Prompt().Box("This file cannot be opened for reading", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    step_ = 4;
  }
  ShowStep();
}

void frmDataXferWiz::Back() {
  if (step_ > 1) --step_;
  if (step_ == 2 && source_ != 0) step_ = 1;
  ShowStep();
}

void frmDataXferWiz::Browse() {
  std::string chosen;
  if (step_ == 2) {
    chosen = General::BrowseForFolder("Orvold/Orvant Base Directory", FromQt(txtLoc->text()));
    if (!chosen.empty()) txtLoc->setText(ToQt(chosen));
    return;
  }
  const bool input = source_ == 2;
  if (Chooser().ChooseFile(input ? "Select input file" : "Select output file", FromQt((input ? labSrc : labDst)->text()),
                           chosen))
    txtLoc->setText(ToQt(chosen));
}

void frmDataXferWiz::Finish() {
  if (step_ == 5) {
    UnloadForm(this);
    return;
  }
  ResetImporter();
  if (Prompt().Box("Proceed with transfer?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    UnloadForm(this);
    return;
  }
  running_ = true;
  cancelRequested_ = false;
  Pump().SetBusy(true);
  const bool next = cmdNext->isEnabled(), back = cmdBack->isEnabled();
  for (QPushButton* b : {cmdFinish, cmdNext, cmdBack}) b->setEnabled(false);
  DoEvents();
  WizardRun run;
  for (int i = 0; i < lstWhich->topLevelItemCount(); ++i)
    run.ticked.push_back(lstWhich->topLevelItem(i)->checkState(0) == Qt::Checked);
  run.prompt = [this](const std::string& text) { labPrompt->setText(ToQt(text)); };
  run.cancelled = [this] { return cancelRequested_; };
  run.temp = db_.SQLTemp() + "\\XF.TMP";
  run.output = FromQt(labDst->text());
  run.append = optOutDel[1]->isChecked();
  bool done = false;
  switch (source_) {
    case 0: {
      ResetImporter();
      done = ImportOldSystemToScript(run, *importer_, FromQt(labSrc->text()));
      importer_.reset();
      if (done || cancelRequested_) step_ = 5;
      break;
    }
    case 1:
      done = DatabaseToScript(run);
      if (done || cancelRequested_) step_ = 5;
      break;
    case 2:
      done = ScriptToDatabase(run, FromQt(labSrc->text()));
      RecordDataLoadSource("Data Xfer Wizard", FromQt(labSrc->text()), "");
      step_ = 5;
      break;
    default:
      done = BiometricsToScript(run) == 1;
      if (done) step_ = 5;
      break;
  }
  const std::string prompt = FromQt(labPrompt->text());
  ShowStep();
  labPrompt->setText(ToQt(cancelRequested_ ? std::string("Transfer cancelled by user") : prompt));
  cmdFinish->setEnabled(true);
  if (step_ != 5) {
    cmdNext->setEnabled(next);
    cmdBack->setEnabled(back);
  }
  Pump().SetBusy(false);
  running_ = false;
  cancelRequested_ = false;
}

void frmDataXferWiz::Cancel() {
  if (running_) {
    cancelRequested_ = true;
    return;
  }
  UnloadForm(this);
}

}  // namespace brenlo::manager
