// The manager's start-up windows and its windowed services (boxes, prompt window, event pump, the
// locale's short date and time).
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

class frmLogin : public QDialog {
 public:
  explicit frmLogin(QWidget* parent = nullptr);
  bool OK = false;
  std::string UserName, Password;
  QLineEdit* txtUserName;
  QLineEdit* txtPassword;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* e) override;
};

class frmSplash : public QWidget {
 public:
  frmSplash();
  QLabel* lblCompanyProduct;
  QLabel* lblVersion;
  QLabel* lblProductName;
};

class frmLogonMsg : public QWidget {
 public:
  explicit frmLogonMsg(QWidget* parent);
  QLabel* lab1;
};

class QtPrompter : public Prompter {
 public:
  int Box(const std::string& text, unsigned style) override;
  int TitledBox(const std::string& text, unsigned style, const std::string& title) override;
  void PromptText(const std::string& text) override;
  void PromptShow() override;
  void PromptHide() override;
  void PromptUnload() override;
  bool AskLogin(std::string& user, std::string& password) override;
  int16_t AskNumber(const std::string& caption, int maxLength) override;
  int16_t AskListNumber() override;

 private:
  QWidget* prompt_ = nullptr;
  QLabel* label_ = nullptr;
  void EnsurePrompt();
};

class QtUiPump : public UiPump {
 public:
  void Pump() override;
  void SetBusy(bool on) override;
};

// Installs the user's locale forms of the short date and time and its weekday names.
void InstallLocaleFormats();

}  // namespace brenlo::manager
