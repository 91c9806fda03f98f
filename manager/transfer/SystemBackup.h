// The backup of a whole system from the manager, into one zip archive: made by the manager itself while
// the till program is stopped (both databases scripted table by table into "DBBackup", the scripts and
// the system's data folders packed), or asked of the master till while it runs (a command file in the
// system's "DATA\REMIN", the till's progress read from "PublicMsg.TXT"). Roots and paths are system
// paths ("C:\Tpro", "\\PC\Tpro\..."), reached through platform/paths.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brenlo::manager {

// The title of the backup and restore windows' boxes.
inline constexpr const char kBackupBoxTitle[] = "Quil Backup";

// The progress list of the backup and restore windows: the 501st line trims it to the newest 490.
class BackupMessages {
 public:
  static constexpr size_t kMost = 500;
  static constexpr size_t kKept = 490;

  void Add(const std::string& text);
  void Clear();
  const std::deque<std::string>& Lines() const { return lines_; }
  // Writes the lines, one a line, replacing the file; false when it cannot be written.
  bool WriteLog(const std::string& systemPath) const;
  // Called after every change (the window shows the list and lets events run).
  std::function<void()> changed;

 private:
  std::deque<std::string> lines_;
};

// A box of the backup windows (exclamation icon, their title).
void BackupBox(const std::string& text);

// The destination as typed, checked: ".ZIP" appended to a name without any ".", else the text from the
// last "." must be ".ZIP" in any case ("Destination filename must have 'zip' extension"), and a file
// can be made beside it ("Could not open destination"); an existing file of that name is left whole.
// "" after the box.
std::string CheckDestination(const std::string& typed);

// The tables of the two scripts, in their order, with the identity flag.
using ScriptTables = std::vector<std::pair<const char*, int>>;
const ScriptTables& DB1Tables();
ScriptTables DB2Tables(bool withHistory);

// Where the backup reads from and how it packs.
struct BackupSource {
  std::string localRoot;               // this PC's installation root, "C:\Tpro": "DBBackup", the temporaries
  std::string systemRoot;              // the connected system's root: its data folders
  std::string mainConnection;          // the configuration database
  std::string operationalConnection;   // the operational database
  std::string sevenZip;                // the 7-Zip program ("7za", "7zz"); "" for the zip library
};

// The source of the session: the roots, the connection strings and the 7-Zip program found in PATH.
BackupSource SessionBackupSource();

class SystemBackup {
 public:
  SystemBackup(BackupSource source, BackupMessages& messages) : source_(std::move(source)), messages_(messages) {}

  // The route for a system that is not running: the destination checked, both scripts written, the
  // archive made. True when the destination holds the new archive; on a failure it is left as it was.
  bool LocalBackup(const std::string& typed, bool withHistory);
  void ScriptDB1(const std::string& file);
  void ScriptDB2(const std::string& file, bool withHistory);
  // The operational database's TillVars "Reloaded" row (index 0), added when missing.
  void SetReloadedMark(int value);
  // Packs the scripts and the system's folders into a temporary archive in the destination's folder,
  // counts its entries and only then renames it over the destination ("Backup failed" otherwise).
  bool ZipSystem(const std::string& destination, bool withHistory);

 private:
  bool ScriptTable(const char* database, const std::string& connection, const char* table, const std::string& file,
                   int identity);
  bool ZipWithLibrary(const std::string& archive, bool withHistory, long long& files);
  bool ZipWith7za(const std::string& archive, bool withHistory, long long& files);
  bool Run7ZipAdd(const std::string& archive, const std::string& list, const std::string& folder);

  BackupSource source_;
  BackupMessages& messages_;
};

// The master till's number: "Master" of the CfgSys row with Numb 1; 1 when there is no row. Errors
// are thrown; BackupMasterTill gives 1 for them.
int CfgSysMasterTill(const std::string& mainConnection);
int BackupMasterTill(const std::string& mainConnection);

// The route for a running system: the master till makes the backup.
class RemoteBackup {
 public:
  RemoteBackup(BackupSource source, BackupMessages& messages) : source_(std::move(source)), messages_(messages) {}

  // Up to the start of the wait: the old "PublicMsg.TXT" deleted, the destination checked, the command
  // "DOBACKUP"/"DOBACKUPQ" + blank + destination + CR LF written as "YQBackup<master>.TXT" into the
  // system's "DATA\REMIN". False (after "Backup Invalid path, stopped") when nothing was sent.
  bool Start(const std::string& typed, bool withHistory);
  // One tick of the one-second poll; true when the run has ended (the till's "DONE", or no response
  // after 10 ticks, the command file then deleted).
  bool Tick();
  bool Waiting() const { return waiting_; }
  int ReplyState() const { return replyState_; }
  const std::string& CommandFile() const { return commandFile_; }

 private:
  BackupSource source_;
  BackupMessages& messages_;
  std::string commandFile_;   // system path
  int replyState_ = 0;        // 0 waiting to be taken, 1 taken, -1 no response
  int tickCount_ = 0;
  bool waiting_ = false;
};

// The command line of the remote backup: "DOBACKUP" (with history) or "DOBACKUPQ", a blank, the path.
std::string RemoteBackupCommand(bool withHistory, const std::string& destination);

}  // namespace brenlo::manager
