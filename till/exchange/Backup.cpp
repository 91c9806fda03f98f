// The system backup in its least form: an archive of the installation's databases and of the queued and
// registered transaction files (and the transaction history when asked), written through libzip under
// a temporary name and moved to the archive path when complete.
#include <zip.h>

#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/exchange/YQUtil.h"

namespace {

// Adds the files of a folder below the root (matching the pattern) under their relative names.
bool AddFolder(zip_t* archive, const std::string& relFolder, const char* pattern) {
  const std::string folder = brenlo::paths::InstallRoot() + "/" + relFolder;
  std::vector<std::string> names;
  brenlo::file::FileList(folder, pattern, [&](const std::string& name, uint32_t) { names.push_back(name); });
  bool ok = true;
  for (const std::string& name : names) {
    zip_source_t* source = zip_source_file(archive, (folder + "/" + name).c_str(), 0, 0);
    if (!source || zip_file_add(archive, (relFolder + "/" + name).c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      if (source) zip_source_free(source);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int CYQUtil::BackupAll(const char* archivePath, int withHistory) {
  std::string target;
  if (!archivePath || !brenlo::paths::Resolve(archivePath, target)) {
    LogPrintf("CYQUtil::BackupAll bad path %s", archivePath ? archivePath : "");
    return 0;
  }
  const std::string work = target + ".part";
  brenlo::file::FileRemove(work);
  int error = 0;
  zip_t* archive = zip_open(work.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) {
    LogPrintf("CYQUtil::BackupAll KWCreateZip fail");
    return 0;
  }
  bool ok = AddFolder(archive, "SQLDATA", "*.db*");
  for (const char* folder : {"DATA/Trn8", "DATA/QLocal", "DATA/QMaster"}) AddFolder(archive, folder, "*");
  if (withHistory) AddFolder(archive, "TRANHIST", "*");
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    ok = false;
  }
  if (!ok || brenlo::file::FileRename(work, target) != 0) {
    brenlo::file::FileRemove(work);
    LogPrintf("CYQUtil::BackupAll %s failed", target.c_str());
    return 0;
  }
  return 1;
}
