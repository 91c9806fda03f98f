// The system backup: the installation's databases and its data folders (the files of both backup
// lists the back office knows, with the transaction history when asked) in one archive written through
// libzip under a temporary name and moved to the archive path when complete. The progress goes to the
// public message, which ends with "DONE" when the archive is complete.
#include <zip.h>

#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/exchange/YQUtil.h"

namespace {

// An entry of the backup: files of a folder below the root matching a pattern, with the files of its
// sub-folders when `tree` is set.
struct BackupEntry {
  const char* folder;
  const char* pattern;
  bool tree;
};

const BackupEntry kEntries[] = {
    {"SQLDATA", "*.db*", false},    {"DATA/Images", "*", true},     {"DATA/ProdInfo", "*", true},
    {"Floors", "*", true},          {"DATA/ExtPickup", "*", true},  {"DATA/QLocal", "*", true},
    {"DATA/QMaster", "*", true},    {"DATA", "KPProfile*.txt", false}, {"INRejects", "*", true},
    {"DATA", "CCTAB.DAT", false},   {"DATA", "CUSTNAME.DAT", false}, {"DATA/Trn8", "*", true},
    {"DATA/Log", "*", true},        {"Spool", "*", true},           {"User", "*", true},
    {"DATA/Messages", "*", true},   {"DATA/MessageStore", "*", true}, {"DATA/Reports", "*", true},
    {"", "Netmap.txt", false},
};

class Archive {
 public:
  explicit Archive(zip_t* zip) : zip_(zip), root_(brenlo::paths::InstallRoot()) {}

  // Adds the matching files of the on-disk folder under their names relative to the root.
  void Add(const std::string& folder, const char* pattern, bool tree) {
    std::vector<std::string> names;
    brenlo::file::FileList(folder, pattern, [&](const std::string& name, uint32_t) { names.push_back(name); });
    for (const std::string& name : names) AddFile(folder + "/" + name);
    if (!tree) return;
    std::vector<std::string> folders;
    brenlo::file::FolderList(folder, "*", [&](const std::string& name) { folders.push_back(name); });
    for (const std::string& name : folders) Add(folder + "/" + name, "*", true);
  }
  // An entry below the root; a folder that is not there adds nothing.
  void Add(const BackupEntry& entry) {
    const std::string folder = *entry.folder ? brenlo::paths::Map(entry.folder) : root_;
    if (!folder.empty()) Add(folder, entry.pattern, entry.tree);
  }
  bool ok() const { return ok_; }

 private:
  void AddFile(const std::string& path) {
    const std::string name = path.compare(0, root_.size() + 1, root_ + "/") == 0 ? path.substr(root_.size() + 1) : path;
    zip_source_t* source = zip_source_file(zip_, path.c_str(), 0, 0);
    if (!source || zip_file_add(zip_, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      if (source) zip_source_free(source);
      ok_ = false;
    }
  }

  zip_t* zip_;
  std::string root_;
  bool ok_ = true;
};

}  // namespace

int CYQUtil::BackupAll(const char* archivePath, int withHistory) {
  std::string target;
  if (!archivePath || !brenlo::paths::Resolve(archivePath, target)) {
    LogPrintf("CYQUtil::BackupAll bad path %s", archivePath ? archivePath : "");
    return 0;
  }
  PublicMsg(nullptr);
  PublicMsg("Preparing other data...");
  const std::string work = target + ".part";
  brenlo::file::FileRemove(work);
  int error = 0;
  zip_t* zip = zip_open(work.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    LogPrintf("CYQUtil::BackupAll KWCreateZip fail");
    return 0;
  }
  PublicMsg("Compressing data...");
  Archive archive(zip);
  for (const BackupEntry& entry : kEntries) archive.Add(entry);
  // "DATA\Till???": the settings folder of each till.
  std::vector<std::string> tills;
  const std::string data = brenlo::paths::Map("DATA");
  brenlo::file::FolderList(data, "Till???", [&](const std::string& name) { tills.push_back(name); });
  for (const std::string& name : tills) archive.Add(data + "/" + name, "*", true);
  if (withHistory) archive.Add(BackupEntry{"TRANHIST", "*", true});
  bool ok = archive.ok();
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    ok = false;
  }
  if (!ok || brenlo::file::FileRename(work, target) != 0) {
    brenlo::file::FileRemove(work);
    LogPrintf("CYQUtil::BackupAll %s failed", target.c_str());
    return 0;
  }
  PublicMsg("DONE");
  return 1;
}
