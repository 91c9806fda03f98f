// The user editor's window.
#include "manager/shell/ui/frmUser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/users/clsUsers.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// Shows a UserEditor's fields and passes its commands on, holding no user data of its own beyond
// the control contents. Each command button copies the controls to the editor, runs the command
// and then refills the controls from the editor. InstallUserForm registers the maker through which
// clsUsers opens the window, and the editor must outlive that window because the form keeps a
// reference to it. Text is Cp1252 in the editor and Unicode in the controls, converted at each
// crossing.
QString U(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
std::string C(const QString& s) { return brenlo::text::Utf8ToCp1252(s.toStdString()); }
}  // namespace

frmUser::frmUser(UserEditor& editor, QWidget* parent) : FormBase(parent), editor_(editor) {
  setObjectName("frmUser");
  setWindowTitle("Users");
  auto* form = new QFormLayout;
  txtUserName = static_cast<QLineEdit*>(Kind(new QLineEdit(this), "TextBox", "txtUserName"));
  txtUserName->setMaxLength(40);
  form->addRow("User name:", txtUserName);
  for (int i = 0; i < 2; ++i) {
    txtPassword[i] = static_cast<QLineEdit*>(Kind(new QLineEdit(this), "TextBox", "txtPassword", i));
    txtPassword[i]->setMaxLength(10);
    txtPassword[i]->setEchoMode(QLineEdit::Password);   // masked: never shown or copied out
    form->addRow(i == 0 ? "Password:" : "Repeat password:", txtPassword[i]);
  }
  dcUserProfile = static_cast<QComboBox*>(Kind(new QComboBox(this), "DataCombo", "dcUserProfile"));
  form->addRow("Profile:", dcUserProfile);
  auto* buttons = new QHBoxLayout;
  const char* captions[5] = {"&New", "&Update", "&Delete", "&Restore", "&Cancel"};
  const char* tags[5] = {"new", "update", "delete", "restore", "cancel"};
  for (int i = 0; i < 5; ++i) {
    cmdCommands[i] = static_cast<QPushButton*>(Kind(new QPushButton(captions[i], this), "RibbonButton", "cmdCommands", i, tags[i]));
    buttons->addWidget(cmdCommands[i]);
    // The index picks the command, so captions, tags and the switch must keep the same order.
    QObject::connect(cmdCommands[i], &QPushButton::clicked, this, [this, i] {
      clsCursorBusy busy;
      // The commands work on the editor's fields, so typed text has to be there first; FromEditor
      // then shows what the command left.
      ToEditor();
      switch (i) {
        case 0: editor_.New(); break;
        case 1: editor_.Save(); break;
        case 2: editor_.Delete(); break;
        case 3: editor_.Restore(); break;
        default: editor_.Cancel(); break;
      }
      FromEditor();
    });
  }
  cmdClose = static_cast<QPushButton*>(Kind(new QPushButton("&Close", this), "RibbonButton", "cmdClose"));
  buttons->addWidget(cmdClose);
  QObject::connect(cmdClose, &QPushButton::clicked, this, [this] {
    ToEditor();
    // Unload can refuse, and then the window stays open. With a parent, it is the parent that is
    // closed, so the frame around the form goes with it.
    if (editor_.Unload()) parentWidget() ? parentWidget()->close() : close();
  });
  // activated fires on the user's choice and not on changes made by code, so refilling the list in
  // FromEditor does not write to Profile.
  QObject::connect(dcUserProfile, &QComboBox::activated, this, [this] { editor_.Profile = C(dcUserProfile->currentText()); });
  auto* all = new QVBoxLayout(this);
  all->addLayout(form);
  all->addLayout(buttons);
  FromEditor();
}

void frmUser::ToEditor() {
  editor_.UserName = C(txtUserName->text());
  editor_.Password0 = C(txtPassword[0]->text());
  editor_.Password1 = C(txtPassword[1]->text());
  editor_.Profile = C(dcUserProfile->currentText());
}

void frmUser::FromEditor() {
  txtUserName->setText(U(editor_.UserName));
  txtUserName->setEnabled(editor_.UserNameEnabled);
  txtPassword[0]->setText(U(editor_.Password0));
  txtPassword[1]->setText(U(editor_.Password1));
  dcUserProfile->clear();
  for (const std::string& p : editor_.Profiles()) dcUserProfile->addItem(U(p));
  dcUserProfile->setCurrentText(U(editor_.Profile));
  dcUserProfile->setEnabled(editor_.ProfileEnabled);
  EnableEditControls(this, true);
  // Set again because the call above switches the edit controls as a group.
  txtUserName->setEnabled(editor_.UserNameEnabled);
  ApplyEditPermissions(this);
  if (editor_.UserNameEnabled) {
    txtUserName->selectAll();
    txtUserName->setFocus();
  }
}

void InstallUserForm(QWidget* workArea) {
  // Static, so the lambdas reach them without a capture after this function returns; a QPointer
  // turns null when its window is destroyed.
  static QPointer<QWidget> area, shown;
  area = workArea;
  clsUsers::SetFormMaker([](UserEditor& editor, bool show) {
    auto* form = static_cast<frmUser*>(ShowSingleForm(shown, [&editor] {
      editor.changed = [] {
        // The editor may report a change when the window is gone, hence the test.
        if (shown) static_cast<frmUser*>(shown.data())->FromEditor();
      };
      return new frmUser(editor);
    }, show, area));
    // Refreshes a window that was already open as well as a new one.
    if (form) form->FromEditor();
  });
}

}  // namespace brenlo::manager
