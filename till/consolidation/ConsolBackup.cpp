// The backup the end of day and the backup command ask for: run by the consolidation thread at its next
// pass into the system setting "AutoBackupPath", whose "%s" or "${DATETIME}" becomes the current time.
#include <atomic>
#include <ctime>
#include <string>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/exchange/YQUtil.h"

namespace brenlo::consolidation {
namespace {

std::atomic<int> g_BackupMode{0};      // 0 none asked for
std::atomic<int> g_BackupResult{-1};   // -1 none run yet

}  // namespace

// An earlier backup's result is not this one's: none until it has run.
void ConsolBackupRequest(int mode) {
  g_BackupResult = -1;
  g_BackupMode = mode > 0 ? mode : 1;
}

bool ConsolBackupPending() { return g_BackupMode.load() != 0; }

int ConsolBackupResult() { return g_BackupResult.load(); }

void ConsolBackupRun() {
  const int mode = g_BackupMode.load();
  if (mode == 0) return;
  g_BackupResult = -1;
  std::string path;
  if (!CfgSysGetString("AutoBackupPath", path) || path.empty()) {
    LogPrintf("Backup couldn't find path");
    g_BackupResult = 0;
  } else {
    path = CYQUtil::BackupPathStamp(path, std::time(nullptr));
    const int done = CYQUtil::BackupAll(path.c_str(), mode == 2);
    LogPrintf(done ? "Backup complete" : "Backup failed");
    g_BackupResult = done;
  }
  g_BackupMode = 0;
}

}  // namespace brenlo::consolidation
