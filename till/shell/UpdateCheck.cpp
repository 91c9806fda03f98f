// Update check, touch-screen opening and peripheral start of the till's start-up.
#include "till/shell/UpdateCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include "db/records/SettingsRecords.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/peripherals/DevMisc.h"
#include "till/peripherals/DeviceStart.h"
#include "till/peripherals/OposStart.h"
#include "till/shell/App.h"
#include "till/shell/Startup.h"
#include "till/screen/Touch.h"
#include "till/shell/TouchScreen.h"

namespace {

bool UpdateModTime(const std::string& path, time_t& out) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  out = st.st_mtime;
  return true;
}

std::string UpdateProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("BrenloTill");
}

std::string UpdateCommandLineArgs() {
  std::string args;
  if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
    std::string all;
    int c;
    while ((c = std::fgetc(f)) != EOF) all.push_back(static_cast<char>(c));
    std::fclose(f);
    size_t first = all.find('\0');
    for (size_t i = first == std::string::npos ? all.size() : first + 1; i < all.size();) {
      size_t end = all.find('\0', i);
      if (end == std::string::npos) end = all.size();
      if (!args.empty()) args += ' ';
      args += all.substr(i, end - i);
      i = end + 1;
    }
  }
  return args;
}

}  // namespace

bool UpdateLineTarget(const std::string& line, int till, std::string& relative) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      out += line[i];
      continue;
    }
    if (line.compare(i, 4, "%03d") == 0) {
      out += brenlo::text::Format("%03d", till);
      i += 3;
    } else if (line.compare(i, 2, "%d") == 0) {
      out += std::to_string(till);
      i += 1;
    } else if (line.compare(i, 2, "%%") == 0) {
      out += '%';
      i += 1;
    } else {
      return false;
    }
  }
  if (out.empty() || out[0] == '\\' || out[0] == '/' || out.find(':') != std::string::npos) return false;
  // no component may climb out of the root
  size_t start = 0;
  while (start <= out.size()) {
    size_t end = out.find_first_of("\\/", start);
    if (end == std::string::npos) end = out.size();
    if (out.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  relative = out;
  return true;
}

std::vector<UpdateCopy> UpdateListCopies(const std::string& updateFolder, int till) {
  std::vector<UpdateCopy> copies;
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(updateFolder + "/UpdatesList.txt", lines)) return copies;
  for (const std::string& raw : lines) {
    std::string line = brenlo::text::TrimRight(raw);
    if (line.empty() || line[0] == '#' || line[0] == '*') continue;
    std::string relative;
    if (!UpdateLineTarget(line, till, relative)) {
      LogPrintf("CheckForUpdates: line refused %.100s", line.c_str());
      continue;
    }
    std::string name = relative.substr(relative.find_last_of("\\/") + 1);
    std::string found = brenlo::paths::FindNoCase(updateFolder, name);
    if (found.empty()) continue;
    UpdateCopy c;
    c.source = updateFolder + "/" + found;
    std::string target;
    if (!brenlo::paths::Resolve(relative, target)) continue;
    time_t sourceTime = 0, targetTime = 0;
    if (!UpdateModTime(c.source, sourceTime)) continue;
    c.targetMissing = !UpdateModTime(target, targetTime);
    if (!c.targetMissing && targetTime >= sourceTime) continue;
    c.target = target;
    copies.push_back(c);
  }
  return copies;
}

int COrvantApp::CheckForUpdates(int force) {
  std::string restart = brenlo::paths::Map("Restart.txt");
  std::string folder;
  int master = CachedCfgSys.Master;
  const char* masterName = master > 0 && master != g_TillNo ? GetTillPCName(master) : nullptr;
  if (masterName) folder = brenlo::paths::Map(std::string("\\\\") + masterName + "\\Tpro\\UPDATES");
  else folder = brenlo::paths::Map("UPDATES");
  std::vector<UpdateCopy> copies;
  if (!force) {
    if (folder.empty()) return 0;
    copies = UpdateListCopies(folder, g_TillNo);
  }
  std::remove(restart.c_str());
  if (copies.empty() && !force) return 0;
  brenlo::text::TextFileWriter f;
  if (!f.Open(restart, false)) return 0;
  f.WriteLine(UpdateProgramPath() + " " + UpdateCommandLineArgs() + " /u");
  for (const UpdateCopy& c : copies) {
    if (c.targetMissing) f.WriteLine("#GetStatus fail");
    f.WriteLine(c.source);
    f.WriteLine(c.target);
  }
  if (!f.Close()) return 0;
  std::string error;
  if (!brenlo::process::Start("Exe\\BrenloUpdate", {std::to_string(getpid()), restart}, &error)) {
    LogPrintf("CheckForUpdates: updater not started: %s", error.c_str());
    return 0;
  }
  return 1;
}

int COrvantApp::OpenTouchScreen() {
  if (!TouchWanted()) {
    LogPrintf("OpenTouchScreen: no display, running without the touch screen (its cell writes follow here)");
    TouchApiLogWrites();
    return 0;
  }
  TouchSetScrMode(m_ScreenMode);
  const char* gui = g_Edition >= 2019 ? "KWGUI2019" : "KWGUI2005";
  std::string definition = brenlo::paths::Map(brenlo::text::Format("DATA\\%s.KWF", gui));
  TouchLoadFonts(definition.c_str());
  if (g_Edition >= 2019) TouchLoadFonts(brenlo::paths::Map("DATA\\GUISettings.txt").c_str());
  std::string overrides = brenlo::paths::Map("DATA\\Overrides.KVR");
  brenlo::text::TextFileWriter f;
  if (f.Open(overrides, false)) {
    CSysValue rows;
    if (rows.MoveFirst("SELECT * FROM SysValues WHERE FieldName BETWEEN 'PANEL_' AND 'PANELz'")) {
      while (!rows.EndOfFile()) {
        f.WriteLine(rows.m_Rec.sValue);
        if (!rows.MoveNext()) break;
      }
    }
    f.Close();
    TouchLoadOverride(overrides.c_str());
  }
  int wide = 0;
  if (IniGetInt(nullptr, "BOTFUNCBARWIDE", &wide) == 0 && wide) TouchSetOption("BOTFUNCBARWIDE");
  TouchSetOrigin(m_CmdLine.x, m_CmdLine.y);
  std::string picture;
  const int logo = TouchOpenPicture(picture);
  const std::string pictureFile = picture.empty() ? std::string() : brenlo::paths::Map(picture);
  if (!TouchOpen(definition.c_str(), picture.empty() ? nullptr : pictureFile.c_str(), g_Edition, logo)) {
    const std::string why = TouchOpenError();
    LogPrintf("OpenTouchScreen: %s could not be opened%s%s", definition.c_str(), why.empty() ? "" : ": ", why.c_str());
    return 0;
  }
  m_ScreenOpen = TouchScreenHandle();
  TouchSetPlatform(g_Platform);
  if (m_ScreenOpen && Hooks().screenOpen) Hooks().screenOpen(1);
  return m_ScreenOpen;
}

int COrvantApp::StartPeripherals() {
  if (auto devicesInit = reinterpret_cast<int (*)(int)>(brenlo::dynlib::Bind("DevicesInit", "DevPanel5"))) devicesInit(g_Platform);
  if (auto matrixEnable = reinterpret_cast<int (*)(int)>(brenlo::dynlib::Bind("MatrixEnable", "DevPanel5"))) matrixEnable(1);
  DevSetPcMode(m_CmdLine.drawersAbsent != 0);   // the flag "PC"
  DevStartReaders();   // the iButton reader and the indicators
  if (g_LineDisplayOcd100 == -1) {   // read once: a pole display driven as an OCD-100 opens no other
    g_LineDisplayOcd100 = 0;
    IniGetInt(nullptr, "LINEDISPLAYOCD100", &g_LineDisplayOcd100);
  }
  LogPrintf("Platform %s", PlatformText(g_Platform).c_str());
  int scrType = 0;   // this till's customer display, read from its row (the caches are not loaded yet)
  if (CCfgTill till; till.Equ(g_TillNo)) scrType = till.m_Rec.ScrType;
  // The OPOS display thread's report (message 1806) starts the worker threads when it is started here.
  return OposStartPlatform(g_Platform, scrType, [this](int enabled) { PostMessage(UM_LINEDISPLAYREADY, 0, enabled); });
}
