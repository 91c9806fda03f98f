#include "till/opdb/ConsolQueue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/opdb/TillRoutines.h"
#include "till/base/Log.h"

namespace {
constexpr int kCopyTries = 10;
constexpr int kErrorFileExists = 80;   // the system's code for a copy onto an existing file

// The trading thread adds to the pending list while the consolidation thread works through it.
std::mutex g_PendingLock;

std::string PendingPath() { return brenlo::paths::Map("DATA\\QPENDING.TXT"); }

std::vector<std::string> PendingRead() {
  std::vector<std::string> lines, out;
  brenlo::text::ReadLines(PendingPath(), lines);
  for (const std::string& line : lines)
    if (const std::string_view name = brenlo::text::TrimBlanks(line); !name.empty()) out.emplace_back(name);
  return out;
}

bool PendingWrite(const std::vector<std::string>& files) {
  if (files.empty()) {
    std::remove(PendingPath().c_str());
    return !brenlo::paths::FileExists(PendingPath());
  }
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA"));
  return brenlo::text::WriteTextFileAtomic(PendingPath(), files);
}

// The queue already holds a file of this transaction's name, as a copy under way or waiting.
bool AlreadyQueued(const std::string& trnFile) {
  const size_t slash = trnFile.find_last_of("\\/");
  std::string name = slash == std::string::npos ? trnFile : trnFile.substr(slash + 1);
  const std::string queue = ConsolQueueFolder();
  if (brenlo::paths::FileExists(queue + "/" + name)) return true;
  if (!name.empty()) name.back() = 'Q';
  return brenlo::paths::FileExists(queue + "/" + name);
}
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

bool TrnConsolDispatchOrKeep(const std::string& trnFile) {
  if (TrnConsolDispatch(trnFile)) return true;
  std::lock_guard<std::mutex> hold(g_PendingLock);
  std::vector<std::string> files = PendingRead();
  if (std::find(files.begin(), files.end(), trnFile) == files.end()) files.push_back(trnFile);
  if (!PendingWrite(files)) LogPrintf("TrnConsolDispatch: pending list not written, %s not queued", trnFile.c_str());
  else LogPrintf("TrnConsolDispatch: %s kept to be queued later", trnFile.c_str());
  return false;
}

int ConsolPendingRetry() {
  std::lock_guard<std::mutex> hold(g_PendingLock);
  const std::vector<std::string> files = PendingRead();
  if (files.empty()) return 0;
  std::vector<std::string> left;
  for (const std::string& file : files) {
    if (AlreadyQueued(file)) {
      LogPrintf("TrnConsolDispatch: %s is in the queue already; dropped from the pending list", file.c_str());
    } else if (!brenlo::paths::FileExists(brenlo::paths::Map(file))) {
      LogPrintf("TrnConsolDispatch: %s is gone; dropped from the pending list", file.c_str());
    } else if (TrnConsolDispatch(file)) {
      LogPrintf("TrnConsolDispatch: %s queued from the pending list", file.c_str());
    } else {
      left.push_back(file);
    }
  }
  if (left.size() != files.size() && !PendingWrite(left)) LogPrintf("TrnConsolDispatch: pending list not written");
  return static_cast<int>(left.size());
}

std::vector<std::string> ConsolPendingList() {
  std::lock_guard<std::mutex> hold(g_PendingLock);
  return PendingRead();
}
