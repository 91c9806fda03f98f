// The user editor's window over its editor: name (40), password and repeat (10 each, masked, never
// copied out), the profile list, the command buttons by tag and Close.
#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "manager/shell/ui/FormBase.h"

namespace brenlo::manager {

class UserEditor;

class frmUser : public FormBase {
 public:
  explicit frmUser(UserEditor& editor, QWidget* parent = nullptr);
  QLineEdit* txtUserName;
  QLineEdit* txtPassword[2];
  QComboBox* dcUserProfile;
  QPushButton* cmdCommands[5];
  QPushButton* cmdClose;
  void FromEditor();

 private:
  void ToEditor();
  UserEditor& editor_;
};

// Installs the window maker of the user editor (the main window's work area as parent).
void InstallUserForm(QWidget* workArea);

}  // namespace brenlo::manager
