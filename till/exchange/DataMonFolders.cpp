// The export folders of the data monitor and the export date of the day: where the end-of-day export
// writes, under which set number, and up to which date the dated folders are due.
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/opdb/TillVars.h"

using brenlo::text::Format;

namespace {

std::atomic<long> g_ExportDate{0};

// "yyyymmdd" at the start of a text, else 0.
long DateOf(const std::string& text) {
  if (text.size() < 8 || text.find_first_not_of("0123456789") < 8) return 0;
  return std::atol(text.substr(0, 8).c_str());
}

std::string Trimmed(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

bool FolderExists(const std::string& path) {
  return !path.empty() && brenlo::paths::FileExists(path) && !brenlo::file::IsRegularFile(path);
}

}  // namespace

void CDataMon::InitFolders() {
  int numb = 0;
  const bool haveRow = CfgSysGetInt("Numb", &numb) != 0;
  // The export folder: the FTP folder, the system's "ExpoPath" or the settings' "EXPATH"; one that does
  // not exist gives way to the backup folder, and that to "COMMSOUT" below the root.
  const std::string commsOut = brenlo::paths::Map("COMMSOUT");
  std::string candidate, setting;
  if (CfgSysInt("ExportUseFtp")) {
    candidate = brenlo::paths::Map("Commsout");
  } else if (haveRow && CfgSysGetString("ExpoPath", setting) && !Trimmed(setting).empty()) {
    setting = Trimmed(setting);
    if (setting.size() > 199) setting.resize(199);
    candidate = brenlo::paths::Map(setting);
  } else if (IniGetString(nullptr, "EXPATH", setting) == 0 && !Trimmed(setting).empty()) {
    candidate = brenlo::paths::Map(Trimmed(setting));
  }
  if (candidate.empty()) {
    candidate = commsOut;
  } else if (!FolderExists(candidate)) {
    std::string backup;
    if (haveRow) CfgSysGetString("ExpoPathBak", backup);
    else IniGetString(nullptr, "EXBAK", backup);
    backup = Trimmed(backup);
    candidate = !backup.empty() && FolderExists(brenlo::paths::Map(backup)) ? brenlo::paths::Map(backup) : commsOut;
  }
  brenlo::paths::MakeDirs(candidate);
  exportFolder = candidate;

  // The export date: the start of day's trading date with "SODDATENEW", else today.
  CTillVars vars;
  long date = 0;
  int sodDateNew = 0;
  IniGetInt(nullptr, "SODDATENEW", &sodDateNew);
  if (sodDateNew) {
    std::string text;
    int32_t value = 0;
    if (vars.GetText("SODDate", 0, text, value)) date = DateOf(text);
  }
  if (!date) date = brenlo::exchange::DataMonToday();
  int mc = -1;
  if (!haveRow || !CfgSysGetInt("ExpoMulticon", &mc) || mc == -1) {
    mc = 0;
    IniGetInt(nullptr, "MULTICON", &mc);
  }
  multicon = mc;
  exportSet = 0;
  std::string stored;
  int32_t storedSet = 0;
  const bool haveSod = vars.GetText("SODfx", 0, stored, storedSet) != 0;
  if (sodMode) {
    if (multicon && haveSod && DateOf(stored) == date) exportSet = storedSet + 1;
    vars.Set("SODfx", 0, exportSet, Format("%08ld", date).c_str());
  } else if (haveSod) {
    exportSet = multicon ? storedSet : 0;
    if (const long last = DateOf(stored)) date = last;
  }
  g_ExportDate = date;
  exportDayFolder = exportFolder + Format("/%08ld", date);
  backupFolder.clear();
  backupDayFolder.clear();
  std::string backup;
  if (haveRow && CfgSysGetString("ExpoPathBak", backup) && !Trimmed(backup).empty()) {
    backupFolder = brenlo::paths::Map(Trimmed(backup));
    backupDayFolder = backupFolder + Format("/%08ld", date);
    brenlo::paths::MakeDirs(backupDayFolder);
  }
  // The start of day clears old backups once the backup folder of this setting is known.
  if (sodMode) ClearOldExports();
}

namespace brenlo::exchange {

long DataMonExportDate() {
  const long date = g_ExportDate.load();
  return date ? date : DataMonToday();
}

}  // namespace brenlo::exchange
