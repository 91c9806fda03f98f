// The table-adapter interface of the manager and its base object. Every edited table has an adapter
// (clsDepts, clsCfgTill, ...) implementing the interface; each adapter holds one base object as its
// helper and delegates to it what is the same for all tables: kept record values, the pending change
// with its permission checks, and the change script for the tills (through the database library for
// tables it numbers, or as SQL text built from the recordset).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sql/SqlError.h"
#include "platform/sql/Variant.h"

namespace brenlo::manager {

namespace ado {
class Recordset;
struct Field;
}
// Grid types of the main window (its own header defines them).
class GridCell;
class GridRow;
class GridRows;

// A block an editor writes into a change script itself (rows kept outside its own row): opened with
// the session's markers ("-->NOTMASTER" on the live database, the time stamp), then statements each
// followed by "--->GO" and record entries through the database library; closed when it goes. With no
// script destination nothing is opened (one log line); a file that cannot be opened is logged and
// warned of once. The stored changes stand either way. An editor whose script carries no
// "-->NOTMASTER" line passes notMaster false, one with no time stamp either timeStamp false.
class ScriptBlock {
 public:
  explicit ScriptBlock(const std::string& scriptFile, bool notMaster = true, bool timeStamp = true);
  ~ScriptBlock();
  ScriptBlock(const ScriptBlock&) = delete;
  ScriptBlock& operator=(const ScriptBlock&) = delete;
  bool IsOpen() const { return open_; }
  void Statement(const std::string& sql);
  // One record entry (table number, operation, keys: a text key as the address of its text).
  bool Entry(int table, int operation, intptr_t key1, intptr_t key2, intptr_t key3);

 private:
  bool open_ = false;
};

// While one lives (a command that writes several blocks), a change script that cannot be written is
// warned of once; every failure is still logged.
class OneScriptWarning {
 public:
  OneScriptWarning();
  ~OneScriptWarning();
  OneScriptWarning(const OneScriptWarning&) = delete;
  OneScriptWarning& operator=(const OneScriptWarning&) = delete;
};

class clsDBTable {
 public:
  clsDBTable();
  virtual ~clsDBTable();

  // -- the interface, in its declared order
  virtual clsDBTable* child() { return nullptr; }
  virtual void ListLoad(const brenlo::sql::Variant& listParameter) {}
  virtual bool ListShowXtra(GridCell* cell, std::string& text) { return false; }
  virtual void ListViewAdjust() {}
  virtual void DetailShow(ado::Recordset& rs) {}
  virtual void Show() {}
  virtual void Hide() {}
  virtual void rsSave(ado::Recordset& rs);
  virtual void rsRestore(ado::Recordset& rs);
  virtual void AfterInsert(GridRow* row) {}
  virtual void BeforeInsert(int& cancel) {}
  virtual void BeforeRowUpdate(GridRow* row, int& cancel) {}
  virtual void BeforeRowsDeleted(GridRows* rows, int& displayPrompt, int& cancel) {}
  virtual std::string TabOp() const { return tabOp_; }
  virtual void SetTabOp(const std::string& op) { tabOp_ = op; }
  virtual bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs);
  virtual bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                    ado::Recordset& rs);
  virtual bool IsAllowed(int operation) { return true; }
  virtual std::string PermitCategory() const { return {}; }
  virtual bool GridAllowed(int operation) { return false; }
  virtual void ATabClose() {}

  // The adapter's class name ("clsDepts"): the main window keys column widths by it.
  virtual std::string ClassName() const { return "clsDBTable"; }

  // -- internal members of the helper
  bool KPImageUpdate = false;
  static std::string FieldSqlText(const ado::Field& field);
  // The INSERT text of the recordset's current row (columns holding NULL left out).
  static std::string InsertSql(ado::Recordset& rs, const std::string& table);
  bool BuildChangeSql(int reason, long count, int& status, ado::Recordset& rs, const std::string& table,
                      const std::string& key1, const std::string& key2);
  bool WriteChangeSql(int reason, long count, const brenlo::sql::SqlError* error, int& status, ado::Recordset& rs);
  // Key arrays 0 to 3; another index throws std::out_of_range ("Subscript out of range").
  int32_t& KeyValue(int i);
  std::string& KeyText(int i);
  int32_t& KeyKind(int i);
  int32_t TableCode = -1;
  std::string ScriptFile;
  bool NoDeleteConfirm = false;
  // Appends one entry for the current keys to ScriptFile through the database library ("-->NOTMASTER"
  // on the live database, the time stamp, the row's statement for op: 1 new, 0 changed, 5 changed
  // with its images, -1 deleted, 2 update-or-insert). A file that cannot be written is logged and
  // warned of once; the stored change stands. True when the statement was written.
  bool ScriptEntry(int op);
  // Runs inside an entry after the library's statement, while the script is open (ScriptPrint).
  std::function<void(int op)> AfterScriptEntry;
  static void ScriptFailed(const std::string& path);

  // Read by tests and the driver.
  int32_t ChangeOp() const { return changeOp_; }
  const std::string& ChangeSql() const { return changeSql_; }
  const std::vector<brenlo::sql::Variant>& SavedValues() const { return savedValues_; }

 private:
  // Steps 2 to 5 of the change event: permission, delete question, pending change.
  bool CheckChange(int reason, int& status);

  std::string tabOp_;
  std::vector<brenlo::sql::Variant> savedValues_;
  int32_t changeOp_ = 999;
  int32_t keyValue_[4] = {};
  std::string keyText_[4];
  int32_t keyKind_[4] = {};
  std::string changeSql_, changeSource_;
};

}  // namespace brenlo::manager
