// The remote commands: open or close the till session, start or end the day, for the master, all
// tills or one till, written as a command file into the system's remote-command folder.
#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <string>

namespace brenlo::manager {

class clsDB;

class frmRemoteControl : public QWidget {
 public:
  explicit frmRemoteControl(clsDB& db, QWidget* parent = nullptr);

  int op = 0;
  QLabel* sspWhat;
  QGroupBox* SSFrame2;
  QRadioButton* optTerm[3];
  QLineEdit* txtTillNo;
  QPushButton* cmdExecute;
  QPushButton* cmdCancel;

  // Reads the master till, sets the options by op and the text of what goes where; false (after
  // "RemoteControl Error: ", the form unloading) when that fails.
  bool Load(int mainWidth);
  void Execute();
  void OptionClicked(int index);
  int MasterTill() const { return master_; }

 private:
  clsDB& db_;
  std::string operation_;
  int master_ = 0;
};

}  // namespace brenlo::manager
