#include "till/opdb/ConsolQueue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/opdb/TillRoutines.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"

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
    brenlo::file::SyncFolderOf(PendingPath());
    return !brenlo::paths::FileExists(PendingPath());
  }
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA"));
  return brenlo::text::WriteTextFileAtomic(PendingPath(), files);
}

// The name of a transaction file in the queue: "<name>.TRQ".
std::string QueuedPath(const std::string& trnFile) {
  const size_t slash = trnFile.find_last_of("\\/");
  std::string name = slash == std::string::npos ? trnFile : trnFile.substr(slash + 1);
  if (!name.empty()) name.back() = 'Q';
  return ConsolQueueFolder() + "/" + name;
}

// The queue already holds this transaction's file. A copy under way has a temporary name, which is no
// file of the queue: the consolidation never takes it and it never keeps a sale from being queued.
bool AlreadyQueued(const std::string& trnFile) { return brenlo::paths::FileExists(QueuedPath(trnFile)); }

// Copies the transaction file into the queue under a temporary name, syncs it and gives it its queue
// name (never over a file of that name: EEXIST), then syncs the folder: a kill or a power cut leaves
// the whole file queued or none. 0 or the errno of the step that failed.
int CopyIntoQueue(const std::string& source, const std::string& queued) {
  std::vector<uint8_t> bytes;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(source, bytes, &error)) return error ? error : EIO;
  if (brenlo::paths::FileExists(queued)) return EEXIST;
  brenlo::file::StagedWrite copy;
  // The sale's copy is the till user's alone, as its file is.
  if (const brenlo::file::WriteResult staged = copy.Stage(queued, bytes.data(), bytes.size(), {}, 0600); !staged)
    return staged.error;
  if (!copy.Sync()) return errno ? errno : EIO;
  if (const brenlo::file::WriteResult published = copy.Publish(); !published) return published.error;
  brenlo::file::SyncFolderOf(queued);
  return 0;
}

// Removes what copies into the queue cut short by a kill left: temporary files of processes that are
// gone, and "<name>.TRN" files (the name a copy had before its rename in earlier versions), which no
// pass takes and which hold no sale of their own (the transaction file is still in its folder).
void RemoveCutCopies() {
  const std::string queue = ConsolQueueFolder();
  brenlo::file::RemoveStaleWriteTemporaries(queue);
  std::vector<std::string> names;
  brenlo::file::FileNames(queue, "*.TRN", [&](const std::string& name) { names.push_back(name); });
  for (const std::string& name : names)
    if (brenlo::file::FileRemove(queue + "/" + name) == 0)
      LogPrintf("TrnConsolDispatch: copy left over by a close cut short removed: %s", name.c_str());
}

// Held by a close from before its file is written closed until its copy is queued, and by a pass
// while it works through the pending list: a pass never finds a close half done.
std::mutex g_ClosingLock;
}  // namespace

std::string ConsolQueueFolder() { return brenlo::paths::Map("DATA\\QLocal"); }

bool TrnConsolDispatch(const std::string& trnFile) {
  const std::string queue = ConsolQueueFolder();
  brenlo::paths::MakeDirs(queue);
  const std::string source = brenlo::paths::Map(trnFile);
  const std::string queued = QueuedPath(trnFile);

  int failures = 0;
  int code = 0;
  for (; failures < kCopyTries; ++failures) {
    code = CopyIntoQueue(source, queued);
    if (code == 0 || code == EEXIST) break;
    LogPrintf("TrnConsolDispatch CopyFile error - %d.%d %d %s", 0, 0, code, trnFile.c_str());
    if (failures + 1 < kCopyTries) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (code == EEXIST) {
    LogPrintf("TrnConsolDispatch MoveFile error %d %s", kErrorFileExists, queued.c_str());
    return false;
  }
  if (code != 0) return false;
  if (failures > 0) LogPrintf("TrnConsolDispatch CopyFile OK after %d", failures);
  return true;
}

namespace {

// Adds a file to the pending list (held under g_PendingLock); false when the list cannot be written.
bool PendingAdd(const std::string& trnFile) {
  std::vector<std::string> files = PendingRead();
  if (std::find(files.begin(), files.end(), trnFile) != files.end()) return true;
  files.push_back(trnFile);
  return PendingWrite(files);
}

void PendingDrop(const std::string& trnFile) {
  std::vector<std::string> files = PendingRead();
  const auto at = std::find(files.begin(), files.end(), trnFile);
  if (at == files.end()) return;
  files.erase(at);
  if (!PendingWrite(files)) LogPrintf("TrnConsolDispatch: pending list not written");
}

}  // namespace

bool TrnConsolDispatchOrKeep(const std::string& trnFile) {
  if (TrnConsolDispatch(trnFile)) return true;
  std::lock_guard<std::mutex> hold(g_PendingLock);
  if (!PendingAdd(trnFile)) LogPrintf("TrnConsolDispatch: pending list not written, %s not queued", trnFile.c_str());
  else LogPrintf("TrnConsolDispatch: %s kept to be queued later", trnFile.c_str());
  return false;
}

ConsolClosing::ConsolClosing(const std::string& trnFile) : hold_(g_ClosingLock), file_(trnFile) {
  std::lock_guard<std::mutex> hold(g_PendingLock);
  if (!PendingAdd(trnFile)) LogPrintf("TrnConsolDispatch: pending list not written before closing %s", trnFile.c_str());
}

ConsolClosing::~ConsolClosing() = default;

bool ConsolClosing::Dispatch() {
  if (!TrnConsolDispatch(file_)) {
    LogPrintf("TrnConsolDispatch: %s kept to be queued later", file_.c_str());
    return false;
  }
  brenlo::base::StepReached("close:queued");
  std::lock_guard<std::mutex> hold(g_PendingLock);
  PendingDrop(file_);
  return true;
}

int ConsolPendingRetry(ConsolQueueable queueable) {
  std::lock_guard<std::mutex> closing(g_ClosingLock);
  std::lock_guard<std::mutex> hold(g_PendingLock);
  RemoveCutCopies();
  const std::vector<std::string> files = PendingRead();
  if (files.empty()) return 0;
  std::vector<std::string> left;
  for (const std::string& file : files) {
    if (AlreadyQueued(file)) {
      LogPrintf("TrnConsolDispatch: %s is in the queue already; dropped from the pending list", file.c_str());
    } else if (!brenlo::paths::FileExists(brenlo::paths::Map(file))) {
      LogPrintf("TrnConsolDispatch: %s is gone; dropped from the pending list", file.c_str());
    } else if (queueable && !queueable(file)) {
      // A close cut short before its file was written closed: the sale is still open (a later close
      // marks it again), or folded already.
      LogPrintf("TrnConsolDispatch: %s is not to be queued; dropped from the pending list", file.c_str());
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
