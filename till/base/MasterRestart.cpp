/*
 * Decides whether the till may restart by comparing the caller's time with the one kept on disk,
 * and replaces the kept time only when it says yes, so refused requests do not lengthen the wait.
 */
#include "till/base/MasterRestart.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

std::atomic<int> g_MasterRestartRequested{0};

bool MasterRestartAllowed(int64_t now) {
  int minutes = 10;
  IniGetInt(nullptr, "MASTERRESTARTMINUTES", &minutes);
  const std::string path = brenlo::paths::Map("DATA\\MasterRestart.TXT");
  std::vector<uint8_t> data;
  if (brenlo::file::ReadWholeFile(path, data)) {
    const int64_t last = std::strtoll(std::string(data.begin(), data.end()).c_str(), nullptr, 10);
    // Missing or unreadable numbers, and times later than now, do not block the restart. With 10
    // minutes, 599 s is refused and 600 s is allowed.
    if (last > 0 && now >= last && now - last < static_cast<int64_t>(minutes) * 60) {
      LogPrintf("MasterRestart: the last restart was %lld s ago (less than %d minutes)",
                static_cast<long long>(now - last), minutes);
      return false;
    }
  }
  const std::string text = std::to_string(now);
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA"));
  // A failed write is only logged; the restart is still granted.
  if (!brenlo::file::WriteFileAtomic(path, text.data(), text.size())) LogPrintf("MasterRestart: %s not written", path.c_str());
  return true;
}
