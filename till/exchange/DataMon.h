// The data monitor: the till's road from the back office. On the master it imports what the manager
// and back-office systems drop into "UPDSQL\NOW" and "COMMSIN\NOW", runs the change scripts against the
// configuration database and, as data master, hands every script and file to the other tills' outboxes
// below "DistSQL"; every other till fetches its outbox and runs what it holds. The monitor only sets
// reload flags; the trading threads reload the cached configuration between inputs (ReloadChanged).
#pragma once
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class CDataMon {
 public:
  // The folders and counters of a till; the folders are made as the role of this till needs them.
  CDataMon();

  // One script file against the configuration database of the calling thread, batch by batch (lines up
  // to "--->GO"). The first line's markers decide whether this till runs the batches ("-->NOTMASTER" on
  // the data master, "-->NOT%03d" of this till, "-->DUMMY"); "-->TABLE: " and the statements set reload
  // flags whether run or not; "-->CMD: " lines go to DataMonScriptCommand. 1 when the script ran (or was
  // meant for others); 0 when it cannot be opened, is incomplete ("-->FILEBEGIN" without
  // "-->FILEEND"), or, in transaction mode (or with whole), a batch failed and the whole script was
  // rolled back. recordAs, when given, is the name whose mark of this run (ScriptDoneWrite) goes into
  // the script's own transaction.
  int ExecSQL(const std::string& path, bool whole = false, const std::string& recordAs = std::string());
  // A script against this till's operational database; batch results are not looked at, no
  // transaction, no flags. 0 when it cannot be opened or is incomplete.
  int ExecDB2SQL(const std::string& path);
  // An update file of several scripts, each ended by "--ENDSEGMENT", run one at a time through
  // "DATA\UPDSEG.SQL"; a segment that fails is kept in "INRejects" and logged. 0 when it cannot be
  // opened.
  int SplitAndExecSQL(const std::string& path);

  // The reload flags a batch sets by its first words ("INSERT t", "UPDATE t", "DELETE FROM t").
  void NoteStatement(std::string_view batch);
  // The reload flags of a table (kind 1 insert, 0 update, -1 delete; statement may be empty); false
  // for a table no reload follows.
  bool NoteTableChange(std::string_view table, std::string_view statement, int kind);

  // One cycle of the monitor thread, without its sleep: imports and hand-out on the master, the poll
  // of the data master elsewhere. `cycleCounter` counts the other tills' cycles to the forced poll.
  void PushBiometrics();
  void Cycle(int& cycleCounter);
  // The thread's loop: a cycle a second until Stop.
  void DataMonDo();
  void Stop() { stop_ = 1; }
  bool Stopping() const { return stop_.load() != 0; }

  // The export folders and the export date of the day, from the settings; in the start-of-day pass
  // the day's set number is taken ("SODfx"), elsewhere read back from the last start of day.
  void InitFolders();
  // The end-of-day export: the files the system settings ask for into the export day folder under
  // their name rules, handed to FTP with "ExportUseFtp", then the fixed-data export. 1 done; 0 when
  // the system settings row is missing or a file could not be written (each logged; the others are
  // written all the same).
  int ExportDo();
  // Deletes the day folders ("yyyymmdd") of the backup folder older than "EXPORTCLEARDAYS" (above 9)
  // days; 0 when no backup folder is set, else 1.
  int ClearOldExports();

  // Imports (master): up to four files of a folder, oldest first; the file of filePath/fileName.
  int ProcessFolder(const std::string& folder);
  int Import();
  // Dated sub-folders ("yyyymmdd") up to `today`: imported (sodMode 1) or deleted (0).
  void ProcessDatedFolders(const std::string& folder, long today);

  // Hand-out on the data master: every file of the inbox "DistSQL" to every other till's outbox.
  // With respectOffList the tills of "SLAVEDATAUPDATEOFF" get no scripts.
  void PollNow(int respectOffList);
  // Another till: fetches and runs its update file from the data master (fromTill 0: the master).
  bool PollSlave(bool force, int fromTill);
  // The card terminal's end of day, once, when the master's day was open at the last poll and is closed
  // now, unless this till's session is still open (logged).
  void CheckMasterDayEnd();
  // The master backup till: the account events the accounts wrote for it on the data master, run on
  // its operational database. 1 when a script was fetched and run.
  int PollMBUAccountEvents(int source);

  // The full configuration script for every till that asked for one ("DistSQL\Common\DB%03d.SQL").
  void MakeDBScripts();
  // Removes the database scripts of the tills that asked and did not fetch them within
  // kDBScriptLifeSeconds before now (seconds since 1970); the number removed.
  int ExpireDBScripts(uint32_t now);
  static constexpr int kDBScriptLifeSeconds = 600;
  // The pictures and product-information pages of this till into another till's outbox (after its
  // full script), each page with a folder packed into one archive.
  void SendPagesToTill(int till);

  // Settings of the monitor.
  int transactionMode = 1;
  int dataDebug = 0;
  int logLevel = 0;
  int dataMasterTill = 0;
  int sodMode = 0;
  int pending = 0;
  std::atomic<int> dbUpdateRequested{0};

  std::string rootFolder, updateFolder, inputFolder, rejectFolder, distFolder;
  // The end-of-day export's folders, the day's set number and the several-sets switch (InitFolders).
  std::string exportFolder, exportDayFolder, backupFolder, backupDayFolder;
  int exportSet = 0;
  int multicon = 0;
  std::string filePath, fileName;

  // Data master: files handed to each till; other tills: the master's last word and the last seen.
  std::atomic<int32_t> tillCounter[256];
  std::atomic<int32_t> masterCounter{-1};
  int32_t seenCounter = 0;
  // Full-script requests waiting, by till.
  std::bitset<256> dbRequests;
  std::mutex requestLock;

  // The "SLAVEDATAUPDATEOFF" list: tills that get no scripts of the input folder.
  void LoadSlaveUpdateOff();
  bool SlaveUpdateAllowed(int till) const;

 private:
  int ImportSQL();
  // A script "<name>.SQP" of the input folder, renamed so while it ran and cut short by a kill: handed
  // out under its ".SQL" name when its statements had committed (its mark recorded), else run again
  // from its start in one transaction and handed out. 1 done.
  int ImportCutSQL(const std::string& work, const std::string& handOutName);
  // Runs a script of the input folder, its mark recorded with its statements, and moves it into the
  // distribution folder under its hand-out name (one rename: a kill leaves it handed out, or still in
  // the input folder). A hand-out that fails after the run leaves the script for the next cycle. 1 done.
  int RunAndHandOut(const std::string& work, const std::string& handOutName, bool whole);
  int HandOut(const std::string& work, const std::string& handOutName);
  int ImportPage();
  int ImportText();
  int ImportStaffCredits();
  int ImportOldData();
  // A page "YQX_*.HTM" with its "<page>_files" folder packed into one zip archive (out: its path, 1);
  // any other file as it is (out: its path, 0).
  int YQXtoTill(const std::string& path, const std::string& name, std::string& out);
  bool ThisIsDataMaster() const;
  void HandOut(int till);
  bool FetchSlaveFile(int fromTill, const std::string& remote, const std::string& local);

  std::atomic<int> stop_{0};
  int dayWasOpen_ = -1;
  std::bitset<256> takers_;
  std::chrono::steady_clock::time_point takersRead_{};
  std::atomic<bool> takersStale_{true};
  std::string quietHead_;   // the words up to the table's name of the last statement no reload follows
  uint8_t slaveOff_[256] = {};
  bool slaveOffAny_ = false;
  std::string lastPending_;
  // Inbox files some outboxes could not take yet: the tills that already have them (and for a script,
  // the tag of the version being handed out).
  struct Delivery {
    std::string tag;
    std::bitset<256> done;
  };
  std::map<std::string, Delivery> delivered_;
};

// The reload flags a script sets, read and cleared by ReloadChanged on a trading thread.
enum DataMonFlag : int {
  kReloadCfgSys, kReloadCfgTill, kReloadTexts, kReloadMixMatch, kReloadPromos, kReloadForex, kReloadPluMods,
  kReloadPackages, kReloadPrinters, kReloadTableStatus, kReloadListsDeleted, kReloadPass, kReloadFlagCount
};
bool DataMonFlagSet(DataMonFlag flag);
void DataMonSetFlag(DataMonFlag flag);
void ClearReloadFlag(DataMonFlag flag);
void ClearReloadFlags();
// The names of the set flags, blank-separated ("cfgsys mixmatch pass"), for the tools.
std::string DataMonFlagNames();
// Set by ReloadChanged when the open sale's offers must be computed again; the trading loop clears it.
extern std::atomic<int> g_RecomputeOffers;

namespace brenlo::exchange {

// Reloads, on the calling trading thread, what the scripts since the last call changed.
void ReloadChanged();

// The monitor thread: started once by the application, stopped at its end: DataMonStop waits at most
// 5 s and joins the thread when it ended (true; also when none runs), else leaves it to end by itself
// (false) for a later stop to join.
void DataMonStart();
bool DataMonStop();
bool DataMonThreadRunning();
// Set after the monitor's first second; the till's start waits for it.
bool DataMonStarted();
// The running monitor, or null.
CDataMon* DataMon();
// Makes a monitor for the calling thread without a thread of its own (tools and tests); the next call
// or DataMonRelease drops it.
CDataMon* DataMonMake();
void DataMonRelease();

// Taken by the folder scans, the start- and end-of-day passes and the fetch thread.
std::mutex& ImportMutex();
// Acting at once from the monitor thread: a key list to rebuild (-1 every list), the time plans.
void KeyListChanged(int list);
void TimePlansChanged();

// The master's fetch thread from the folders of "ImportExFolder1" to 3 into "COMMSIN\NOW": started
// (1) on the master only, stopped waiting at most 5 s; one pass of it (tests, tools).
int ImportExStart();
void ImportExStop();
void ImportExPass();
bool ImportExRunning();
bool ImportExPausing();   // the thread waits out one of its pauses
// The pause before the first pass (1 s) and between passes (2 s); a negative one lasts until the stop.
void ImportExSetPauses(int startMs, int periodMs);

// The one command a script may carry ("BIOMETRICS id role finger"); anything else is ignored.
void DataMonScriptCommand(const std::string& text);
// 1 and the distribution folder, 0 when no monitor runs.
int DataMonDistFolder(std::string& out);

// The counters of the status exchange: a till's count on the data master (-1 for none), and the
// master's word on another till.
int32_t DataMonTillCounter(int till);
void DataMonSetMasterCounter(int32_t value);

// Sold-out marks through this till's own update folder: 0 written (or refused), 1 no monitor, 2 the
// script could not be opened. `ask` puts the question; null answers yes.
int SoldOutExec(uint64_t plu, int soldOut, bool (*ask)(const char* title, const char* text));
int SoldOutClear();

// Start and end of day on the master: dated folders imported, then handed out; at the end removed
// and the end-of-day export written (0 when it failed; 1 also where nothing is to be done).
void DataMonStartOfDay();
int DataMonEndOfDay();
// `today` as yyyymmdd for the dated folders; 0: the clock's date.
void DataMonSetToday(long today);
// Today as yyyymmdd: the day set by DataMonSetToday, else the clock's.
long DataMonToday();
// The export date of the day as yyyymmdd (set by InitFolders; the clock's date before).
long DataMonExportDate();
// The day folders an earlier upload left in "Commsout" queued for upload (empty ones removed): 1, or
// 0 when the export does not go through FTP.
int ExportFtpFolders();

// The full configuration script on request: on another till ask (0 accepted, -1 master, -2 no
// monitor, else the error), check (1 preparing, 0 ready, negative failed) and fetch and run (0 done,
// -99 no monitor, -700 did not execute, else the fetch error); on the master the answer to command 89.
int RequestLocalDBUpdate();
int CheckLocalDBUpdate();
int FetchLocalDBUpdate();
int DBUpdateRequest(int till, int step);

}  // namespace brenlo::exchange
