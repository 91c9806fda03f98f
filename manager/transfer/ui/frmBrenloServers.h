// The connection to a system PC: the machine name typed or picked from the names used before, then
// the share checked, the parameters read, the session connected and the user logged in.
#pragma once
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "manager/transfer/Servers.h"

namespace brenlo::manager {

class clsDB;

class frmBrenloServers : public QWidget {
 public:
  frmBrenloServers(clsDB& db, QWidget* mainWindow);

  QWidget* SSPanel1;
  QLineEdit* txtServerName;
  QListWidget* lstServers;
  QPushButton* cmdShowMRU;
  QPushButton* cmdShowAll;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QPushButton* cmdClearMRU;

  // Caption, place (centred on the main window's width, at its top), "Show all" off, the list loaded.
  void Load(int mainWidth);
  void ShowMRU();
  void ClearMRU();
  void OK();
  const ServersMRU& MRU() const { return mru_; }

 private:
  clsDB& db_;
  ServersMRU mru_;
};

}  // namespace brenlo::manager
