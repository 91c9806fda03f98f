// The windows of the profile editor and of the permission editor over their editors.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "manager/shell/ui/FormBase.h"

namespace brenlo::manager {

class ProfileEditor;
class PermissionEditor;

class frmUserProfile : public FormBase {
 public:
  explicit frmUserProfile(ProfileEditor& editor, QWidget* parent = nullptr);
  QLineEdit* txtProfileName;
  QPushButton* cmdAllSet;
  QPushButton* cmdAllClear;
  QComboBox* dcProfiles;
  QPushButton* cmdCopy;
  QPushButton* cmdCommands[5];
  QPushButton* cmdClose;
  void FromEditor();

 private:
  ProfileEditor& editor_;
};

class frmUserProfileEntry : public FormBase {
 public:
  explicit frmUserProfileEntry(PermissionEditor& editor, QWidget* parent = nullptr);
  QLabel* labProfileName;
  QLabel* labCategory;
  QCheckBox* chkPermit[8];
  QPushButton* cmdSetAll[2];
  QSpinBox* txtServerLevel;
  QWidget* framServerLevel;
  QLabel* labMsg;
  QPushButton* cmdCommands[5];
  QPushButton* cmdClose;
  void FromEditor();

 private:
  PermissionEditor& editor_;
  bool filling_ = false;
};

// Installs the makers of both windows on the profile adapters (the main window's work area as parent).
void InstallProfileForms(QWidget* workArea);

}  // namespace brenlo::manager
