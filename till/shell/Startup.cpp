// Start-up of the till: from a bare process to running threads.
#include "till/shell/Startup.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

#include "db/KWDB8.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/TillUtil.h"
#include "till/shell/App.h"

namespace {

// Process-wide start-up values that only the start-up reads back.
struct StartupState {
  int osVersion[4] = {};
  std::string osText;
  int lineDisplayOcd100 = -1;
};

StartupState& Startup() {
  static StartupState* s = new StartupState;
  return *s;
}

std::string StartupMap(const std::string& systemPath) { return brenlo::paths::Map(systemPath); }

bool StartupReadable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }


}  // namespace

int DetermineTillNo() {
  int till = GetTillNumber();
  if (till == 501) till = 0;
  g_TillNo = static_cast<uint16_t>(till);
  std::string data = StartupMap("Data");
  brenlo::paths::MakeDirs(data);
  brenlo::text::TextFileWriter f;
  if (f.Open(StartupMap("Data\\TILLNO.TXT"), false)) {
    if (till) f.Printf("A%d: I am till %d\n", till, till);
    else f.Printf("B: Could not determine till number\n");
    f.Close();
  }
  return till;
}

int OpenTillSettingsFile(int till) {
  std::string rel = brenlo::text::Format("Data\\Till%03d\\Orvant.INI", till);
  std::string path = StartupMap(rel);
  SetTillSettingsPath(path);
  if (StartupReadable(path)) return 1;
  if (till == 0) return 0;
  brenlo::paths::MakeDirs(StartupMap(brenlo::text::Format("Data\\Till%03d", till)));
  std::string model = StartupMap("Data\\Till001\\Orvant.INI");
  path = StartupMap(rel);   // the folder may have been found under other letters
  SetTillSettingsPath(path);
  if (!brenlo::paths::FileExists(path) && StartupReadable(model)) CopyFile(model.c_str(), path.c_str(), 0);
  return StartupReadable(path) ? 1 : 0;
}

int CreateFirstSettingsFile(int till) {
  std::string own = StartupMap(brenlo::text::Format("Data\\Till%03d\\Orvant.INI", till));
  std::string model = StartupMap("Data\\Till001\\Orvant.INI");
  if (brenlo::paths::FileExists(own) || brenlo::paths::FileExists(model)) return 0;
  brenlo::paths::MakeDirs(own.substr(0, own.find_last_of('/')));
  if (!brenlo::text::WriteTextFileAtomic(own, {"[KWNET]"})) return 0;
  LogPrintf("New settings file %s", own.c_str());
  return 1;
}

int InitPlatform() {
  // The operating system's own version line, as "ver" printed it on the original platform.
  utsname u{};
  if (uname(&u) != 0) {
    LogPrintf("%s failed (%d)", "uname", errno);
    return 0;
  }
  StartupState& s = Startup();
  s.osText = brenlo::text::Format("Version %s %s", u.release, u.sysname);
  std::sscanf(u.release, "%d.%d.%d.%d", &s.osVersion[0], &s.osVersion[1], &s.osVersion[2], &s.osVersion[3]);
  LogPrintf("InitPlatform: OS %s", s.osText.c_str());
  return 1;
}

int ReadPlatformValues() {
  using brenlo::registry::kPlatformKey;
  // The file holds the SQL login: for the till's user alone.
  brenlo::registry::NarrowRegistryFile(&LogPrintf);
  if (g_Platform == -1) {
    int (*mcrOpen)(int) = reinterpret_cast<int (*)(int)>(brenlo::dynlib::Bind("McrOpen"));
    std::string type;
    if (mcrOpen && mcrOpen(0)) g_Platform = 1;
    else if (brenlo::registry::ReadString(kPlatformKey, "Type", type)) g_Platform = PlatformFromType(type.substr(0, 99));
    else g_Platform = 0;
  }
  int32_t v = 0;
  if (brenlo::registry::ReadInt(kPlatformKey, "SSVersion", v)) g_SSVersion = v;
  if (brenlo::registry::ReadInt(kPlatformKey, "SSInstance", v)) g_SSInstance = v;
  if (brenlo::registry::ReadInt(kPlatformKey, "Edition", v)) g_Edition = v;
  if (g_Edition >= 2019) {
    LogOpen();
    InitPlatform();
    // The operating-system floor of the newer edition is a Windows version; this platform is the
    // build's own target, so there is nothing older to refuse.
    LogPrintf("Edition %d", g_Edition);
  }
  return 1;
}
