// The backup window: the connected system into one zip archive, by the manager itself (the till
// program stopped) or by the master till (running), with the run's progress line by line.
#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "manager/transfer/SystemBackup.h"

namespace brenlo::manager {

class frmBackup : public QWidget {
 public:
  explicit frmBackup(QWidget* parent = nullptr);

  QGroupBox* Frame2;
  QRadioButton* optBrenloRuns[2];
  QCheckBox* chkWithTH;
  QLabel* Label1;
  QLineEdit* txtDst;
  QPushButton* cmdBrowse;
  QLabel* labInfo;
  QListWidget* lstMessage;
  QPushButton* cmdGo;
  QPushButton* cmdCancel;
  QTimer* Timer1;

  void Load(int mainWidth);
  void Browse();
  void Go();
  void Cancel();
  void Tick();
  bool Busy() const { return busy_; }

 private:
  // The end of a run: the list written to "Data\Quilbackup.log", both buttons enabled.
  void Finish();

  BackupMessages messages_;
  std::unique_ptr<RemoteBackup> remote_;
  bool busy_ = false;
};

}  // namespace brenlo::manager
