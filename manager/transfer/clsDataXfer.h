// The import of an older installation's data: each component read from the old data folder
// ("<XferBaseDir>\DATA\..."), added to a freshly made, empty work database through the database
// library's flat functions, and its tables appended to the destination script as change-script
// blocks. The product is the script; the work database is only the means of conversion.
#pragma once
#include <functional>
#include <string>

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

  // The old texts: categories, reasons, PCASH and ECASH from "OrvoldSYS.TXT" then "Orvold.TXT", paid-in
  // and paid-out texts from "A8VAR.TXT", into SysValues, whose whole table goes to the script. True once
  // both Orvold files were gone through (either may be missing).
  bool ImportTexts();

 private:
  void Say(const std::string& text);
  std::string OldFile(const std::string& name) const;
  // Appends the whole table of the library's scripter number to the destination.
  bool ScriptTable(int table);

  clsDB& db_;
  std::string base_;
  std::string destination_;
  bool started_ = false;
};

// The number at the start of a text as the old texts hold it: blanks skipped wherever they stand, an
// optional sign, digits, a decimal point with digits, an exponent; 0 when there is none.
double OldTextNumber(const std::string& text);

}  // namespace brenlo::manager
