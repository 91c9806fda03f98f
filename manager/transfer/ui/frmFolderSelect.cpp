// The folder picker.
#include "manager/transfer/ui/frmFolderSelect.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "manager/shell/ui/FormBase.h"
#include "manager/transfer/CDirDrill.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "manager/transfer/ui/TransferForms.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// The folder of this machine a path names ("" when none).
std::string DiskFolder(const std::string& folder) {
  if (folder.empty() || !CDirDrill::IsFolder(folder)) return {};
  std::string disk = brenlo::paths::Map(folder);
  while (disk.size() > 1 && disk.back() == '/') disk.pop_back();
  return disk;
}

// The mount point a folder lies on: the longest one that begins its path.
std::string DriveOf(const std::string& disk, const std::vector<std::string>& mounts) {
  std::string best = "/";
  for (const std::string& m : mounts)
    if (m.size() > best.size() && disk.compare(0, m.size(), m) == 0 && (disk.size() == m.size() || disk[m.size()] == '/'))
      best = m;
  return best;
}
}  // namespace

std::vector<std::string> MountPoints() {
  std::vector<std::string> out{"/"};
  std::vector<std::string> lines;
  brenlo::text::ReadLines("/proc/self/mounts", lines);
  for (const std::string& line : lines) {
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    std::string point = line.substr(a + 1, b - a - 1);
    // Blanks in mount points are written as octal escapes.
    for (size_t p; (p = point.find("\\040")) != std::string::npos;) point.replace(p, 4, 1, ' ');
    const std::string type = line.substr(b + 1, line.find(' ', b + 1) - b - 1);
    // The kernel's own file systems hold no folders a user would pick.
    if (type == "proc" || type == "sysfs" || type == "cgroup" || type == "cgroup2" || type == "devpts" || type == "mqueue" ||
        type == "securityfs" || type == "debugfs" || type == "tracefs" || type == "bpf" || type == "pstore" ||
        type == "fusectl" || type == "configfs" || type == "hugetlbfs" || type == "autofs" || type == "binfmt_misc")
      continue;
    if (std::find(out.begin(), out.end(), point) == out.end()) out.push_back(point);
  }
  return out;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (!item) return;
    const std::string name = FromQt(item->text());
    // The list is filled again once the click's own handling is over (the item goes with it).
    QTimer::singleShot(0, this, [this, name] {
      if (name == "..") {
        const size_t slash = path_.find_last_of('/');
        SetPath(slash == 0 || slash == std::string::npos ? "/" : path_.substr(0, slash));
      } else {
        SetPath(path_ == "/" ? "/" + name : path_ + "/" + name);
      }
      if (opened) opened();
    });
  });
}

bool FolderList::SetPath(const std::string& folder) {
  const std::string disk = DiskFolder(folder);
  if (disk.empty()) return false;
  path_ = disk;
  clear();
  if (path_ != "/") addItem("..");
  std::vector<std::string> names;
  brenlo::file::FolderList(path_, "*", [&](const std::string& name) {
    if (name[0] != '.') names.push_back(name);
  });
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return brenlo::text::CompareNoCase(a, b) < 0; });
  for (const std::string& n : names) addItem(ToQt(n));
  return true;
}

frmFolderSelect::frmFolderSelect(QWidget* parent) : QDialog(parent) {
  setObjectName("frmFolderSelect");
  Drive1 = static_cast<QComboBox*>(Kind(new QComboBox(this), "DriveListBox", "Drive1"));
  Dir1 = static_cast<FolderList*>(Kind(new FolderList(this), "DirListBox", "Dir1"));
  lblFolder = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "lblFolder"));
  OKButton = static_cast<QPushButton*>(Kind(new QPushButton("OK", this), "Button", "OKButton"));
  CancelButton = static_cast<QPushButton*>(Kind(new QPushButton("Cancel", this), "Button", "CancelButton"));
  for (const std::string& m : MountPoints()) Drive1->addItem(ToQt(m));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* all = new QVBoxLayout(this);
  all->addWidget(Drive1);
  all->addWidget(lblFolder);
  all->addWidget(Dir1);
  all->addLayout(buttons);
  QObject::connect(Drive1, &QComboBox::activated, this, [this] { DriveChanged(); });
  Dir1->opened = [this] { ShowFolder(); };
  QObject::connect(OKButton, &QPushButton::clicked, this, [this] {
    Result = Dir1->Path();
    accept();
  });
  QObject::connect(CancelButton, &QPushButton::clicked, this, [this] {
    Cancelled = true;
    reject();
  });
}

void frmFolderSelect::Load() {
  CenterForm(this);
  Cancelled = false;
  setWindowTitle(ToQt(MyTitle));
  const std::string start = StartFolder.empty() ? CDirDrill().Folder() : StartFolder;
  const std::string disk = DiskFolder(start);
  if (!disk.empty()) {
    const int i = Drive1->findText(ToQt(DriveOf(disk, MountPoints())));
    if (i >= 0) Drive1->setCurrentIndex(i);
  }
  // A folder that cannot be opened leaves the picker on the machine's first drive.
  if (!Dir1->SetPath(start)) Dir1->SetPath("/");
  ShowFolder();
}

void frmFolderSelect::DriveChanged() {
  if (!Dir1->SetPath(FromQt(Drive1->currentText()))) Dir1->SetPath("/");
  ShowFolder();
}

void frmFolderSelect::ShowFolder() { lblFolder->setText(ToQt(Dir1->Path())); }

}  // namespace brenlo::manager
