#include "till/opdb/ConsolQueue.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/opdb/TillRoutines.h"
#include "till/base/Log.h"

namespace {
constexpr int kCopyTries = 10;
constexpr int kErrorFileExists = 80;   // the system's code for a copy onto an existing file
}  // namespace

std::string ConsolQueueFolder() { return brenlo::paths::Map("DATA\\QLocal"); }

bool TrnConsolDispatch(const std::string& trnFile) {
  const std::string queue = ConsolQueueFolder();
  brenlo::paths::MakeDirs(queue);
  const size_t slash = trnFile.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? trnFile : trnFile.substr(slash + 1);
  const std::string source = brenlo::paths::Map(trnFile);
  const std::string target = queue + "/" + name;

  int failures = 0;
  bool copied = false;
  for (; failures < kCopyTries; ++failures) {
    int code = 0;
    if (brenlo::paths::FileExists(target))
      code = kErrorFileExists;
    else if (FileCopyEx(1, source.c_str(), target.c_str()) != kFileCopyDone)
      code = errno ? errno : 1;
    if (code == 0) {
      copied = true;
      break;
    }
    LogPrintf("TrnConsolDispatch CopyFile error - %d.%d %d %s", 0, 0, code, trnFile.c_str());
    if (failures + 1 < kCopyTries) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!copied) return false;
  if (failures > 0) LogPrintf("TrnConsolDispatch CopyFile OK after %d", failures);

  std::string queued = target;
  queued.back() = 'Q';
  if (brenlo::paths::FileExists(queued) || !brenlo::file::MoveFile(target, queued)) {
    LogPrintf("TrnConsolDispatch MoveFile error %d %s", brenlo::paths::FileExists(queued) ? kErrorFileExists : errno,
              target.c_str());
    return false;
  }
  return true;
}
