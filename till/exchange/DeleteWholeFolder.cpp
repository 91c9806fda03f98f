#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/exchange/YQUtil.h"

namespace {

thread_local int t_Depth = 0;

}  // namespace

int CYQUtil::DeleteWholeFolder(const std::string& path, int top) {
  if (top) t_Depth = 0;
  struct Depth {
    Depth() { ++t_Depth; }
    ~Depth() { --t_Depth; }
  } depth;
  if (t_Depth > 20) {
    LogPrintf("CYQUtil::DeleteWholeFolder %s depth fail %d", path.c_str(), t_Depth);
    return 0;
  }
  if (!brenlo::paths::FileExists(path) || brenlo::file::IsRegularFile(path)) return 1;
  std::vector<std::string> folders, files;
  brenlo::file::FolderList(path, "*", [&](const std::string& name) { folders.push_back(name); });
  for (const std::string& name : folders)
    if (!DeleteWholeFolder(path + "/" + name, 0)) return 0;
  brenlo::file::FileNames(path, "*", [&](const std::string& name) { files.push_back(name); });
  for (const std::string& name : files) brenlo::file::FileRemove(path + "/" + name);
  brenlo::file::FolderRemove(path);
  return 1;
}
