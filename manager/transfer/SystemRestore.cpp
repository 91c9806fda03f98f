// The manager's system restore.
#include "manager/transfer/SystemRestore.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/transfer/CDirDrill.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/zip/Zip.h"

namespace brenlo::manager {

// Brings a system back from a backup archive, or one database from a single script. RestoreArchive
// checks the archive, unpacks it into the Work folder under the local root and lets RunGroups load
// the scripts and copy the folders of the chosen groups to the system root. Scripts run through
// RunChangeScript, each in one transaction; a failed script ends the run with false, while failed
// copies throw and are reported by RestoreArchive. TrnnoNextRead also stores the master till's
// number, which TrnnoNextRaise relies on, so the read must come first.
bool RestoreSourceReadable(const std::string& path) {
  const std::string disk = brenlo::paths::Map(path);
  if (disk.empty() || !brenlo::file::IsRegularFile(disk)) return false;
  std::ifstream in(disk, std::ios::binary);
  return in.good();
}

namespace {

// Both scripts are what makes an archive a system's backup.
bool IsSystemBackup(const std::vector<std::string>& names) {
  // Names are compared without regard to case but with forward slashes, so "dbbackup/db1.sql"
  // counts. An archive with only one of the two scripts is refused.
  bool db1 = false, db2 = false;
  for (const std::string& n : names) {
    db1 = db1 || brenlo::text::EqualNoCase(n, "DBBackup/DB1.SQL");
    db2 = db2 || brenlo::text::EqualNoCase(n, "DBBackup/DB2.SQL");
  }
  return db1 && db2;
}

}  // namespace

bool SystemRestore::RestoreArchive(const std::string& archive, const RestoreGroups& groups) {
  const std::string disk = brenlo::paths::Map(archive);
  std::vector<std::string> names;
  // All checks run before the work area is touched, so a refused archive changes nothing on disk.
  // A result of 0 means the archive could not be read, a negative one that an entry points outside
  // the target folder.
  const int check = disk.empty() ? 0 : brenlo::zip::KWZipCheck(disk, nullptr, &names);
  std::string refused;
  if (check == 0) refused = "Decompress file " + archive + " failed";
  else if (check < 0) refused = "Decompress file " + archive + " failed: an entry leaves the archive's folder";
  else if (!IsSystemBackup(names)) refused = "Decompress file " + archive + " failed: it is no system backup";
  if (!refused.empty()) {
    messages_.Add(refused);
    BackupBox(refused);
    return false;
  }
  const std::string work = target_.localRoot + "\\Work";
  messages_.Add("Cleaning work area...");
  // Files of an archive unpacked earlier would otherwise be copied into the system together with
  // the new ones.
  General::DeleteFolderTree(work);
  messages_.Add("Starting unzip...");
  const std::string workDisk = brenlo::paths::Map(work);
  brenlo::paths::MakeDirs(workDisk);
  const bool ok = target_.sevenZip.empty() ? brenlo::zip::KWUnzip(disk, workDisk) != 0
                                           : Run7ZipExtract(workDisk, disk, "-y");
  if (!ok) {
    const std::string text = "Decompress file " + archive + " failed";
    messages_.Add(text);
    BackupBox(text);
    return false;
  }
  messages_.Add("Unzip complete");
  try {
    // False means a script failed and RunScriptFile has already shown its box, so only the list
    // gets a line here. Exceptions from copies or database calls have had no box yet and get one
    // below.
    if (!RunGroups(archive, groups)) {
      messages_.Add("Restore stopped");
      return false;
    }
  } catch (const std::exception& e) {
    LogPrintf("Restore: %s", e.what());
    BackupBox(std::string("Could not restore:-\r\nError: ") + e.what());
    return false;
  }
  messages_.Add("Done");
  return true;
}

bool SystemRestore::RunGroups(const std::string& archive, const RestoreGroups& groups) {
  const std::string w = target_.localRoot + "\\Work";
  const std::string r = target_.systemRoot;
  // Copies a folder to the same relative place below the system root, so "\Floors" goes from
  // Work\Floors to the system's Floors.
  auto tree = [&](const char* folder) { CopyFolderTree(w + folder, r + folder); };
  if (groups[kGroupFixed]) {
    messages_.Add("Loading database DB1...");
    if (!RunScriptFile(target_.mainConnection, w + "\\DBBackup\\DB1.SQL")) return false;
    for (const char* folder : {"\\Data\\Images", "\\Data\\ProdInfo", "\\Floors", "\\Data\\ExtPickup"}) {
      messages_.Add(std::string("Copying ") + (folder + 1) + "...");
      tree(folder);
    }
    messages_.Add("Copying KPProfile*.txt");
    // The profiles are optional, so these copies are quiet: the plain name and the numbers 1 to 9
    // are tried, and those not in the archive are passed over.
    CopyFile(w + "\\DATA\\KPProfile.txt", r + "\\DATA\\KPProfile.TXT", true);
    for (int n = 1; n <= 9; ++n) {
      const std::string name = "\\Data\\KPProfile" + std::to_string(n) + ".txt";
      CopyFile(w + name, r + name, true);
    }
    RecordDataLoadSource("Quil Restore", archive, "");
  }
  if (groups[kGroupSales]) {
    // Must be read before the script runs, because DB2.SQL brings its own TillVars rows, the
    // counter among them.
    const long before = TrnnoNextRead();
    messages_.Add("Loading database DB2...");
    if (!RunScriptFile(target_.operationalConnection, w + "\\DBBackup\\DB2.SQL")) return false;
    TrnnoNextRaise(before, TrnnoNextRead());
    for (const char* file : {"CCTAB.DAT", "CUSTNAME.DAT"}) {
      messages_.Add(std::string("Copying ") + file);
      CopyFile(w + "\\DATA\\" + file, r + "\\DATA\\" + file, true);
    }
    messages_.Add("Restoring transactions...");
    const std::string trn = brenlo::paths::Map(r + "\\Data\\Trn8");
    std::vector<std::string> old;
    // The names are collected first and deleted afterwards, so the folder does not change while it
    // is being listed. Without the deletion, present transactions would stay mixed with the
    // restored ones.
    brenlo::file::FileNames(trn, "*.TRN", [&](const std::string& name) { old.push_back(name); });
    for (const std::string& name : old) brenlo::file::FileRemove(trn + "/" + name);
    tree("\\Data\\Trn8");
    messages_.Add("Restoring Transaction History files ...");
    // A backup made without history has no such folder, and the copy then returns without doing
    // anything.
    tree("\\TranHist");
    messages_.Add("Restoring Messages...");
    for (const char* folder : {"\\Data\\Messages", "\\Data\\MessageStore", "\\Data\\Reports"}) tree(folder);
    messages_.Add("Restoring User Files...");
    tree("\\User");
  }
  if (groups[kGroupTillSetup]) {
    messages_.Add("Restoring Config Orvant.ini's...");
    CopyMatchingFolders(w + "\\Data\\Till???", r + "\\Data");
    messages_.Add("Restoring Config Netmap...");
    const std::string netmap = brenlo::paths::Map(w + "\\NETMAP.TXT");
    // This copy is not quiet and would throw for a missing file, so the file's presence is tested
    // first.
    if (!netmap.empty() && brenlo::file::IsRegularFile(netmap)) CopyFile(w + "\\NETMAP.TXT", r + "\\NETMAP.TXT", false);
  }
  if (groups[kGroupOutput]) {
    messages_.Add("Restoring Log Files...");
    tree("\\Data\\Log");
    messages_.Add("Restoring Spool Files...");
    tree("\\Spool");
  }
  return true;
}

bool SystemRestore::RestoreFromScript(const std::string& file) {
  messages_.Add("Processing input file...");
  const bool ran = RunScriptFile(target_.operationalConnection, file);
  messages_.Add(ran ? "Done" : "Restore stopped");
  return ran;
}

// Lines that do not start with "--" are joined to a batch without any separator; a control line
// with GO at its fifth character, such as "--> GO", runs the batch. "-->TABLE: Depts" only reports
// "Depts" to the caller. The line number, last line and error text are optional outputs, filled in
// only on failure.
bool RunChangeScript(const std::string& connection, const std::string& file, const std::function<void(const std::string&)>& table,
                     long* lineNo, std::string* lastLine, std::string* error) {
  long n = 0;
  std::string last;
  ado::Connection c;
  bool inTransaction = false;
  try {
    const std::string disk = brenlo::paths::Map(file);
    std::ifstream in(disk.empty() ? file : disk, std::ios::binary);
    if (disk.empty() || !in) throw std::runtime_error("the file cannot be read");
    c.ConnectionTimeout = 5;
    c.Open(connection);
    // The whole file or nothing: a table emptied by its DELETE is never left empty by a later failure.
    c.Sql().BeginTrans();
    inTransaction = true;
    std::string batch, line;
    while (std::getline(in, line)) {
      ++n;
      // The file is read in binary mode, so the carriage return of a CR LF ending is still there
      // and must not get into the SQL.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      last = line;
      if (line.empty()) continue;
      if (line.compare(0, 2, "--") != 0) {
        batch += line;
      } else if (line.size() >= 6 && line.compare(4, 2, "GO") == 0) {
        if (!brenlo::text::TrimBlanks(batch).empty()) c.Execute(batch);
        batch.clear();
      } else if (line.compare(0, 10, "-->TABLE: ") == 0) {
        if (table) table(line.substr(10));
      }
      DoEvents();
    }
    // A read error ends the loop just as the end of the file does; without this test a script read
    // only in part would be committed.
    if (in.bad()) throw std::runtime_error("the file cannot be read");
    c.Sql().CommitTrans();
    inTransaction = false;
    c.Close();
    return true;
  } catch (const std::exception& e) {
    LogPrintf("Script %s line %ld: %s", file.c_str(), n, e.what());
    // A roll-back that fails itself is only logged, so the caller still gets the first error and
    // its line.
    try {
      if (inTransaction) c.Sql().RollbackTrans();
      if (c.IsOpen()) c.Close();
    } catch (const std::exception& again) {
      LogPrintf("Script: the roll-back of %s failed: %s", file.c_str(), again.what());
    }
    if (lineNo) *lineNo = n;
    if (lastLine) *lastLine = last;
    if (error) *error = e.what();
    return false;
  }
}

// Adds the progress lines and the error box to RunChangeScript; the line shown is the last one
// read, which for a failing batch is its GO line.
bool SystemRestore::RunScriptFile(const std::string& connection, const std::string& file) {
  long n = 0;
  std::string last;
  if (RunChangeScript(connection, file, [this](const std::string& t) { messages_.Add("Loading " + t + "..."); }, &n, &last,
                      nullptr))
    return true;
  Prompt().Box("Error at line " + std::to_string(n) + " " + file + " ..rolled back\r" + last, MB_OK);
  return false;
}

long SystemRestore::TrnnoNextRead() {
  // Kept in the member because TrnnoNextRaise updates the row of the same till. A missing row or
  // an empty value gives 0.
  masterTill_ = CfgSysMasterTill(target_.mainConnection);
  ado::Connection c;
  c.ConnectionTimeout = 5;
  c.Open(target_.operationalConnection);
  ado::Recordset rs;
  rs.Open("SELECT * FROM TillVars WHERE FieldName='TrnnoNext' AND FieldIndex=" + std::to_string(masterTill_), c,
          ado::adOpenStatic, ado::adLockReadOnly);
  long value = 0;
  if (!rs.IsEOF() && !rs.Get("Value").IsNull()) value = rs.Get("Value").AsI4();
  rs.Close();
  c.Close();
  return value;
}

void SystemRestore::TrnnoNextRaise(long before, long after) {
  // The counter continues 1000 above the higher of the two values, so numbers already used are not
  // given out again: 5200 before and 4800 from the script give 6200.
  const long a = std::max(before, after);
  ado::Connection c;
  c.ConnectionTimeout = 5;
  c.Open(target_.operationalConnection);
  c.ExecuteBound("UPDATE TillVars SET Value=? WHERE FieldName='TrnnoNext' AND FieldIndex=?",
                 {ado::Variant::FromI4(static_cast<int32_t>(a + 1000)), ado::Variant::FromI4(masterTill_)});
  c.Close();
}

void SystemRestore::MakeFolderTree(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  const std::string disk = brenlo::paths::Map(f);
  if (disk.empty() || !brenlo::paths::MakeDirs(disk)) throw std::runtime_error("Path not found: " + folder);
}

// With quiet, a missing source or a failed copy is passed over; without it, either one throws and
// so ends the restore.
void SystemRestore::CopyFile(const std::string& from, const std::string& to, bool quiet) {
  const std::string source = brenlo::paths::Map(from);
  const std::string target = brenlo::paths::Map(to);
  if (!source.empty() && !target.empty() && brenlo::file::IsRegularFile(source) &&
      brenlo::file::CopyFileReplacing(source, target))
    return;
  if (!quiet) throw std::runtime_error("File not copied: " + from);
}

void SystemRestore::CopyFolderTree(const std::string& source, const std::string& destination) {
  // A folder that the archive does not hold is no error, since the backup leaves out what the
  // system lacked.
  if (!CDirDrill::IsFolder(source)) return;
  CDirDrill dd;
  std::string lastFolder;
  dd.NewFile = [&](const std::string& file, bool&) {
    // The part of the path after the source is put behind the destination: with source
    // "C:\Tpro\Work\Floors", the file "C:\Tpro\Work\Floors\A\1.BMP" goes to "A\1.BMP" below the
    // destination.
    const std::string target = destination + file.substr(source.size());
    const std::string folder = CDirDrill::ExtractPath(target);
    // The folder is made and announced only when it differs from that of the previous file.
    // Folders come into being through their files, so an empty one is not created.
    if (folder != lastFolder) {
      messages_.Add("Copying " + folder);
      lastFolder = folder;
      MakeFolderTree(folder);
    }
    CopyFile(file, target, false);
  };
  dd.BeginSearch(source);
}

void SystemRestore::CopyMatchingFolders(const std::string& pattern, const std::string& destination) {
  const size_t cut = pattern.rfind('\\');
  const std::string parent = pattern.substr(0, cut + 1);
  const std::string last = pattern.substr(cut + 1);
  const std::string disk = brenlo::paths::Map(parent);
  std::vector<std::string> names;
  brenlo::file::FileNames(disk, last, [&](const std::string& name) { names.push_back(name); });
  brenlo::file::FolderList(disk, last, [&](const std::string& name) { names.push_back(name); });
  // Sorting gives a fixed order whatever order the listing has: Till001 before Till002.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) CopyFolderTree(parent + name, destination + "\\" + name);
}

}  // namespace brenlo::manager
