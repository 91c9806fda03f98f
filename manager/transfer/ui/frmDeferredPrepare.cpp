// The deferred-changes wizard's window.
#include "manager/transfer/ui/frmDeferredPrepare.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/ui/TransferForms.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
QDate ToQDate(const ScriptDay& d) { return QDate(d.year, d.month, d.day); }
ScriptDay FromQDate(const QDate& d) { return ScriptDay{d.year(), d.month(), d.day()}; }
}  // namespace

void frmDeferredPrepare::FormPrompter::PromptText(const std::string& text) {
  label_->setText(ToQt(text));
  QApplication::processEvents();
}

frmDeferredPrepare::frmDeferredPrepare(clsDB& db, QWidget* parent) : QWidget(parent), db_(db), wizard_(db) {
  setObjectName("frmDeferredPrepare");
  setWindowTitle("Prepare Deferred Modifications");
  setAttribute(Qt::WA_DeleteOnClose);
  labPrompt = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "labPrompt"));
  labSource = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "labSource"));
  labPrompt->setWordWrap(true);
  labSource->setWordWrap(true);
  framSource = static_cast<QGroupBox*>(Kind(new QGroupBox(this), "Frame", "framSource"));
  const char* sources[4] = {"Existing work database", "Current live database", "Current live + pending", "Future database"};
  auto* src = new QVBoxLayout(framSource);
  for (int i = 0; i < 4; ++i) {
    optWDBfrom[i] = static_cast<QRadioButton*>(Kind(new QRadioButton(sources[i], framSource), "OptionButton", "optWDBfrom", i));
    src->addWidget(optWDBfrom[i]);
    QObject::connect(optWDBfrom[i], &QRadioButton::clicked, this, [this, i] {
      FromControls();
      if (i == 0) wizard_.LoadWorkDates();
      ShowStep();
    });
  }
  dtpSource = static_cast<QDateEdit*>(Kind(new QDateEdit(framSource), "DTPicker", "dtpSource"));
  labWrkWhen = static_cast<QLabel*>(Kind(new QLabel(framSource), "Label", "labWrkWhen"));
  src->addWidget(dtpSource);
  src->addWidget(labWrkWhen);
  framWhen = static_cast<QGroupBox*>(Kind(new QGroupBox(this), "Frame", "framWhen"));
  const char* whens[3] = {"Pending changes (free)", "Immediate", "Future "};
  auto* when = new QVBoxLayout(framWhen);
  for (int i = 0; i < 3; ++i) {
    optWhen[i] = static_cast<QRadioButton*>(Kind(new QRadioButton(whens[i], framWhen), "OptionButton", "optWhen", i));
    when->addWidget(optWhen[i]);
    QObject::connect(optWhen[i], &QRadioButton::clicked, this, [this] {
      FromControls();
      ShowStep();
    });
  }
  dtpWhen = static_cast<QDateEdit*>(Kind(new QDateEdit(framWhen), "DTPicker", "dtpWhen"));
  when->addWidget(dtpWhen);
  for (QDateEdit* d : {dtpSource, dtpWhen}) {
    d->setCalendarPopup(true);
    QObject::connect(d, &QDateEdit::dateChanged, this, [this] {
      FromControls();
      labSource->setText(ToQt(wizard_.Summary()));
    });
  }
  cmdCancel = static_cast<QPushButton*>(Kind(new QPushButton("&Cancel", this), "Button", "cmdCancel"));
  cmdBack = static_cast<QPushButton*>(Kind(new QPushButton("< &Back", this), "Button", "cmdBack"));
  cmdNext = static_cast<QPushButton*>(Kind(new QPushButton("&Next >", this), "Button", "cmdNext"));
  cmdFinish = static_cast<QPushButton*>(Kind(new QPushButton("&Finish", this), "Button", "cmdFinish"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdCancel, cmdBack, cmdNext, cmdFinish}) buttons->addWidget(b);
  auto* all = new QVBoxLayout(this);
  all->addWidget(labPrompt);
  all->addWidget(labSource);
  all->addWidget(framSource);
  all->addWidget(framWhen);
  all->addStretch();
  all->addLayout(buttons);
  QObject::connect(cmdNext, &QPushButton::clicked, this, [this] {
    FromControls();
    wizard_.Next();
    ShowStep();
  });
  QObject::connect(cmdBack, &QPushButton::clicked, this, [this] {
    wizard_.Back();
    ShowStep();
  });
  QObject::connect(cmdFinish, &QPushButton::clicked, this, [this] {
    FromControls();
    if (wizard_.Finish()) return UnloadForm(this);
    ShowStep();
  });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] {
    wizard_.Cancel();
    UnloadForm(this);
  });
}

frmDeferredPrepare::~frmDeferredPrepare() { Unload(); }

void frmDeferredPrepare::Load(int mainWidth) {
  adjustSize();
  move((mainWidth - width()) / 2, 2);   // 30 twips from the top
  db_.AddListener(this);
  db_.SetEventsEnable(true);
  prompter_ = std::make_unique<FormPrompter>(Prompt(), labPrompt);
  SetPrompter(prompter_.get());
  labWrkWhen->clear();
  const ScriptDay tomorrow = AddDays(Today(), 1);
  for (QDateEdit* d : {dtpSource, dtpWhen}) {
    const QSignalBlocker quiet(d);
    d->setDate(ToQDate(tomorrow));
  }
  wizard_.LoadWorkDates();
  ShowStep();
}

void frmDeferredPrepare::FromControls() {
  wizard_.sourceChoice = wizard_.whenChoice = -1;
  for (int i = 0; i < 4 && wizard_.sourceChoice < 0; ++i)
    if (optWDBfrom[i]->isChecked()) wizard_.sourceChoice = i;
  for (int i = 0; i < 3 && wizard_.whenChoice < 0; ++i)
    if (optWhen[i]->isChecked()) wizard_.whenChoice = i;
  wizard_.sourceDate = FromQDate(dtpSource->date());
  wizard_.whenDate = FromQDate(dtpWhen->date());
}

void frmDeferredPrepare::ShowStep() {
  FromControls();
  const DeferredPrepare::Page p = wizard_.Layout();
  labPrompt->setText(ToQt(p.prompt));
  framSource->setVisible(p.sourceShown);
  dtpSource->setVisible(p.sourceDateShown);
  labWrkWhen->setText(ToQt(p.wrkWhen));
  framWhen->setVisible(p.whenShown);
  dtpWhen->setVisible(p.whenDateShown);
  if (p.whenDateShown) {
    ScriptDay d;
    if (!wizard_.applyDate.empty() && ParseShortDate(wizard_.applyDate, d)) {
      const QSignalBlocker quiet(dtpWhen);
      dtpWhen->setDate(ToQDate(d));
      wizard_.whenDate = d;
    }
  }
  cmdNext->setEnabled(p.next);
  cmdBack->setEnabled(p.back);
  cmdFinish->setEnabled(p.finish);
  cmdFinish->setText(ToQt(p.finishCaption));
  labSource->setText(ToQt(wizard_.Summary()));
}

void frmDeferredPrepare::ProgressMsg(const std::string& text) {
  labPrompt->setText(ToQt(text));
}

void frmDeferredPrepare::closeEvent(QCloseEvent* e) {
  Unload();
  QWidget::closeEvent(e);
}

void frmDeferredPrepare::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  db_.RemoveListener(this);
  if (prompter_ && &Prompt() == prompter_.get()) SetPrompter(&prompter_->before_);
}

}  // namespace brenlo::manager
