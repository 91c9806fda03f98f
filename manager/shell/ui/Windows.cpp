// Start-up windows and windowed services.
#include "manager/shell/ui/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QVBoxLayout>

#include "manager/shell/core/Module1.h"
#include "manager/shell/ui/FormBase.h"
#include "manager/shell/core/UserSettings.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// Builds the login, splash and logon message windows and gives the core its Qt services: message
// boxes, the prompt window, event pump and locale formats. The core calls through the Prompter and
// UiPump interfaces, so text crosses as std::string and is turned into QString here. A login runs
// from AskLogin into the modal dialog, whose button handlers fill public members that AskLogin
// reads once exec returns. The prompt window is shared state of the prompt calls: it is created on
// first need and lives until PromptUnload.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The results OK, UserName and Password are plain members written by the button handlers. Until OK
// is clicked they keep their initial values, so closing the dialog by other means counts as a
// cancel with empty strings.
frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLogin");
  setWindowTitle("Login");
  setModal(true);
  auto* form = new QFormLayout;
  txtUserName = new QLineEdit(this);
  txtUserName->setObjectName("txtUserName");
  txtPassword = new QLineEdit(this);
  txtPassword->setObjectName("txtPassword");
  txtPassword->setEchoMode(QLineEdit::Password);
  form->addRow("&User Name:", txtUserName);
  form->addRow("&Password:", txtPassword);
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(form);
  all->addLayout(buttons);
  // The last saved user name is offered, or "ko" when none is saved; the password is left for the
  // user to type.
  txtUserName->setText(Q(GetSetting("Settings", "UserName", "ko")));
  txtPassword->clear();
  QObject::connect(cmdOK, &QPushButton::clicked, this, [this] {
    // The members are filled before done ends the modal loop, because AskLogin reads them as soon
    // as exec returns.
    OK = true;
    Password = txtPassword->text().toStdString();
    UserName = txtUserName->text().toStdString();
    hide();
    done(QDialog::Accepted);
  });
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] {
    OK = false;
    hide();
    done(QDialog::Rejected);
  });
}

void frmLogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // With a name already filled in, typing can start at the password. With an empty name the normal
  // tab order leaves the focus on the first box.
  if (!txtUserName->text().isEmpty()) txtPassword->setFocus();
}

// The labels are filled once, here, so later changes to Module1 do not show on a splash window
// that already exists.
frmSplash::frmSplash() {
  setObjectName("frmSplash");
  setWindowFlags(Qt::SplashScreen);
  auto* layout = new QVBoxLayout(this);
  lblCompanyProduct = new QLabel(this);
  lblCompanyProduct->setObjectName("lblCompanyProduct");
  lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  lblProductName = new QLabel(this);
  lblProductName->setObjectName("lblProductName");
  layout->addWidget(lblCompanyProduct);
  layout->addWidget(lblProductName);
  layout->addWidget(lblVersion);
  // The single-instance check has set MainTitle before these are filled.
  lblCompanyProduct->setText(Q(Module1().CompanyProduct));
  lblVersion->setText(Q(VersionLine()));
  lblProductName->setText(kProgramTitle);
  setFixedSize(420, 240);
}

frmLogonMsg::frmLogonMsg(QWidget* parent) : QWidget(parent) {
  setObjectName("frmLogonMsg");
  auto* layout = new QVBoxLayout(this);
  lab1 = new QLabel("Please Log On", this);
  lab1->setObjectName("lab1");
  lab1->setFont(QFont("Tahoma", 14));
  layout->addWidget(lab1);
}

int QtPrompter::Box(const std::string& text, unsigned style) { return TitledBox(text, style, kProgramTitle); }

// The style is one number in the Win32 manner: the low four bits choose the buttons and the next
// four the icon. For example 0x24 splits into 0x20, the question icon, and 4, Yes and No. An
// unlisted button value falls back to a single OK, and an unlisted icon value gives no icon.
int QtPrompter::TitledBox(const std::string& text, unsigned style, const std::string& title) {
  QMessageBox box;
  box.setWindowTitle(Q(title));
  QString t = Q(text);
  // The pairs are replaced first; the other way round, each "\r\n" would become two line breaks.
  t.replace("\r\n", "\n").replace('\r', '\n');
  box.setText(t);
  switch (style & 0xF0) {
    case MB_ICONCRITICAL: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (style & 0xF) {
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  // Logged before exec, which blocks until the box is answered, so the log shows a box that is
  // still waiting.
  LogPrintf("Box: %s", text.c_str());
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
  }
}

void QtPrompter::EnsurePrompt() {
  // Text, show and hide calls can come in any order: the first that needs the window builds it,
  // and later ones reuse it with its last text.
  if (prompt_) return;
  prompt_ = new QWidget(nullptr, Qt::Tool);
  prompt_->setObjectName("frmPrompt");
  prompt_->setWindowTitle(kProgramTitle);
  label_ = new QLabel(prompt_);
  label_->setObjectName("labPrompt");
  (new QVBoxLayout(prompt_))->addWidget(label_);
}

void QtPrompter::PromptText(const std::string& text) {
  EnsurePrompt();
  label_->setText(Q(text));
}
void QtPrompter::PromptShow() {
  EnsurePrompt();
  prompt_->show();
}
void QtPrompter::PromptHide() {
  if (prompt_) prompt_->hide();
}
void QtPrompter::PromptUnload() {
  // The label is a child of the window and is deleted with it, so both pointers are cleared. The
  // next EnsurePrompt then builds a new pair.
  delete prompt_;
  prompt_ = nullptr;
  label_ = nullptr;
}

bool QtPrompter::AskLogin(std::string& user, std::string& password) {
  frmLogin dlg;
  dlg.exec();
  // Both arguments are overwritten even on a cancel, then with empty strings; the return value
  // tells the two cases apart.
  user = dlg.UserName;
  password = dlg.Password;
  return dlg.OK;
}

int16_t QtPrompter::AskNumber(const std::string& caption, int maxLength) { return AskRecordNumber(caption, maxLength); }

int16_t QtPrompter::AskListNumber() {
  frmEnterList dlg;
  dlg.exec();
  // A cancelled list prompt is reported as 0.
  return dlg.Cancelled ? 0 : dlg.Result;
}

void QtUiPump::Pump() { QCoreApplication::processEvents(); }

void QtUiPump::SetBusy(bool on) {
  if (on) {
    // Qt keeps override cursors on a stack, so nested busy calls need as many calls with false
    // before the normal cursor returns. A call with false and nothing on the stack does nothing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (QApplication::overrideCursor()) {
    QApplication::restoreOverrideCursor();
  }
}

// The forms of the locale in use: the system's, unless QLocale::setDefault pinned another.
namespace {
std::string LocaleDate(const std::tm& t) {
  // std::tm counts years from 1900 and months from 0, so tm_year 124, tm_mon 0 and tm_mday 5 give
  // 5 January 2024.
  return QLocale().toString(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QLocale::ShortFormat).toStdString();
}
std::string LocaleTime(const std::tm& t) {
  return QLocale().toString(QTime(t.tm_hour, t.tm_min, t.tm_sec), QLocale::ShortFormat).toStdString();
}
// From the first day of the week of the locale in use (QLocale::setDefault pins it).
std::vector<std::string> LocaleWeekdays() {
  const QLocale locale;
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) {
    // Qt numbers the days 1 for Monday to 7 for Sunday. With Sunday first, i = 0 gives (7 - 1 + 0)
    // % 7 + 1 = 7, i = 1 wraps to 1 for Monday, and i = 6 ends at 6 for Saturday.
    const int day = (static_cast<int>(locale.firstDayOfWeek()) - 1 + i) % 7 + 1;
    names.push_back(brenlo::text::Utf8ToCp1252(locale.dayName(day, QLocale::ShortFormat).toStdString()));
  }
  return names;
}
}  // namespace

void InstallLocaleFormats() {
  // Functions are handed over, not finished texts; each call builds its QLocale afresh and so
  // follows a default set later.
  SetShortFormats(LocaleDate, LocaleTime);
  SetWeekdayNames(LocaleWeekdays);
}

}  // namespace brenlo::manager
