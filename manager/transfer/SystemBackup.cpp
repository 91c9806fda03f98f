// The manager's system backup.
#include "manager/transfer/SystemBackup.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "db/KWDB8.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "platform/zip/Zip.h"

namespace brenlo::manager {

// Makes one zip archive of a whole system by either of two routes, reporting progress through a
// shared message list. On the local route the destination is checked, both databases are scripted
// into DBBackup, and ZipSystem packs scripts and data folders into a temporary archive that
// replaces the destination only once its file count agrees. On the remote route Start leaves a
// command file for the master till; Tick, called repeatedly, first waits for that file to vanish
// and then relays the till's lines until DONE. The table kArchive decides what goes in, whichever
// packer is used.
void BackupMessages::Add(const std::string& text) {
  lines_.push_back(text);
  // Trimming goes down to kKept, not just to kMost, so after a trim eleven more lines fit before
  // the next one. It comes before the callback, which therefore sees the list already shortened.
  if (lines_.size() > kMost)
    while (lines_.size() > kKept) lines_.pop_front();
  if (changed) changed();
}

void BackupMessages::Clear() {
  lines_.clear();
  if (changed) changed();
}

bool BackupMessages::WriteLog(const std::string& systemPath) const {
  // An empty mapped path means the system path has no place on this machine and counts as a failed
  // write.
  const std::string disk = brenlo::paths::Map(systemPath);
  return !disk.empty() && brenlo::text::WriteTextFileAtomic(disk, {lines_.begin(), lines_.end()});
}

void BackupBox(const std::string& text) { Prompt().TitledBox(text, MB_OK | MB_ICONEXCLAMATION, kBackupBoxTitle); }

std::string CheckDestination(const std::string& typed) {
  std::string d(brenlo::text::TrimBlanks(typed));
  // The text from the last dot is taken as the extension: "D:\B\sys" becomes "D:\B\sys.ZIP",
  // "D:\B\sys.zip" passes as typed, and "D:\B\sys.rar" is refused.
  const size_t dot = d.rfind('.');
  if (dot == std::string::npos) {
    d += ".ZIP";
  } else if (!brenlo::text::EqualNoCase(d.substr(dot), ".ZIP")) {
    BackupBox("Destination filename must have 'zip' extension");
    return {};
  }
  // A file made beside the destination shows that it can be written, and leaves an old one whole.
  std::string disk;
  // A blank entry has become just ".ZIP" by now, four characters, so the length test sends it to
  // the "Could not open destination" box.
  bool writable = d.size() > 4 && brenlo::paths::Resolve(d, disk);
  if (writable) {
    const std::string probe = disk + ".chk";
    FILE* f = std::fopen(probe.c_str(), "wb");
    // The probe has to open and also close without error; it is removed whatever the result, so
    // none stays beside the destination.
    writable = f && std::fclose(f) == 0;
    brenlo::file::FileRemove(probe);
  }
  if (!writable) {
    BackupBox("Could not open destination");
    return {};
  }
  return d;
}

const ScriptTables& DB1Tables() {
  // Built once, on the first call, and handed out by reference; the number beside a table is
  // passed on to ScriptAll as its identity argument, 1 for Customers and 0 for the others.
  static const ScriptTables tables = {
      {"Products", 0},        {"CfgTills", 0},         {"CfgSys", 0},          {"Barcodes", 0},
      {"Printers", 0},        {"Promos", 0},           {"Paymeths", 0},        {"Functions", 0},
      {"TimePlans", 0},       {"TimePlanEntrys", 0},   {"Servers", 0},         {"Tables", 0},
      {"TableAreas", 0},      {"TableGroupAreas", 0},  {"TableStatusLevels", 0}, {"Depts", 0},
      {"Groups", 0},          {"Presets", 0},          {"MixMatchPlus", 0},    {"Forex", 0},
      {"Loyalty", 0},         {"Loyalty5", 0},         {"PLUModifiers", 0},    {"ScreenModes", 0},
      {"ListHdrs", 0},        {"ListItems", 0},        {"Macros", 0},          {"SysValues", 0},
      {"PresetSrvrs", 0},     {"OfferGroups", 0},      {"OfferGroupEntries", 0}, {"FlexTextHdrs", 0},
      {"FlexTextLines", 0},   {"Customers", 1},        {"Customers2", 0},      {"Rooms", 0},
      {"PromoPackages", 0},
      // The clerk keys and allergies are configuration too: a restore brings the whole system back.
      {"CLCKeys", 0},         {"Allergies", 0},
  };
  return tables;
}

// Returned by value because the list depends on the argument: 19 tables with the history, 18
// without. TranHistory keeps its place between TillStates and OpenTransactions.
ScriptTables DB2Tables(bool withHistory) {
  ScriptTables tables = {{"AttendanceEvents", 1}, {"DeptSales", 0}, {"GrpSales", 0},     {"ProdSales", 0},
                         {"MoreTotals", 0},       {"Products86", 0}, {"SrvrSales", 0},   {"WastageSales", 0},
                         {"ClosedTrans", 0},      {"TableStates", 0}, {"CustomerDeposits", 1}, {"TillTotals", 0},
                         {"TillVars", 0},         {"TillStates", 0}};
  if (withHistory) tables.push_back({"TranHistory", 0});
  for (const auto& t : ScriptTables{{"OpenTransactions", 0}, {"Bookings", 1}, {"LoyUsage", 0}, {"AccountEvents", 1}})
    tables.push_back(t);
  return tables;
}

BackupSource SessionBackupSource() {
  BackupSource s;
  const Module1State& m = Module1();
  s.localRoot = m.DataRoot;
  // The data folders come from the server of the open session; without a session this PC's own
  // root stands in, so both roots are then the same.
  s.systemRoot = Session() ? Session()->DataRootOfServer() : m.DataRoot;
  s.mainConnection = m.MainConnectionString;
  s.operationalConnection = m.OperationalConnectionString;
  s.sevenZip = SevenZipProgram();
  return s;
}

// The cheap checks come first: a refused destination or a DBBackup folder that cannot be made ends
// the run before any table is scripted. The scripts must be written before ZipSystem, which picks
// them up from that folder by the pattern DB*.SQL.
bool SystemBackup::LocalBackup(const std::string& typed, bool withHistory) {
  const std::string d = CheckDestination(typed);
  // CheckDestination has already shown its box, so nothing more is reported here.
  if (d.empty()) return false;
  const std::string scripts = source_.localRoot + "\\DBBackup";
  const std::string disk = brenlo::paths::Map(scripts);
  if (disk.empty() || !brenlo::paths::MakeDirs(disk)) {
    messages_.Add("Could not make " + scripts);
    messages_.Add("Backup failed");
    return false;
  }
  ScriptDB1(scripts + "\\DB1.SQL");
  ScriptDB2(scripts + "\\DB2.SQL", withHistory);
  return ZipSystem(d, withHistory);
}

bool SystemBackup::ScriptTable(const char* database, const std::string& connection, const char* table,
                               const std::string& file, int identity) {
  messages_.Add(std::string("Scripting ") + table + "...");
  // A result of 0 from ScriptAll is the failure case; anything else counts as scripted.
  if (ScriptAll(database, connection.c_str(), table, file.c_str(), identity) != 0) return true;
  messages_.Add("..failed!");
  return false;
}

void SystemBackup::ScriptDB1(const std::string& file) {
  // All tables of the database go into this one file, so a script left by an earlier run is
  // deleted before the first table.
  brenlo::file::FileRemove(brenlo::paths::Map(file));
  for (const auto& [table, identity] : DB1Tables())
    ScriptTable("BrenloDB81", source_.mainConnection, table, file, identity);
  messages_.Add("Backup DB1 Database complete");
}

void SystemBackup::ScriptDB2(const std::string& file, bool withHistory) {
  brenlo::file::FileRemove(brenlo::paths::Map(file));
  // The script carries the mark, so that a database restored from it is known as reloaded.
  SetReloadedMark(1);
  for (const auto& [table, identity] : DB2Tables(withHistory))
    ScriptTable("BrenloDB82", source_.operationalConnection, table, file, identity);
  // TillVars, which holds the mark, is among the tables just scripted. The mark must therefore be
  // 1 before the loop and go back to 0 only after it, or the script would carry the wrong value
  // and the live database would look reloaded.
  SetReloadedMark(0);
}

// Opens a connection of its own for each call. An error is logged and goes no further, so a mark
// that cannot be set does not stop the scripting.
void SystemBackup::SetReloadedMark(int value) {
  try {
    ado::Connection c;
    c.ConnectionTimeout = 5;
    c.Open(source_.operationalConnection);
    c.SetDefaultDatabase("BrenloDB82");
    const ado::Variant v = ado::Variant::FromI4(static_cast<int16_t>(value));
    // The update is tried first, and the row is inserted only when no row was changed, so repeated
    // backups do not pile up Reloaded rows.
    if (c.ExecuteBound("UPDATE TillVars SET Value=? WHERE FieldName='Reloaded' AND FieldIndex=0", {v}) == 0)
      c.ExecuteBound("INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('Reloaded', 0, ?)", {v});
    c.Close();
  } catch (const std::exception& e) {
    LogPrintf("Backup: the Reloaded mark not set to %d: %s", value, e.what());
  }
}

namespace {

// One entry of the archive: files of a folder below a root matching a pattern; with tree, a folder
// named by the pattern is taken whole.
struct ArchiveEntry {
  const char* message;   // nullptr: none
  bool local;            // below the local root (the scripts), else the system root
  const char* folder;    // "" the root itself
  const char* pattern;
  bool tree;
  bool history;          // only with the transaction history
};

// Both packers walk this table in order, so a new folder added here is packed by either of them.
// Only the scripts come from the local root. MessageStore has no text of its own and runs under
// the line for Messages.
const ArchiveEntry kArchive[] = {
    {"Compressing DB SQL files...", true, "DBBackup", "DB*.SQL", false, false},
    {"Compressing Data\\Images...", false, "DATA", "IMAGES", true, false},
    {"Compressing Data\\Prodinfo...", false, "DATA", "ProdInfo", true, false},
    {"Compressing Floors...", false, "", "Floors", true, false},
    {"Compressing INRejects...", false, "", "INRejects", true, false},
    {"Compressing Data\\ExtPickup...", false, "DATA", "ExtPickup", true, false},
    {"Compressing Data\\CCTAB.DAT...", false, "DATA", "CCTAB.DAT", false, false},
    {"Compressing Data\\CUSTNAME.DAT...", false, "DATA", "CUSTNAME.DAT", false, false},
    {"Compressing Live Transactions...", false, "DATA", "Trn8", true, false},
    {"Compressing Transaction History files ...", false, "", "TranHist", true, true},
    {"Compressing Logs...", false, "DATA", "Log", true, false},
    {"Compressing Spools...", false, "", "Spool", true, false},
    {"Compressing User...", false, "", "User", true, false},
    {"Compressing Messages...", false, "DATA", "Messages", true, false},
    {nullptr, false, "DATA", "MessageStore", true, false},
    {"Compressing Reports...", false, "DATA", "Reports", true, false},
    {"Compressing Config Orvant.ini's...", false, "DATA", "Till???", true, false},
    {"Compressing KPProfiles...", false, "DATA", "KPProfile*.txt", false, false},
    {"Compressing QLocal...", false, "DATA", "QLocal", true, false},
    {"Compressing QMaster...", false, "DATA", "QMaster", true, false},
    {"Compressing Config Netmap...", false, "", "Netmap.txt", false, false},
};

// The on-disk folder of an entry, "" when the system has none.
std::string EntryFolder(const std::string& rootDisk, const ArchiveEntry& e) {
  if (!*e.folder) return rootDisk;
  // The folder is looked up without regard to case and the spelling found on disk is used, so
  // "DATA" also finds a folder named "Data".
  const std::string found = brenlo::paths::FindNoCase(rootDisk, e.folder);
  return found.empty() ? std::string() : rootDisk + "/" + found;
}

// Counts files at every depth, folders themselves not included: two files beside a subfolder with
// three give 5. ArchiveComplete compares this number with the entries in the archive, so what is
// counted here must match what 7-Zip stores as files.
long long FilesBelow(const std::string& folder) {
  long long n = 0;
  brenlo::file::FileNames(folder, "*", [&](const std::string&) { ++n; });
  std::vector<std::string> subs;
  brenlo::file::FolderList(folder, "*", [&](const std::string& name) { subs.push_back(name); });
  for (const std::string& s : subs) n += FilesBelow(folder + "/" + s);
  return n;
}

// The archive as written holds the files added, and only names that stay inside.
bool ArchiveComplete(const std::string& disk, long long files) {
  long long found = 0;
  // Both tests are needed: the check can succeed on an archive that lacks files. With 120 files
  // added and 119 found, the archive is refused.
  if (brenlo::zip::KWZipCheck(disk, &found) != 1 || found != files) {
    LogPrintf("Backup: %s holds %lld files of %lld", disk.c_str(), found, files);
    return false;
  }
  return true;
}

}  // namespace

// Chooses the packer by whether a 7-Zip program is known; both get the same temporary path and
// report through files how many they were meant to store.
bool SystemBackup::ZipSystem(const std::string& destination, bool withHistory) {
  std::string target;
  if (!brenlo::paths::Resolve(destination, target)) {
    messages_.Add("Backup failed");
    return false;
  }
  // The temporary archive lies in the destination's own folder, so the final rename stays within
  // one folder and needs no copy: "/mnt/b/sys.ZIP" gives "/mnt/b/".
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  const std::string temp = folder + (source_.sevenZip.empty() ? "YBUTMP.ZIP" : "YBUNTMP.ZIP");
  // 7-Zip's "a" command adds to an archive that exists, so a leftover of a broken run would mix
  // old entries into the new backup.
  brenlo::file::FileRemove(temp);
  long long files = 0;
  bool ok = source_.sevenZip.empty() ? ZipWithLibrary(temp, withHistory, files) : ZipWith7za(temp, withHistory, files);
  // The order of the tests matters: the old backup is replaced only after packing has succeeded
  // and the count agrees. On a failure before that, just the temporary file is removed.
  ok = ok && ArchiveComplete(temp, files) && brenlo::file::FileRename(temp, target) == 0;
  if (!ok) {
    brenlo::file::FileRemove(temp);
    messages_.Add("Backup failed");
    return false;
  }
  messages_.Add("Done");
  return true;
}

// Goes through the table with the built-in zip library. An entry that cannot be added whole makes
// the result false, but the loop goes on, so the log names all such entries in one run.
bool SystemBackup::ZipWithLibrary(const std::string& archive, bool withHistory, long long& files) {
  brenlo::zip::ZipArchive* zip = brenlo::zip::KWCreateZip(archive);
  if (!zip) {
    messages_.Add("Could not create temp zip file " + archive);
    return false;
  }
  const std::string local = brenlo::paths::Map(source_.localRoot);
  const std::string system = brenlo::paths::Map(source_.systemRoot);
  bool ok = true;
  for (const ArchiveEntry& e : kArchive) {
    if (e.history && !withHistory) continue;
    // The line is shown before the folder is looked up, so it also appears for a folder the system
    // does not have.
    if (e.message) messages_.Add(e.message);
    const std::string& root = e.local ? local : system;
    // What the system lacks is not in the archive.
    if (root.empty() || EntryFolder(root, e).empty()) continue;
    if (!brenlo::zip::KWZip(root, e.folder, e.pattern, zip, e.tree ? "R" : "")) {
      LogPrintf("Backup: %s\\%s not added whole", e.folder, e.pattern);
      ok = false;
    }
  }
  // The count has to be taken while the archive is still open, before KWCloseZip ends the use of
  // the handle.
  files = brenlo::zip::KWZipAdded(zip);
  if (!brenlo::zip::KWCloseZip(zip)) {
    LogPrintf("Backup: %s not written", archive.c_str());
    return false;
  }
  return ok;
}

// Writes the names to pack into a list file and lets 7-Zip read them from there, counting the
// files itself because the archiver's own output is thrown away.
bool SystemBackup::ZipWith7za(const std::string& archive, bool withHistory, long long& files) {
  const std::string list = brenlo::paths::Map(source_.localRoot + "\\YBUList.TXT");
  messages_.Add("Compressing ...please wait...");
  // Two runs, one in each root, so that every file is stored under its path below its own root: the
  // system's folders, then the scripts. The names are listed as found on this machine.
  files = 0;
  // The first run creates the archive from the system root and the second adds the scripts from
  // the local root to it.
  for (bool local : {false, true}) {
    const std::string root = brenlo::paths::Map(local ? source_.localRoot : source_.systemRoot);
    std::vector<std::string> names;
    for (const ArchiveEntry& e : kArchive) {
      if (e.local != local || (e.history && !withHistory) || root.empty()) continue;
      const std::string folder = EntryFolder(root, e);
      if (folder.empty()) continue;
      // The prefix is the folder's path relative to the root: root "/srv/t" and folder
      // "/srv/t/Data" give "Data/", so Images is listed as "Data/Images". An entry in the root
      // itself gets no prefix.
      const std::string prefix = folder.size() > root.size() ? folder.substr(root.size() + 1) + "/" : std::string();
      brenlo::file::FileNames(folder, e.pattern, [&](const std::string& name) {
        names.push_back(prefix + name);
        ++files;
      });
      if (!e.tree) continue;
      brenlo::file::FolderList(folder, e.pattern, [&](const std::string& name) {
        // A folder is listed by its name alone, since 7-Zip takes its contents along; the count
        // has to go down into it separately.
        names.push_back(prefix + name);
        files += FilesBelow(folder + "/" + name);
      });
    }
    // Without names there is nothing to add from this root, and 7-Zip is not started for it.
    if (names.empty()) continue;
    brenlo::file::FileRemove(list);
    if (list.empty() || !brenlo::text::WriteTextFileAtomic(list, names)) {
      Prompt().Box("File list open fail", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    if (!Run7ZipAdd(archive, list, root)) return false;
  }
  return true;
}

// Runs the archiver on a worker thread, so that this thread can go on serving the window. It
// returns only after the worker has ended.
bool SystemBackup::Run7ZipAdd(const std::string& archive, const std::string& list, const std::string& folder) {
  brenlo::process::ProcessOptions options;
  // The names in the list are relative, so 7-Zip must run in the root they belong to; this also
  // decides the paths stored in the archive.
  options.workDir = folder;
  options.stdoutFile = "/dev/null";
  const std::vector<std::string> args = {"a", "-tzip", "-bd", "-y", archive, "@" + list};
  std::atomic<bool> done{false};
  bool started = false;
  int status = -1;
  std::string why;
  std::thread worker([&] {
    started = brenlo::process::Run(source_.sevenZip, args, status, &why, options);
    // Set last, after started, status and why have been written; the waiting thread reads those
    // three only after the join.
    done = true;
  });
  // A line a second while the archiver works, the window's events in between.
  int n = 0;
  auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!done) {
    DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (std::chrono::steady_clock::now() >= next && !done) {
      messages_.Add("Compressing " + std::to_string(++n));
      // The next moment is counted from the previous one, not from now, so a slow round of events
      // does not make the lines drift.
      next += std::chrono::seconds(1);
    }
  }
  worker.join();
  // Only status 0 is accepted. 7-Zip also ends with 1 for mere warnings, such as a file it could
  // not read, and that fails the backup too.
  if (!started || status != 0) {
    LogPrintf("Backup: %s %s (%d) %s", source_.sevenZip.c_str(), started ? "ended with status" : "did not start", status,
              why.c_str());
    messages_.Add(source_.sevenZip + (started ? " ended with status " + std::to_string(status) : " did not start"));
    return false;
  }
  return true;
}

// Gives 1 for an empty Master field as well as for a missing row. The restore calls this throwing
// form, the remote backup the one that falls back to 1.
int CfgSysMasterTill(const std::string& mainConnection) {
  int master = 1;
  ado::Connection c;
  c.ConnectionTimeout = 5;
  c.Open(mainConnection);
  c.SetDefaultDatabase("BrenloDB81");
  ado::Recordset rs;
  rs.Open("SELECT * FROM CfgSys WHERE Numb=1", c, ado::adOpenStatic, ado::adLockReadOnly);
  if (!rs.IsEOF() && !rs.Get("Master").IsNull()) master = rs.Get("Master").AsI4();
  rs.Close();
  c.Close();
  return master;
}

int BackupMasterTill(const std::string& mainConnection) {
  try {
    return CfgSysMasterTill(mainConnection);
  } catch (const std::exception& e) {
    LogPrintf("Backup: the master till not read: %s", e.what());
    return 1;
  }
}

std::string RemoteBackupCommand(bool withHistory, const std::string& destination) {
  return std::string(withHistory ? "DOBACKUP" : "DOBACKUPQ") + " " + destination;
}

bool RemoteBackup::Start(const std::string& typed, bool withHistory) {
  const std::string product = Module1().ProductTitle;
  messages_.Add(product + " Backup by Remote Command starting...");
  const int master = BackupMasterTill(source_.mainConnection);
  // Lines left from an earlier run, a "DONE" among them, would otherwise be taken for this run's
  // answer.
  brenlo::file::FileRemove(brenlo::paths::Map(source_.systemRoot + "\\PublicMsg.TXT"));
  const std::string d = CheckDestination(typed);
  const std::string stopped = product + " Backup Invalid path, stopped";
  if (d.empty()) {
    messages_.Add(stopped);
    return false;
  }
  messages_.Add("Sending command to Master till " + std::to_string(master) + "...");
  char name[32];
  // The number is padded to three digits, so till 7 gets "YQBackup007.TXT".
  std::snprintf(name, sizeof name, "YQBackup%03d.TXT", master);
  commandFile_ = source_.systemRoot + "\\DATA\\REMIN\\" + name;
  const std::string folder = brenlo::paths::Map(source_.systemRoot + "\\DATA\\REMIN");
  // A command still lying there may be spelled in another case; it is deleted under its real name
  // so that two commands do not stand side by side.
  const std::string existing = folder.empty() ? std::string() : brenlo::paths::FindNoCase(folder, name);
  if (!existing.empty()) brenlo::file::FileRemove(folder + "/" + existing);
  if (folder.empty() || !brenlo::paths::MakeDirs(folder) ||
      !brenlo::text::WriteTextFileAtomic(folder + "/" + name, {RemoteBackupCommand(withHistory, d)})) {
    messages_.Add(stopped);
    return false;
  }
  messages_.Add("Waiting for " + product + " response...");
  replyState_ = 0;
  tickCount_ = 0;
  // Set only once the command is written and the counters are reset, since Tick does nothing while
  // it is false.
  waiting_ = true;
  return true;
}

// Works in two stages: while replyState_ is 0 it watches for the command file to disappear, which
// is how the till shows that it took the command; from the next tick on it reads the till's
// messages.
bool RemoteBackup::Tick() {
  if (!waiting_) return true;
  const std::string product = Module1().ProductTitle;
  if (replyState_ == 0) {
    const std::string file = brenlo::paths::Map(commandFile_);
    if (!brenlo::paths::FileExists(file)) {
      messages_.Add(product + " response received...");
      replyState_ = 1;
      return false;
    }
    // Ticks one to nine with the file still present keep waiting; the tenth gives up.
    if (++tickCount_ < 10) return false;
    messages_.Add(product + " no Response.");
    replyState_ = -1;
    waiting_ = false;
    // The command is withdrawn, so that the till does not start a backup later that nobody here is
    // waiting for.
    brenlo::file::FileRemove(file);
    return true;
  }
  // The till appends while the manager reads: the file renamed first, each line is shown once.
  const std::string root = brenlo::paths::Map(source_.systemRoot);
  const std::string taken = root + "/PublicMsg.TX2";
  const std::string found = brenlo::paths::FindNoCase(root, "PublicMsg.TXT");
  brenlo::file::FileRemove(taken);
  // No message file yet, or one that cannot be renamed at this moment, is no error: the next tick
  // tries again.
  if (found.empty() || brenlo::file::FileRename(root + "/" + found, taken) != 0) return false;
  std::vector<std::string> lines;
  brenlo::text::ReadLines(taken, lines);
  for (const std::string& line : lines) {
    const std::string text(brenlo::text::TrimBlanks(line));
    messages_.Add(text);
    // The line must be exactly "DONE" in capitals once blanks are trimmed. The loop still shows
    // any lines after it, and clearing waiting_ makes this tick return true.
    if (text == "DONE") {
      replyState_ = 0;
      waiting_ = false;
    }
  }
  return !waiting_;
}

}  // namespace brenlo::manager
