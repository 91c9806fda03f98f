// The import of an older installation's data: each component read from the old data folder
// ("<XferBaseDir>\DATA\..."), added to a freshly made, empty work database through the database
// library's flat functions, and its tables appended to the destination script as change-script
// blocks. The product is the script; the work database is only the means of conversion.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace brenlo::manager {

class clsDB;

class clsDataXfer {
 public:
  explicit clsDataXfer(clsDB& db) : db_(db) {}

  // Progress and error texts, many per import.
  std::function<void(const std::string&)> Msg;

  // An empty work database for the imports: the old one dropped when there is one, the session
  // switched to "BRENLODBWRK" with its fixed rows, no change scripts from the editors. False after
  // "Transfer error: " when the switch failed (nothing is then imported into another database).
  bool Start();
  // The old installation's folder, without a trailing backslash; the loader reads below it too.
  void XferBaseDir(const std::string& folder);
  // The script each import appends to.
  void Destination(const std::string& path) { destination_ = path; }

  // The old records, one component each: read through the old-format loader (libRelicload.so, bound
  // by name), added to the work database through the library's flat functions (slot 0, closed at the
  // end), the component's tables appended to the destination. True when its script was written; false
  // when a load failed ("Import <name> Error: <code>"), the old installation has no exchange rates ("No
  // exchange data") or an error ended it (the box "Import <name>: <error>").
  bool ImportProd();
  bool ImportSrvr();
  bool ImportCfgsys();
  bool ImportCfgtill();
  bool ImportCfgprt();
  bool ImportTable();
  bool ImportGroup();
  bool ImportDept();
  bool ImportPlumod();
  bool ImportTimeplans();
  bool ImportPaymeth();
  bool ImportPresets();
  bool ImportProms();
  bool ImportFuncctrl();
  bool ImportMac();
  bool ImportMM();
  bool ImportExch();
  bool ImportBarc();
  bool ImportListsNScrns();
  // The old texts: categories, reasons, PCASH and ECASH from "OrvoldSYS.TXT" then "Orvold.TXT", paid-in
  // and paid-out texts from "A8VAR.TXT", into SysValues, whose whole table goes to the script. True once
  // both Orvold files were gone through (either may be missing).
  bool ImportTexts();
  // The old loyalty settings: nothing is added, the work database's Loyalty table is scripted.
  bool ImportLoyalty();

 private:
  void Say(const std::string& text);
  std::string OldFile(const std::string& name) const;
  // Appends the whole table of the library's scripter number to the destination.
  bool ScriptTable(int table);
  // One import: body reads and adds, giving the final text ("" ends the import without a script); then
  // "Importing <name> producing scripts", script() (the tables' blocks), the final text; close(0) at
  // the end whatever happened.
  bool Run(const std::string& name, const std::function<std::string()>& body, const std::function<void()>& script,
           int (*close)(int));
  // A record-file component: the file walked into add, its table scripted, "(count)" in the final text.
  bool ImportRecords(const std::string& name, const char* kind, int table, const std::function<void(void*)>& add,
                     int (*close)(int));
  // A loaded-table component's load (its error said, "" returned) and entries first to last, each
  // said and taken; the final text.
  std::string LoadEntries(const std::string& name, const char* load, int first, int last,
                          const std::function<std::string(int)>& said, const std::function<void(int)>& take);
  // The old files matching pattern, each numbered from its name (from, length): said (said + number),
  // loaded (a failed load said and passed over), then taken; the number of files loaded.
  int EachFile(const std::string& name, const char* pattern, size_t from, size_t length, const std::string& said,
               const std::function<int(int)>& load, const std::function<void(int)>& take);
  // A record file of the loader walked into add(record) with its row texts; the count of records read.
  int Walk(const std::string& name, const char* kind, const std::function<void(void*)>& add);
  // The files of the old DATA folder (or a folder below it) whose names match pattern, in name order.
  std::vector<std::string> OldFiles(const std::string& pattern, const std::string& below = "") const;

  clsDB& db_;
  std::string base_;
  std::string destination_;
  bool started_ = false;
  // The record readers' buffer: the largest old record (a server's, 758 bytes) fits.
  alignas(8) unsigned char record_[1024] = {};
};

// The number at the start of a text as the old texts hold it: blanks skipped wherever they stand, an
// optional sign, digits, a decimal point with digits, an exponent; 0 when there is none.
double OldTextNumber(const std::string& text);

}  // namespace brenlo::manager
