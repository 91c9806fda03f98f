// The work database for deferred changes: copy, drop, apply and clear.
#include <cstdio>

#include "db/KWDB8.h"
#include "db/scriptwriter/Scripter.h"
#include "db/setup/SetupDB.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Keeps a separate work database, BRENLODBWRK, in which changes can be prepared while their
// scripts wait in the pending folder. WorkMakeNewCopy dumps the live tables into one script file,
// drops the old work database, sets up a new one and replays the dump into it with ExecFile.
// WorkApply later appends the pending scripts to the live ones, and WorkClear deletes them
// instead. File names come from FolderFiles, which is shared with the session's folder code.
std::vector<std::string> FolderFiles(const std::string& folder, const std::string& ext);

namespace {

const char* const kWorkTables[] = {
    "Servers", "Products", "Barcodes", "CfgSys", "CfgTills", "Depts", "Forex", "Functions", "Groups",
    "ListHdrs", "ListItems", "Functions", "Loyalty", "Macros", "MixMatch", "PayMeths", "PLUModifiers",
    "Presets", "PresetServers", "Printers", "Promos", "Timeplans", "TimeplanEntrys", "ScreenModes",
    "SysValues", "Tables"};

// Names of a folder matching a file name or a "*.EXT" pattern.
std::vector<std::string> Matches(const std::string& folder, const std::string& spec) {
  // "*.LST" passes "LST" on to FolderFiles; anything else is taken as one file name.
  if (spec.size() > 2 && spec.compare(0, 2, "*.") == 0) return FolderFiles(folder, spec.substr(2));
  std::string disk = brenlo::paths::Map(folder + "\\" + spec);
  if (disk.empty() || !brenlo::paths::FileExists(disk)) return {};
  return {disk.substr(disk.find_last_of('/') + 1)};
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
  std::string t = tail;
  return s.size() >= t.size() && brenlo::text::EqualNoCase(s.substr(s.size() - t.size()), t);
}

}  // namespace

void clsDB::DropWorkTable(const std::string& table) {
  try {
    // A failing USE ends the batch: the drop never reaches a table of another database.
    if (Module1().SharedConnection) Module1().SharedConnection->Execute("USE BRENLODBWRK DROP TABLE " + table);
  } catch (const std::exception&) {
  }
}

void clsDB::DropBrenloDBWrk() {
  if (!Module1().SharedConnection) throw brenlo::sql::SqlError(brenlo::sql::kErrClosed, "Operation is not allowed when the object is closed.");
  // A work database that does not exist yet counts as dropped: the first copy on a system works.
  if (!Module1().SharedConnection->Sql().DatabaseExists("BRENLODBWRK")) return;
  // SQL Server does not drop a database the connection is using, so the batch moves to MASTER
  // first.
  Module1().SharedConnection->Execute("USE MASTER DROP DATABASE BRENLODBWRK");
  for (const char* t : kWorkTables) DropWorkTable(t);
}

bool clsDB::WorkMakeNewCopy() {
  cancel_ = false;
  const std::string dump = sqlTemp_ + "\\DumpAll.SQL";
  std::string disk = brenlo::paths::Map(dump);
  // Script entries are appended to a file that exists, so an old dump would be replayed together
  // with the new one.
  if (!disk.empty()) std::remove(disk.c_str());
  ScriptStart(dump.c_str());
  LiveUse();
  // Destination 0 also stays in force afterwards: a caller who wants scripts from the work
  // database must set a destination after this call.
  ScriptDestSet(0);
  for (int t = 1; t <= 40; ++t) {
    ReportProgress("Dumping table " + std::to_string(t));
    RaiseCheck();
    DoEvents();
    if (cancel_) break;
    ScriptCopyAll(t);
  }
  // Closes the dump on the cancelled path too, and before ExecFile reads it. A cancel up to this
  // point leaves the old work database in place.
  ScriptStop();
  if (cancel_) return false;
  try {
    ReportProgress("Deleting Work Database");
    RaiseCheck();
    DoEvents();
    if (cancel_) return false;
    LiveUse();
    DropBrenloDBWrk();
    name_ = "BRENLODBWRK";
    bool ok = Activate();
    if (ok) {
      DBSetupDB3();
      DBSetupInitialAccess();
      BrenloQuilUpdate();
      // Runs after the setup calls, so that the dump is replayed into a database that is already
      // set up.
      ExecFile(dump);
    }
    // Scripts written from now on carry no "-->NOTMASTER" line.
    live_ = false;
    return ok;
  } catch (const std::exception& e) {
    LogPrintf("clsDB::WorkMakeNewCopy %s", e.what());
    Prompt().Box(std::string("WorkMakeNewCopy: ") + e.what(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
}

void clsDB::WorkApply(const std::string& spec) {
  std::vector<std::string> names = spec.empty() ? FolderFiles(sqlPending_, "SQL") : Matches(sqlPending_, spec);
  if (!names.empty()) {
    // The first name can decide for the whole list, as the names all come from one pattern or are
    // a single file.
    const std::string target = EndsWithNoCase(names.front(), "SQL") ? liveSqlTarget_ : liveLstTarget_;
    for (const std::string& name : names) {
      std::string from = sqlPending_ + "\\" + name, to = target + "\\" + name;
      // The pending file is removed only after it was appended; one that failed stays for another
      // run.
      if (General::AppendFileSafe(from, to)) std::remove(brenlo::paths::Map(from).c_str());
      else LogPrintf("clsDB::WorkApply %s not appended to %s", from.c_str(), to.c_str());
    }
  }
  // With an empty spec the list above held only SQL files, so the LST files follow here; a given
  // spec has already covered its own.
  if (spec.empty()) {
    for (const std::string& name : FolderFiles(sqlPending_, "LST")) {
      std::string from = sqlPending_ + "\\" + name, to = liveLstTarget_ + "\\" + name;
      if (General::AppendFileSafe(from, to)) std::remove(brenlo::paths::Map(from).c_str());
      else LogPrintf("clsDB::WorkApply %s not appended to %s", from.c_str(), to.c_str());
    }
  }
}

void clsDB::WorkClear() {
  // The same two kinds that PendingIs looks for.
  for (const char* ext : {"SQL", "LST"})
    for (const std::string& name : FolderFiles(sqlPending_, ext))
      std::remove(brenlo::paths::Map(sqlPending_ + "\\" + name).c_str());
}

}  // namespace brenlo::manager
