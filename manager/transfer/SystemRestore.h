// The restore of a system from a backup archive (the manager's or a till's: the same paths) or from an
// operational-database script "DB2.SQL": the archive checked and extracted into the work folder
// "<local root>\Work", then group by group the database scripts executed, each in one transaction,
// and the data folders copied into the system's root. The till program must not be running on it.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "manager/transfer/SystemBackup.h"

namespace brenlo::manager {

// The restore's groups, in the order they run.
enum RestoreGroup : int { kGroupFixed = 0, kGroupSales = 1, kGroupTillSetup = 2, kGroupOutput = 3 };
using RestoreGroups = std::array<bool, 4>;

// Runs a change script as the restore reads it (below), in one transaction; on a failure rolled back, with
// *line the number of the last line read, *text that line and *error what failed. Each "-->TABLE: " line's
// table goes to table.
bool RunChangeScript(const std::string& connection, const std::string& file, const std::function<void(const std::string&)>& table,
                     long* line, std::string* text, std::string* error);

// Whether the file can be opened for reading (a system path).
bool RestoreSourceReadable(const std::string& path);

class SystemRestore {
 public:
  // The roots, the connections and the 7-Zip program as the backup takes them.
  SystemRestore(BackupSource target, BackupMessages& messages) : target_(std::move(target)), messages_(messages) {}

  // The archive restore: refused before anything changes ("Decompress file ... failed") when it cannot
  // be read, holds a name outside its folder or is no system backup; then the groups ticked. True when
  // it ran to "Done"; a failed script is rolled back and stops it.
  bool RestoreArchive(const std::string& archive, const RestoreGroups& groups);
  // The script source: the file executed against the operational database alone.
  bool RestoreFromScript(const std::string& file);

  // Executes a change script in one transaction: lines joined into batches, each ended by a line with
  // "GO" at its 5th and 6th characters; "-->TABLE: " lines show "Loading <table>..."; other "--" lines
  // and empty lines skipped; text after the last GO line not executed. A failure rolls the whole file
  // back and shows "Error at line N FILE ..rolled back" with the last line read. True when it ran.
  bool RunScriptFile(const std::string& connection, const std::string& file);
  // The master till's TillVars "TrnnoNext" (0 when its row is missing); errors are thrown.
  long TrnnoNextRead();
  // Sets the counter 1000 above the larger of the two, when its row exists.
  void TrnnoNextRaise(long before, long after);
  int MasterTill() const { return masterTill_; }

  // Copies a folder tree (nothing when source is no folder), "Copying <folder>" once per folder; a
  // failure is thrown.
  void CopyFolderTree(const std::string& source, const std::string& destination);
  // Every folder whose name matches the last part of pattern, copied below destination; files passed over.
  void CopyMatchingFolders(const std::string& pattern, const std::string& destination);
  static void MakeFolderTree(const std::string& folder);

 private:
  bool RunGroups(const std::string& archive, const RestoreGroups& groups);
  void CopyFile(const std::string& from, const std::string& to, bool quiet);

  BackupSource target_;
  BackupMessages& messages_;
  int masterTill_ = 1;
};

}  // namespace brenlo::manager
