// The system backup: both databases as change scripts ("DBBackup\DB1.SQL", "DBBackup\DB2.SQL") and the
// installation's data folders (with the transaction history when asked) in one archive, made by the
// 7-Zip program when the installation has "Exe\7za.EXE", else through libzip, under a temporary name and
// moved to the archive path when complete. The progress goes to the public message, which ends with
// "DONE" when the archive is complete; any step that fails makes the backup fail.
#include <zip.h>

#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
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
    {"DBBackup", "DB*.SQL", false}, {"DATA/Images", "*", true},     {"DATA/ProdInfo", "*", true},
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
  long long added() const { return added_; }

 private:
  void AddFile(const std::string& path) {
    const std::string name = path.compare(0, root_.size() + 1, root_ + "/") == 0 ? path.substr(root_.size() + 1) : path;
    zip_source_t* source = zip_source_file(zip_, path.c_str(), 0, 0);
    if (!source || zip_file_add(zip_, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      if (source) zip_source_free(source);
      ok_ = false;
      return;
    }
    ++added_;
  }

  zip_t* zip_;
  std::string root_;
  bool ok_ = true;
  long long added_ = 0;
};

}  // namespace

namespace {

// The 7-Zip program of the installation, or "" when it has none.
std::string SevenZip() {
  for (const char* name : {"Exe\\7za.EXE", "Exe\\7za"}) {
    const std::string disk = brenlo::paths::Map(name);
    if (!disk.empty() && brenlo::file::IsRegularFile(disk)) return name;
  }
  return std::string();
}

// The 7-Zip form: each group of entries written to a list file and added by one run of the program;
// a run that does not end with status 0 fails the backup.
bool SevenZipForm(const std::string& program, const std::string& work, int withHistory) {
  const std::string temp = brenlo::paths::Map("TEMP");
  brenlo::paths::MakeDirs(temp);
  const std::string list = temp + "/YBackup.LST";
  const std::vector<std::vector<std::string>> groups = {
      {"DBBackup\\DB1.SQL", "DBBackup\\DB2.SQL"},
      {"Data\\Images\\", "Data\\ProdInfo\\", "Floors\\", "Data\\ExtPickup\\", "Data\\KPProfile*.TXT",
       "Data\\CCTAB.DAT", "Data\\CUSTNAME.DAT", "Data\\Trn8\\", "Data\\QLocal\\", "Data\\QMaster\\", "INRejects\\"},
      withHistory ? std::vector<std::string>{"TranHist\\"} : std::vector<std::string>{},
      {"Data\\Log\\"},
      {"Spool\\", "User\\", "Data\\Messages\\", "Data\\MessageStore\\", "Data\\Reports\\", "Data\\Till???\\",
       "Netmap.txt"},
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].empty()) continue;
    if (!brenlo::text::WriteTextFileAtomic(list, groups[g])) {
      LogPrintf("CYQUtil::BackupAll open file list fail");
      return false;
    }
    // The card table and the log stay open: this system reads a file another holds open.
    if (g == 0) CYQUtil::PublicMsg("Compressing data...");
    int status = -1;
    std::string why;
    brenlo::process::ProcessOptions options;
    options.workDir = brenlo::paths::InstallRoot();
    const bool ran = CYQUtil::Run7Zip(program, {"a", work, "@" + list}, status, &why, options);
    if (!ran || status != 0) {
      LogPrintf("CYQUtil::BackupAll 7-Zip %s (%d) %s", ran ? "ended with status" : "did not start", status, why.c_str());
      brenlo::file::FileRemove(list);
      return false;
    }
  }
  brenlo::file::FileRemove(list);
  return true;
}

// The libzip form: the entries added file by file; an addition that fails, or an archive whose entry
// count is not the files added, fails the backup.
bool ZipForm(const std::string& work, int withHistory) {
  int error = 0;
  zip_t* zip = zip_open(work.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    LogPrintf("CYQUtil::BackupAll KWCreateZip fail");
    return false;
  }
  CYQUtil::PublicMsg("Compressing data...");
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
  if (!ok) return false;
  // The archive as written: every file added is in it.
  zip_t* check = zip_open(work.c_str(), ZIP_RDONLY, &error);
  const zip_int64_t entries = check ? zip_get_num_entries(check, 0) : -1;
  if (check) zip_discard(check);
  if (entries != archive.added()) {
    LogPrintf("CYQUtil::BackupAll the archive holds %lld of %lld files", static_cast<long long>(entries),
              static_cast<long long>(archive.added()));
    return false;
  }
  return true;
}

}  // namespace

bool CYQUtil::Run7Zip(const std::string& program, const std::vector<std::string>& args, int& status, std::string* why,
                      const brenlo::process::ProcessOptions& options) {
  return brenlo::process::Run(program, args, status, why, options);
}

int CYQUtil::BackupAll(const char* archivePath, int withHistory) {
  std::string target;
  if (!archivePath || !brenlo::paths::Resolve(archivePath, target)) {
    LogPrintf("CYQUtil::BackupAll bad path %s", archivePath ? archivePath : "");
    return 0;
  }
  PublicMsg(nullptr);
  const std::string scripts = brenlo::paths::Map("DBBackup");
  brenlo::paths::MakeDirs(scripts);
  PublicMsg("Creating DB1.SQL...");
  const bool db1 = BackupDB1(scripts + "/DB1.SQL", 1, 1) != 0;
  PublicMsg("Creating DB2.SQL...");
  const bool db2 = BackupDB2(scripts + "/DB2.SQL", 1, withHistory) != 0;
  if (!db1 || !db2) {
    LogPrintf("CYQUtil::BackupAll the database scripts could not be written");
    return 0;
  }
  PublicMsg("Preparing other data...");
  const std::string work = target + ".part";
  brenlo::file::FileRemove(work);
  const std::string program = SevenZip();
  const bool made = program.empty() ? ZipForm(work, withHistory) : SevenZipForm(program, work, withHistory);
  if (!made || brenlo::file::FileRename(work, target) != 0) {
    brenlo::file::FileRemove(work);
    LogPrintf("CYQUtil::BackupAll %s failed", target.c_str());
    return 0;
  }
  if (program.empty()) {
    brenlo::file::FileRemove(scripts + "/DB1.SQL");
    brenlo::file::FileRemove(scripts + "/DB2.SQL");
  }
  PublicMsg("DONE");
  return 1;
}
