// The adapters' base object: kept values, the pending change and the change scripts.
#include "manager/shell/core/clsDBTable.h"

#include <stdexcept>

#include "db/ScriptText.h"
#include "db/scriptwriter/Scripter.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/OleDate.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// Turns edits of a table row into change scripts, in two steps around the database update. Before
// the update, WillChangeRecord or BuildChangeSql runs CheckChange, which asks for permission and
// records the pending change in changeOp_. After it, RecordChangeComplete or WriteChangeSql reads
// changeOp_, appends an entry to ScriptFile and sets it back to 999. The first pair writes through
// the database library by table number and keys, the second writes SQL text built from the
// recordset; the two must not be mixed for one change. ScriptBlock serves editors that write
// further statements themselves.
clsDBTable::clsDBTable() = default;
clsDBTable::~clsDBTable() = default;

namespace {

void CheckIndex(int i) {
  if (i < 0 || i > 3) throw std::out_of_range("Subscript out of range");
}

// The folder of a script file is made when missing (a new site's live folder), for its owner only:
// the scripts carry the servers' PINs.
void EnsureScriptFolder(const std::string& scriptFile) {
  const std::string disk = brenlo::paths::Map(scriptFile);
  const size_t slash = disk.find_last_of('/');
  // A slash at position 0 means the file sits directly in the root, so there is no folder to make.
  if (disk.empty() || slash == std::string::npos || slash == 0) return;
  const std::string folder = disk.substr(0, slash);
  // A folder that already exists keeps its permissions; only one made here is restricted to its
  // owner.
  if (brenlo::paths::FileExists(folder)) return;
  if (brenlo::paths::MakeDirs(folder)) brenlo::file::FolderSetOwnerOnly(folder);
}

std::string TimeStampLine() {
  // Date and time come from one reading of the clock, so the two halves cannot fall on either side
  // of midnight.
  const std::tm now = Now();
  return "-->TIMESTAMP: " + ShortDate(now) + " " + ShortTime(now);
}

}  // namespace

ScriptBlock::ScriptBlock(const std::string& scriptFile, bool notMaster, bool timeStamp) {
  clsDB* db = Session();
  if (!db || db->ScriptDest() == 0) {
    LogPrintf("change script %s not written: no script destination", scriptFile.c_str());
    return;
  }
  EnsureScriptFolder(scriptFile);
  // ScriptStart reports success as 0. After a failure the script is stopped here and open_ stays
  // false, so the destructor does not stop it a second time and Statement and Entry do nothing.
  if (ScriptStart(scriptFile.c_str()) != 0) {
    ScriptStop();
    clsDBTable::ScriptFailed(scriptFile);
    return;
  }
  open_ = true;
  if (notMaster && db->Live()) ScriptPrint("-->NOTMASTER");
  if (timeStamp) ScriptPrint(TimeStampLine().c_str());
}

ScriptBlock::~ScriptBlock() {
  if (open_) ScriptStop();
}

void ScriptBlock::Statement(const std::string& sql) {
  if (!open_) return;
  ScriptPrint(sql.c_str());
  // This is the line clsDB::ExecFile waits for before it sends the lines gathered so far as one
  // batch.
  ScriptPrint("--->GO");
}

bool ScriptBlock::Entry(int table, int operation, intptr_t key1, intptr_t key2, intptr_t key3) {
  // False stands both for a block that was not opened and for a write the library refused. A text
  // key's string has to stay alive during the call, as only its address is passed.
  return open_ && ScriptWrite(table, operation, key1, key2, key3) == 0;
}

int32_t& clsDBTable::KeyValue(int i) {
  CheckIndex(i);
  return keyValue_[i];
}
std::string& clsDBTable::KeyText(int i) {
  CheckIndex(i);
  return keyText_[i];
}
int32_t& clsDBTable::KeyKind(int i) {
  CheckIndex(i);
  return keyKind_[i];
}

void clsDBTable::rsSave(ado::Recordset& rs) {
  // The old values go first, and a read that throws ends the copy quietly, so the list may hold
  // only the leading columns; rsRestore then puts back just those.
  savedValues_.clear();
  try {
    for (int i = 0; i < rs.FieldCount(); ++i) savedValues_.push_back(rs.Get(i));
  } catch (const std::exception&) {
  }
}

void clsDBTable::rsRestore(ado::Recordset& rs) {
  if (rs.IsEOF()) {
    rs.AddNew();
    tabOp_ = "new";
  }
  // Values go back by column position, so the recordset needs the same column order as the one
  // given to rsSave.
  for (size_t i = 0; i < savedValues_.size(); ++i) rs.Put(static_cast<int>(i), savedValues_[i]);
}

bool clsDBTable::CheckChange(int reason, int& status) {
  // Permission is asked of the current table, not of this object: this is usually an adapter's
  // helper, whose own IsAllowed answers true, while the adapter's asks the session.
  clsDBTable* current = CurrentTable();
  // Permission numbers differ from the values of changeOp_: adding is 3 here and 1 there, updating
  // 2 and 0, deleting 4 and -1. Other reasons give 0 and need no permission.
  int op = reason == ado::adRsnAddNew ? 3 : reason == ado::adRsnUpdate ? 2 : reason == ado::adRsnDelete ? 4 : 0;
  if (op != 0 && (!current || !current->IsAllowed(op))) {
    status = ado::adStatusCancel;
    return false;
  }
  if (reason == ado::adRsnDelete && !NoDeleteConfirm) {
    if (Prompt().Box("Confirm delete", MB_YESNO | MB_ICONQUESTION) == IDNO) {
      status = ado::adStatusCancel;
      return false;
    }
  }
  // Cleared on the way through, so the flag skips the delete question for one event only.
  NoDeleteConfirm = false;
  switch (reason) {
    case ado::adRsnFirstChange: changeOp_ = 0; return false;
    case ado::adRsnAddNew: changeOp_ = 1; return false;
    case ado::adRsnDelete: changeOp_ = -1; return true;
    // An update leaves changeOp_ as the earlier event set it. After AddNew it is still 1 and the
    // row is scripted as new; after a first change it is 0 and scripted as changed; at 999 or -1
    // nothing is scripted.
    case ado::adRsnUpdate: return changeOp_ == 1 || changeOp_ == 0;
    default: changeOp_ = 999; return false;
  }
}

bool clsDBTable::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  // An event that is already cancelled asks no question and leaves the pending change as it was.
  if (status != ado::adStatusOK) return false;
  return CheckChange(reason, status);
}

bool clsDBTable::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                      ado::Recordset& rs) {
  NoDeleteConfirm = false;
  bool script = reason == ado::adRsnDelete || (reason == ado::adRsnUpdate && (changeOp_ == 1 || changeOp_ == 0));
  // A change the database refused is not sent to the tills; it stays pending for another try.
  if (error) return false;
  if (script && TableCode != -1) {
    clsDB* db = Session();
    // A changed row with KPImageUpdate set goes out as 5 instead of 0; new and deleted rows keep 1
    // and -1.
    if (db && db->ScriptDest() != 0) ScriptEntry(changeOp_ == 0 && KPImageUpdate ? 5 : changeOp_);
    // Reset even when there is no script destination, so a change made then is not scripted by a
    // later event.
    changeOp_ = 999;
  }
  return script;
}

namespace {
int g_oneWarningScopes = 0;
bool g_warnedInScope = false;
}  // namespace

OneScriptWarning::OneScriptWarning() {
  // Only the outermost scope clears the flag; a nested one shares the warning already given.
  if (g_oneWarningScopes++ == 0) g_warnedInScope = false;
}
OneScriptWarning::~OneScriptWarning() { --g_oneWarningScopes; }

void clsDBTable::ScriptFailed(const std::string& path) {
  // The change stays stored; the tills miss it until it is made again, so the user is told.
  LogPrintf("clsDBTable: change script could not be written: %s", path.c_str());
  // Outside a scope the counter is 0, so each failure shows its own box, whatever the flag holds
  // from before.
  if (g_oneWarningScopes > 0 && g_warnedInScope) return;
  g_warnedInScope = true;
  Prompt().Box("Change script could not be written: " + path, MB_OK | MB_ICONEXCLAMATION);
}

bool clsDBTable::ScriptEntry(int op) {
  clsDB* db = Session();
  if (!db || db->ScriptDest() == 0 || TableCode == -1) return false;
  EnsureScriptFolder(ScriptFile);
  if (ScriptStart(ScriptFile.c_str()) != 0) {
    ScriptStop();
    ScriptFailed(ScriptFile);
    return false;
  }
  if (db->Live()) ScriptPrint("-->NOTMASTER");
  ScriptPrint(TimeStampLine().c_str());
  // A text key goes to the library as the address of its text.
  auto key = [&](int i) -> ScriptKey {
    return keyKind_[i] == 1 ? reinterpret_cast<ScriptKey>(keyText_[i].c_str()) : static_cast<ScriptKey>(keyValue_[i]);
  };
  int written = 1;
  if (!(keyKind_[0] == 1 && keyKind_[1] == 1)) written = ScriptWrite(TableCode, op, key(0), key(1), static_cast<ScriptKey>(keyValue_[2]));
  // The hook may print into the script, so it has to run before ScriptStop, and only after a
  // statement was written.
  if (written == 0 && AfterScriptEntry) AfterScriptEntry(op);
  ScriptStop();
  return written == 0;
}

// The column type decides first; types without a case of their own fall through to the type of the
// value. An empty result means there is no literal: a long binary column, a date that cannot be
// split, text that is no number in a numeric column, or a conversion that threw. NULL is returned
// as a word, so it differs from empty.
std::string clsDBTable::FieldSqlText(const ado::Field& field) {
  try {
    const Variant& v = field.Value;
    if (v.IsNull() || v.IsEmpty()) return "NULL";
    switch (field.Type) {
      case ado::adBoolean: return v.AsBool() ? "1" : "0";
      case ado::adChar: case ado::adVarChar: case ado::adLongVarChar: {
        // The script literal routine doubles apostrophes and keeps line breaks out of the batch.
        std::string out;
        AppendScriptLiteral(out, Variant::FromText(brenlo::text::TrimRight(v.AsText())));
        return out;
      }
      case ado::adDate: case ado::adDBTimeStamp: {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        if (!brenlo::sql::OleDateToParts(v.ChangeType(brenlo::sql::VarType::Date).RawDouble(), y, mo, d, h, mi, s, ms))
          return {};
        // SQL Server reads the form yyyymmdd the same way under every language setting. The value
        // 46368.5 becomes '20261212 12:00:00'; milliseconds are dropped.
        return brenlo::text::Format("'%04d%02d%02d %02d:%02d:%02d'", y, mo, d, h, mi, s);
      }
      case ado::adBinary: case ado::adVarBinary: {
        std::string out;
        AppendScriptLiteral(out, v);
        return out;
      }
      case ado::adLongVarBinary: return {};
      default:
        break;
    }
    switch (v.Type()) {
      case brenlo::sql::VarType::Decimal: return v.RawDecimal().ToString();
      case brenlo::sql::VarType::Currency: return v.AsDecimal().ToString();
      case brenlo::sql::VarType::R4: case brenlo::sql::VarType::R8: return brenlo::text::Format("%.15g", v.AsR8());
      case brenlo::sql::VarType::Bool: return v.AsBool() ? "1" : "0";
      case brenlo::sql::VarType::Text: {
        double d = 0;
        // Text in a numeric column goes out without quotes, so it must parse as a number first.
        if (!brenlo::text::ParseDouble(brenlo::text::TrimBlanks(v.RawText()), d)) return {};
        return std::string(brenlo::text::TrimBlanks(v.RawText()));
      }
      default: return std::to_string(v.AsI8());
    }
  } catch (const std::exception&) {
    return {};
  }
}

namespace {

// The lines of a change statement: items joined by commas, a new line once a line passes 70 characters.
struct SqlLines {
  // sql holds the finished lines and buf the one being filled; a caller has to join both at the
  // end.
  std::string sql, buf;
  void Flush() {
    sql += buf + "\r\n";
    buf.clear();
  }
  void Item(const std::string& text, bool comma) {
    if (comma) buf += ",";
    // The test looks at the length before the new item is added, so a line may end well past 70.
    // The comma is already in place, so it closes the old line and the next starts with a blank.
    // Text a caller put into buf beforehand, such as "UPDATE CfgTills SET" and its line break,
    // counts too.
    if (buf.size() > 70) {
      Flush();
      buf = " ";
    }
    buf += text;
  }
};

}  // namespace

std::string clsDBTable::InsertSql(ado::Recordset& rs, const std::string& table) {
  SqlLines out;
  out.buf = "INSERT " + table + "\r\n(";
  std::vector<int> fields;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const ado::Field& f = rs.Fields(i);
    if (f.Value.IsNull() || f.Value.IsEmpty() || f.Type == ado::adLongVarBinary) continue;
    // Keeps the columns that were named, so the VALUES list follows with the same columns in the
    // same order.
    fields.push_back(i);
    // An opening bracket at the end of buf marks the first item, which takes no comma.
    out.Item("[" + f.Name + "]", out.buf.back() != '(');
  }
  out.buf += ")";
  out.Flush();
  out.buf = "VALUES (";
  for (int i : fields) out.Item(FieldSqlText(rs.Fields(i)), out.buf.back() != '(');
  out.buf += ")";
  return out.sql + out.buf;
}

bool clsDBTable::BuildChangeSql(int reason, long count, int& status, ado::Recordset& rs, const std::string& table,
                                const std::string& key1, const std::string& key2) {
  // Emptied before the checks, so a refused or unscripted event leaves no older statement for
  // WriteChangeSql to find.
  changeSql_.clear();
  if (status != ado::adStatusOK) return false;
  bool result = CheckChange(reason, status);
  if (!result) return false;
  // WriteChangeSql compares this with its own recordset, so that an event from another source does
  // not write the statement.
  changeSource_ = rs.Source();
  SqlLines out;
  auto keyCondition = [&] {
    std::string c = " WHERE " + key1 + "=" + FieldSqlText(rs.Fields(key1));
    if (!key2.empty()) c += " AND " + key2 + "=" + FieldSqlText(rs.Fields(key2));
    return c;
  };
  if (changeOp_ == 1) {
    changeSql_ = InsertSql(rs, table);
    return result;
  } else if (changeOp_ == 0) {
    out.buf = "UPDATE " + table + " SET\r\n";
    bool any = false;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const ado::Field& f = rs.Fields(i);
      if (f.Type == ado::adLongVarBinary) continue;
      bool nowNull = f.Value.IsNull() || f.Value.IsEmpty(), wasNull = f.OriginalValue.IsNull() || f.OriginalValue.IsEmpty();
      // A change between a value and NULL is a change too: the tills would keep the old value.
      bool changed = nowNull != wasNull || (!nowNull && !(f.Value == f.OriginalValue));
      if (!changed) continue;
      out.Item("[" + f.Name + "]=" + FieldSqlText(f), any);
      any = true;
    }
    // With no column changed, or only a long binary one, changeSql_ stays empty and WriteChangeSql
    // writes nothing, though the result is still true.
    if (!any) return result;
    out.Flush();
    out.buf = keyCondition();
  } else if (changeOp_ == -1) {
    out.sql = "DELETE FROM " + table;
    out.buf = keyCondition();
  } else {
    return result;
  }
  changeSql_ = out.sql + out.buf;
  return result;
}

bool clsDBTable::WriteChangeSql(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                ado::Recordset& rs) {
  NoDeleteConfirm = false;
  bool script = reason == ado::adRsnDelete || (reason == ado::adRsnUpdate && (changeOp_ == 1 || changeOp_ == 0));
  // Returns before changeSql_ and changeOp_ are cleared, so the statement is still there if the
  // update is tried again.
  if (error) return false;
  if (script && !changeSql_.empty() && rs.Source() == changeSource_) {
    clsDB* db = Session();
    if (db && db->ScriptDest() != 0) {
      changeSource_.clear();
      brenlo::text::TextFileWriter w;
      EnsureScriptFolder(ScriptFile);
      std::string disk = brenlo::paths::Map(ScriptFile);
      if (disk.empty() || !w.Open(disk, true)) {
        ScriptFailed(ScriptFile);
      } else {
        if (db->Live()) w.WriteLine("-->NOTMASTER");
        w.WriteLine(TimeStampLine());
        // Splits the statement at its line breaks and writes the pieces one by one. "UPDATE
        // CfgTills SET", the column list and " WHERE TillNo=3" become three lines; the last piece
        // has no break after it and ends the loop.
        for (size_t b = 0;;) {
          size_t e = changeSql_.find("\r\n", b);
          w.WriteLine(changeSql_.substr(b, e == std::string::npos ? std::string::npos : e - b));
          if (e == std::string::npos) break;
          b = e + 2;
        }
        w.WriteLine("--->GO");
        // An error that shows only on closing is reported like a failed open.
        if (!w.Close()) ScriptFailed(ScriptFile);
      }
    }
    changeSql_.clear();
    changeOp_ = 999;
  }
  return script;
}

}  // namespace brenlo::manager

#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

// Without a session the answer is no. The category comes from the concrete adapter's
// PermitCategory.
bool clsDBTableAdapter::IsAllowed(int operation) { return Session() && Session()->IsAllowed(PermitCategory(), operation); }

}  // namespace brenlo::manager
