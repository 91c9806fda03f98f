// The folder picker: a drive list (the machine's mount points) and a folder list whose open folder
// (opened by a double-click) is the answer.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace brenlo::manager {

// The mount points of this machine, "/" first (the picker's drives).
std::vector<std::string> MountPoints();

// The folder list: the open folder, its parent entry ".." and its subfolders.
class FolderList : public QListWidget {
 public:
  explicit FolderList(QWidget* parent);
  const std::string& Path() const { return path_; }
  // Opens a folder (a system path or one of this machine); false when it is no folder.
  bool SetPath(const std::string& folder);
  // Called once a double-click has opened another folder.
  std::function<void()> opened;

 private:
  std::string path_;
};

class frmFolderSelect : public QDialog {
 public:
  explicit frmFolderSelect(QWidget* parent = nullptr);

  QComboBox* Drive1;
  FolderList* Dir1;
  QLabel* lblFolder;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  std::string MyTitle;
  std::string StartFolder;
  bool Cancelled = false;
  std::string Result;

  // Centred, captioned, opened on StartFolder (its drive chosen; "/" when it cannot be opened).
  void Load();
  void DriveChanged();

 private:
  void ShowFolder();
};

}  // namespace brenlo::manager
