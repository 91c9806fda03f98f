// File copies over another till's shared installation folder: "\\<computer>\Tpro\..." where the
// computer is the till's network name and the share map of the installation says where its folder is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process/Process.h"

class CKWTable;
class CTableAreas;

// A system time as the system's records hold it, all 16-bit.
struct YQSystemTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

class CYQUtil {
 public:
  // Copies the file at `remotePath` (a path without drive letter, "\Tpro\DATA\X") of till `till`'s
  // share to `localPath` (a system path of this till). False, with *systemError set, when the till's
  // name is unknown, its share is not mapped (EHOSTUNREACH) or the copy fails (the copy's errno). The
  // target is written under a temporary name and renamed when complete, so no reader sees half a file.
  static bool GetFile(int till, const char* remotePath, const char* localPath, int* systemError);
  // The other way: `localPath` of this till to `remotePath` on till `till`'s share.
  static bool PutFile(int till, const char* localPath, const char* remotePath, int* systemError);
  // The system backup into the archive at `archivePath` (a system path): the databases, the queued and
  // registered transaction files and, with `withHistory`, the transaction history, zipped under a
  // temporary name and moved there when complete. 1 done, 0 failed (logged).
  static int BackupAll(const char* archivePath, int withHistory);
  // The public message: kept, and appended as a line to "PublicMsg.TXT" below the root, where the back
  // office reads a backup's progress; null or empty deletes the file.
  static void PublicMsg(const char* text);
  static std::string GetPublicMsg();
  // A backup path with "%s" and "${DATETIME}" replaced, as plain text, by the time (seconds since
  // 1970, local) as "%Y%m%d%H%M".
  // The configuration database as one change script at `path` (on disk; deleted first when asked): a
  // "-->SRC: " header, then each table emptied and filled row by row; the server presets only when
  // asked. 1 written, 0 failed (logged).
  static int BackupDB1(const std::string& path, int deleteFirst, int withServerPresets);
  // This till's operational database the same way (the history only when asked); its till variable
  // "Reloaded" reads 1 in the script and stays 0 in the database.
  static int BackupDB2(const std::string& path, int deleteFirst, int withHistory);
  // Runs the 7-Zip program with its arguments one by one (no shell) and waits for it; false when it
  // did not start. status is its exit status.
  static bool Run7Zip(const std::string& program, const std::vector<std::string>& args, int& status,
                      std::string* why, const brenlo::process::ProcessOptions& options);
  static std::string BackupPathStamp(std::string path, long long now);
  // The clock check before trading: an on-line till that is not the master first takes the master's
  // date and time (the clock is set only where the platform allows it); a date before 2013 refuses
  // trading with "System has wrong date". 1 when the till may trade.
  static int CheckSystemDate();
  // The record of a configuration load in this till's variables "DBLoadSource", "DBLoadPath",
  // "DBLoadFile" (the given name, else the path after its last backslash) and "DBLoadTime" (now,
  // "%d.%m.%y %H:%M:%S"), index 0, as texts.
  static void SetDBLoadInfo(const char* source, const char* path, const char* file);
  // Sends the current row of a configuration table to the data master, whose monitor runs it: the
  // row as a change script marked "-->NOT<this till>" in "WORK\<table>_<till>.SQL", then put into the
  // data master's "UPDSQL\NOW" as "<table>_<till>_<seconds>.SQL" (never over an existing file). 1 sent;
  // 0, logged, when the work file cannot be written or the copy fails (the work file is kept and goes
  // with the next row).
  static int SqlUpdateFile(CKWTable& record, const char* tableName);
  // Deletes a folder (on disk) with all it holds, sub-folders by a call of their own up to a depth of
  // 20 below the top call (top set); a deeper one logs "depth fail" and is left whole. A file or a
  // missing path deletes nothing. 1, or 0 when the depth failed; a folder that could not be emptied
  // stays.
  static int DeleteWholeFolder(const std::string& path, int top);

  // The settings file's values (till/base/Settings.h readers under the system's names). ParamString:
  // the default section's value (up to 4000 characters), "" when absent. ParamGetString: 1 when present
  // (out set), else 0. ParamGetInt: 1 when read as a number, else 0. ParamSectionExists: 1 when the file
  // holds the section.
  static std::string ParamString(const char* name);
  static int ParamGetString(const char* section, const char* name, std::string& out);
  static int ParamGetInt(const char* section, const char* name, int* out);
  static int ParamSectionExists(const char* section);
  // 1 when both files open and hold the same lines (read in pieces of up to 999 characters) and end
  // together, else 0.
  static int CompareTextFiles(const char* pathA, const char* pathB);
  // "%4d%2d%2d%2d%2d%2d" (year, month, day, hour, minute, second) into out (day of week and
  // milliseconds 0); 1 when at least the year was read.
  static int ParseDateTime(const char* text, YQSystemTime& out);
  // The n strings joined by "\n", trailing blanks and line feeds removed.
  static std::string JoinLines(const std::string* strings, int n);
  // Splits at line feeds (empty lines skipped) into at most n strings; the strings not filled are emptied.
  static void SplitLines(const std::string& text, std::string* strings, int n);
  // The system values' names: "AnalysisGroup" n ("???" when missing) and "PriceBand" n ("Price band %d").
  static std::string AnalysisGroupName(int n);
  static std::string PriceBandName(int n);
  // Walking the given TableAreas rows from the first: the area number of the first row whose table range
  // holds the table, 0 when none.
  static int FindTableArea(CTableAreas& areas, int table);
  // The new-table macro of the first area whose range holds the table, 0 when none.
  static int TableAreaMacro(int table);
  // The area of a table (`AreaID` of the first area whose range holds it), 0 when none holds it.
  static int GetTableArea(int table);
  // 1 when no other running process has this program's file (compared without case), also when the
  // processes cannot be listed.
  static int IsOnlyInstance();
};
