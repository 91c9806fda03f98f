// The deferred-changes wizard: starting point, when the changes apply, finish; while it is loaded it
// is the manager's prompt window, and the session's progress texts appear in its prompt line.
#pragma once
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <memory>

#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/transfer/DeferredPrepare.h"

namespace brenlo::manager {

class frmDeferredPrepare : public QWidget, private clsDBEvents {
 public:
  explicit frmDeferredPrepare(clsDB& db, QWidget* parent = nullptr);
  ~frmDeferredPrepare() override;

  QLabel* labPrompt;
  QLabel* labSource;
  QGroupBox* framSource;
  QRadioButton* optWDBfrom[4];
  QDateEdit* dtpSource;
  QLabel* labWrkWhen;
  QGroupBox* framWhen;
  QRadioButton* optWhen[3];
  QDateEdit* dtpWhen;
  QPushButton* cmdCancel;
  QPushButton* cmdBack;
  QPushButton* cmdNext;
  QPushButton* cmdFinish;

  void Load(int mainWidth);
  void ShowStep();
  DeferredPrepare& Wizard() { return wizard_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ProgressMsg(const std::string& text) override;
  void FromControls();
  void Unload();

  // The prompt window while the form is loaded: its texts go to labPrompt, all else to the one before.
  class FormPrompter : public Prompter {
   public:
    FormPrompter(Prompter& before, QLabel* label) : before_(before), label_(label) {}
    int Box(const std::string& text, unsigned style) override { return before_.Box(text, style); }
    void PromptText(const std::string& text) override;
    void PromptShow() override {}
    void PromptHide() override {}
    void PromptUnload() override {}
    bool AskLogin(std::string& user, std::string& password) override { return before_.AskLogin(user, password); }
    int16_t AskNumber(const std::string& caption, int maxLength) override { return before_.AskNumber(caption, maxLength); }
    Prompter& before_;

   private:
    QLabel* label_;
  };

  clsDB& db_;
  DeferredPrepare wizard_;
  std::unique_ptr<FormPrompter> prompter_;
  bool unloaded_ = false;
};

}  // namespace brenlo::manager
