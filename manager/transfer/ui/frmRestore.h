// The restore window: a backup archive (the manager's or a till's) group by group, or an
// operational-database script, back into the connected system.
#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "manager/transfer/SystemRestore.h"

namespace brenlo::manager {

class frmRestore : public QWidget {
 public:
  explicit frmRestore(QWidget* parent = nullptr);

  QGroupBox* fraRestore;   // " Restore this data "
  QCheckBox* chkGrp[4];
  QPushButton* cmdSetAll;
  QRadioButton* optSrcType[2];
  QLabel* labSourcePath;
  QLineEdit* txtSrc;
  QPushButton* cmdBrowse;
  QLabel* labInfo;
  QListWidget* lstMessage;
  QPushButton* cmdGo;
  QPushButton* cmdCancel;

  void Load(int mainWidth);
  void SourceTypeClicked(int index);
  void Browse();
  void Go();
  int SourceType() const { return sourceType_; }

 private:
  BackupMessages messages_;
  int sourceType_ = 0;
};

}  // namespace brenlo::manager
