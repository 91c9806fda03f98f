// The data transfer wizard: from an older installation, the configuration database, a script or the
// fingerprint library to a script (or a script into the database), page by page.
#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <memory>

#include "manager/transfer/clsDataXfer.h"

namespace brenlo::manager {

class frmDataXferWiz : public QWidget {
 public:
  explicit frmDataXferWiz(clsDB& db, QWidget* parent = nullptr);

  QLabel* labPrompt;
  QGroupBox* sspSource;
  QRadioButton* optSource[4];
  QGroupBox* framLoc1;
  QLineEdit* txtLoc;
  QPushButton* cmdBrowse;
  QGroupBox* framOutDel;
  QRadioButton* optOutDel[2];
  QGroupBox* framLoc2;
  QLabel* labSrc;
  QLabel* labDst;
  QLabel* labOutDel;
  QGroupBox* framWhich;
  QTreeWidget* lstWhich;   // one check box an item, keyed by its number
  QPushButton* cmdSetAll;
  QPushButton* cmdClearAll;
  QPushButton* cmdCancel;
  QPushButton* cmdBack;
  QPushButton* cmdNext;
  QPushButton* cmdFinish;

  void Load(int mainWidth);
  void ShowStep();
  void Next();
  void Back();
  void Finish();
  void Cancel();
  void Browse();
  int Step() const { return step_; }

 private:
  void ResetImporter();
  bool AnyComponentTicked() const;
  std::string CurrentDatabase() const;
  void LocChanged();

  clsDB& db_;
  std::unique_ptr<clsDataXfer> importer_;
  int step_ = 1;
  int source_ = 0;
  bool running_ = false;
  bool cancelRequested_ = false;
};

}  // namespace brenlo::manager
