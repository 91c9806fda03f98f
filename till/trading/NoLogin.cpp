/*
 * Carries the logged-on server over a stop of the till, using a file and a token in the till's own
 * database. NoLoginMarkWrite stores the server number in both and the time in the token;
 * ReadNoLoginFile consumes both and logs the server on only when they agree.
 */
#include "till/trading/NoLogin.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "db/records/SiteDefs.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/base/Settings.h"
#include "till/opdb/TillVars.h"
#include "till/screen/ScreenState.h"

namespace {

constexpr const char* kFile = "DATA\\NOLOGIN.RUN";
constexpr const char* kToken = "NoLoginWritten";

// Seconds a marker stays valid ("NOLOGINMAXAGE", default 10 minutes).
int MaxAgeSeconds() {
  int seconds = 600;
  IniGetInt(nullptr, "NOLOGINMAXAGE", &seconds);
  return seconds;
}

}  // namespace

int NoLoginMarkWrite() {
  const std::string path = brenlo::paths::Map(kFile);
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!file) return 1;
  const int server = CurrentServerGet().number;
  std::fprintf(file, "%d\n", server);
  std::fclose(file);
  CTillVars vars;
  vars.Set(kToken, 0, static_cast<int32_t>(std::time(nullptr)), std::to_string(server).c_str());
  return 0;
}

bool ReadNoLoginFile() {
  const std::string path = brenlo::paths::Map(kFile);
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!file) return false;
  short number = 0;
  const bool read = std::fscanf(file, "%hd", &number) == 1;
  std::fclose(file);
  // File and token are deleted before they are judged, so a marker serves for one start at most,
  // even when it is refused.
  std::remove(path.c_str());
  CTillVars vars;
  std::string tokenServer;
  int32_t written = 0;
  const bool token = vars.GetText(kToken, 0, tokenServer, written) != 0;
  vars.Delete(kToken, 0);
  const long age = static_cast<long>(std::time(nullptr)) - written;
  // With the default limit an age of 600 seconds still passes and 601 does not. A negative age
  // means that the clock was set back.
  if (!read || !token || tokenServer != std::to_string(number) || age < 0 || age > MaxAgeSeconds()) {
    LogPrintf("NOLOGIN.RUN not written by this till at its stop (or too old): ignored");
    return false;
  }
  srvr_def server{};
  server.SrvNo = static_cast<uint16_t>(number);
  // A marker written with nobody logged on holds 0 and ends here.
  if (number <= 0 || SrvrGet(&server) != 0) return false;
  // The name may fill its field without a terminator, so its length is bounded by the field size.
  CurrentServerSet(CurrentServer{server.SrvNo, std::string(server.Name, strnlen(server.Name, sizeof server.Name)),
                                 server.Auth});
  return true;
}
