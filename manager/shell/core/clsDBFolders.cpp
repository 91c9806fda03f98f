// The session's script destinations, folders and its reader of change scripts.
#include <dirent.h>

#include <algorithm>
#include <cstdio>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// Works out the session's script folders from the data root, points the current targets at one of
// them, and runs script files against the shared connection. InitFolders fills the fixed paths and
// then calls ScriptDestSet, which copies them into the targets for destinations 0 to 3.
// FolderFiles supplies the names for PendingIs and for ExecSQLFolder, which hands them one by one
// to ExecFile. An error in ExecFile travels up as an exception; ExecSQLFolder logs it, skips the
// files that follow and returns false.
void MakeFolder(const std::string& systemPath) {
  std::string disk = brenlo::paths::Map(systemPath);
  if (!disk.empty()) brenlo::paths::MakeDirs(disk);
}

std::string DayText(const ScriptDay& d) { return brenlo::text::Format("%04d%02d%02d", d.year, d.month, d.day); }

}  // namespace

// Names of a folder's files whose name matches "*.EXT" (letter case ignored), in listing order.
std::vector<std::string> FolderFiles(const std::string& folder, const std::string& ext) {
  std::vector<std::string> out;
  std::string disk = brenlo::paths::Map(folder);
  if (disk.empty()) return out;
  DIR* d = opendir(disk.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // The name must be longer than the dot and extension together: for SQL, "A.SQL" with 5
    // characters passes and a bare ".SQL" with 4 does not. The length test also keeps the index
    // and substr inside the name.
    if (name.size() > ext.size() + 1 && name[name.size() - ext.size() - 1] == '.' &&
        brenlo::text::EqualNoCase(name.substr(name.size() - ext.size()), ext) && e->d_type != DT_DIR)
      out.push_back(name);
  }
  closedir(d);
  return out;
}

std::string clsDB::DataRootOfServer() const { return server_.empty() ? Module1().DataRoot : "\\\\" + server_ + "\\Tpro"; }

void clsDB::InitFolders() {
  const std::string r = DataRootOfServer();
  sqlTemp_ = r + "\\Temp";
  MakeFolder(sqlTemp_);
  sqlRoot_ = r + "\\UPDSQL";
  MakeFolder(sqlRoot_);
  sqlPending_ = r + "\\UPDSQL\\Pending";
  MakeFolder(sqlPending_);
  // The NOW folders are only named here; EnsureScriptFolder makes a missing one when a change
  // script is written to it.
  liveSqlTarget_ = r + "\\UPDSQL\\NOW";
  liveLstTarget_ = r + "\\COMMSIN\\NOW";
  liveImgTarget_ = r + "\\COMMSIN\\NOW";
  liveImgUseFolder_ = r + "\\DATA\\Images";
  MakeFolder(liveImgUseFolder_);
  // Comes last because ScriptDestSet copies the paths set above; it reapplies the destination and
  // date already held.
  ScriptDestSet(scriptDest_, scriptDate_);
}

void clsDB::ScriptDestSet(int dest, ScriptDay date) {
  scriptDest_ = dest;
  switch (dest) {
    case 0:
      sqlTarget_ = lstTarget_ = imgTarget_ = imgUseFolder_ = "";
      RaiseOutWhen("No output script");
      break;
    case 1:
      sqlTarget_ = liveSqlTarget_;
      lstTarget_ = liveLstTarget_;
      imgTarget_ = liveImgTarget_;
      imgUseFolder_ = liveImgUseFolder_;
      RaiseOutWhen("Live output script");
      break;
    case 2:
      sqlTarget_ = lstTarget_ = imgTarget_ = sqlPending_;
      imgUseFolder_ = sqlTemp_;
      RaiseOutWhen("Pending output script");
      break;
    case 3: {
      // 24 December 2026 gives UPDSQL\20261224 below the root.
      sqlTarget_ = sqlRoot_ + "\\" + DayText(date);
      lstTarget_ = imgTarget_ = sqlTarget_;
      imgUseFolder_ = sqlTemp_;
      std::string disk = brenlo::paths::Map(sqlTarget_);
      if (!date.Valid() || disk.empty() || !brenlo::paths::MakeDirs(disk)) {
        LogPrintf("clsDB::ScriptDestSet dated folder %s cannot be made", sqlTarget_.c_str());
        break;
      }
      scriptDate_ = date;
      std::tm t{};
      // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
      t.tm_year = date.year - 1900;
      t.tm_mon = date.month - 1;
      t.tm_mday = date.day;
      RaiseOutWhen("Output script " + ShortDate(t));
      break;
    }
    default:
      break;
  }
}

bool clsDB::ExecFile(const std::string& path) {
  std::string disk = General::DiskPath(path);
  FILE* f = disk.empty() ? nullptr : std::fopen(disk.c_str(), "rb");
  if (!f) {
    LogPrintf("clsDB::ExecFile cannot open %s", path.c_str());
    throw brenlo::sql::SqlError(static_cast<int32_t>(0x800A0035), "File not found: " + path);
  }
  std::string batch, line;
  auto finish = [&] { std::fclose(f); };
  try {
    int c = 0;
    bool eof = false;
    while (!eof && !cancel_) {
      line.clear();
      while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
      // A last line without a line break is still handled; only an empty remainder ends the loop
      // here.
      if (c == EOF) {
        eof = true;
        if (line.empty()) break;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() <= 2) continue;
      if (line.compare(0, 2, "--") != 0) {
        batch += line;
        DoEvents();
        continue;
      }
      // In "--->GO" the GO stands at positions 4 and 5, and the length test keeps compare from
      // starting beyond a shorter line. Only this line sends the gathered batch, so a cancel
      // leaves whatever came after the last one unexecuted.
      if (line.size() >= 6 && line.compare(4, 2, "GO") == 0) {
        if (!brenlo::text::TrimBlanks(batch).empty()) {
          if (!Module1().SharedConnection) throw brenlo::sql::SqlError(brenlo::sql::kErrClosed, "Operation is not allowed when the object is closed.");
          Module1().SharedConnection->Execute(batch);
        }
        batch.clear();
        DoEvents();
      } else if (line.compare(0, 10, "-->TABLE: ") == 0) {
        ReportProgress("Loading table " + line.substr(10));
        RaiseCheck();
      }
      DoEvents();
    }
  } catch (...) {
    // The handle is a plain FILE*, so it has to be closed here before the error goes on to the
    // caller.
    finish();
    throw;
  }
  finish();
  return false;
}

bool clsDB::ExecSQLFolder(const std::string& folder) {
  try {
    for (const std::string& name : FolderFiles(folder, "SQL")) {
      ExecFile(folder + "\\" + name);
      DoEvents();
    }
    return true;
  } catch (const std::exception& e) {
    LogPrintf("clsDB::ExecSQLFolder %s: %s", folder.c_str(), e.what());
    return false;
  }
}

bool clsDB::PendingIs() { return !FolderFiles(sqlPending_, "SQL").empty() || !FolderFiles(sqlPending_, "LST").empty(); }

}  // namespace brenlo::manager
