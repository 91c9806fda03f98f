// Column defaults, defaults rows and seed rows. The declared defaults come from the SQL layer's
// catalogue, so a real row keyed 99999 or 'Default' is never taken as a template or deleted.
#include <set>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Catalogue.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/OleDate.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// The declared default of every column of a table that has one (null for the others), by name.
std::vector<std::pair<std::string, Variant>> DeclaredDefaults(const std::string& table) {
  std::vector<std::pair<std::string, Variant>> out;
  // The catalogue is read through the shared connection, which must be open by now. A table it
  // does not know throws, and two of the three public fill routines turn that into a log line.
  brenlo::sql::ConnectionImpl& ci = Module1().SharedConnection->Sql().Impl();
  const brenlo::sql::TableInfo* info = ci.TableDescription(table);
  if (!info) throw brenlo::sql::SqlError(brenlo::sql::kErrFail, "Invalid object name '" + table + "'.");
  for (const brenlo::sql::ColumnInfo& c : info->columns) {
    // An identity column gets its number from the server, so it is left out of the list
    // altogether.
    if (c.identity) continue;
    Variant v = Variant::Null();
    // The current time is taken here, at the moment of the call, and not when the row is saved.
    if (c.defaultNow) v = Variant::FromDate(brenlo::sql::OleDateNow());
    else if (c.HasDefault()) v = brenlo::sql::FromStoredValue(c.defaultValue, &c.type);
    out.push_back({c.name, v});
  }
  return out;
}

void FillDefaults(const std::string& table, const std::set<std::string>& keys, ado::Recordset& target) {
  for (const auto& [name, value] : DeclaredDefaults(table)) {
    if (keys.count(name)) continue;  // exact names, as the routines compare them
    // A recordset that selects only some of the columns is filled as far as it goes. A column
    // without a default is set to null, overwriting what the target held.
    if (target.FieldIndex(name) < 0) continue;
    target.Put(name, value);
  }
}

// A key value for SQL text: digits as they are, anything else as a quoted literal.
std::string KeyLiteral(const std::string& value) {
  long long n = 0;
  // The number is printed again from n, so "99999" goes into the SQL as bare digits while
  // "Default" goes in as a quoted literal.
  if (brenlo::text::ParseInt(value, n)) return std::to_string(n);
  return brenlo::sql::QuoteLiteral(value);
}

}  // namespace

void FillColumnDefaults(const std::string& table, const std::string& key, ado::Recordset& target) {
  try {
    FillDefaults(table, {key}, target);
  } catch (const std::exception& e) {
    LogPrintf("FillColumnDefaults %s: %s", table.c_str(), e.what());
  }
}

// Nothing is caught here, unlike in the two one-key routines: an unknown table or a refused value
// reaches the caller.
void FillColumnDefaultsTwoKeys(const std::string& table, const std::string& key1, const std::string& key2,
                               ado::Recordset& target) {
  FillDefaults(table, {key1, key2}, target);
}

void FillColumnDefaultsText(const std::string& table, const std::string& key, ado::Recordset& target) {
  try {
    FillDefaults(table, {key}, target);
  } catch (const std::exception& e) {
    LogPrintf("FillColumnDefaultsText %s: %s", table.c_str(), e.what());
  }
}

// Copies by column name into the row whose key has this value, adding that row if it is missing. A
// failure is logged and the caller is not told.
void SaveRecordAsDefaults(const std::string& table, const std::string& key, const std::string& value,
                          ado::Recordset& source) {
  try {
    ado::Recordset rs;
    rs.Open("SELECT * FROM " + brenlo::sql::QuoteName(table) + " WHERE " + brenlo::sql::QuoteName(key) + "=" +
                KeyLiteral(value),
            *Module1().SharedConnection);
    if (rs.IsEOF()) {
      rs.AddNew();
      rs.Put(key, Variant::FromText(value));
    }
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const std::string& name = rs.Fields(i).Name;
      // The key stays that of the defaults row; taking the source's key would turn the row into a
      // copy of the source record.
      if (name == key || source.FieldIndex(name) < 0) continue;
      rs.Put(i, source.Get(name));
    }
    // A single Update writes the new or changed row after its fields have been filled.
    rs.Update();
  } catch (const std::exception& e) {
    LogPrintf("SaveRecordAsDefaults %s: %s", table.c_str(), e.what());
  }
}

// The copied values stay pending in the target, because this routine does not call Update on it.
void LoadDefaultsIntoRecord(const std::string& table, const std::string& key, const std::string& value,
                            ado::Recordset& target) {
  try {
    const std::string query = "SELECT * FROM " + brenlo::sql::QuoteName(table) + " WHERE " +
                              brenlo::sql::QuoteName(key) + "=" + KeyLiteral(value);
    ado::Recordset rs;
    rs.Open(query, *Module1().SharedConnection);
    if (rs.IsEOF()) {
      rs.AddNew();
      rs.Put(key, Variant::FromText(value));
      rs.Update();
      // The new row was given its key and nothing else, so it is read again to pick up what the
      // server filled in.
      rs.Open(query, *Module1().SharedConnection);
    }
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const std::string& name = rs.Fields(i).Name;
      if (name == key || target.FieldIndex(name) < 0) continue;
      target.Put(name, rs.Get(i));
    }
  } catch (const std::exception& e) {
    LogPrintf("LoadDefaultsIntoRecord %s: %s", table.c_str(), e.what());
  }
}

namespace {

// True means that a row was added by this call. False covers both a row that was there already and
// a failure, which is logged.
bool EnsureRow(const std::string& query, const std::vector<std::pair<std::string, Variant>>& values) {
  bool added = false;
  try {
    ado::Recordset rs;
    rs.Open(query, *Module1().SharedConnection);
    // Both ends at once is how a recordset shows that it has no rows.
    if (rs.IsBOF() && rs.IsEOF()) {
      rs.AddNew();
      for (const auto& [field, value] : values) rs.Put(field, value);
      rs.Update();
      added = true;
    }
    rs.Close();
  } catch (const std::exception& e) {
    LogPrintf("EnsureRow %s: %s", query.c_str(), e.what());
  }
  return added;
}

}  // namespace

// The query is run as it stands, so it must bring its own condition; the field and number are used
// only for the row to be added.
bool EnsureRowByNumber(const std::string& query, const std::string& field, int16_t number) {
  return EnsureRow(query, {{field, Variant::FromI2(number)}});
}

// The query must come without a WHERE, which is added here for the key alone. With key 3 and
// second number 7, an existing row 3 with second number 5 counts as present and nothing is added.
bool EnsureRowByTwoNumbers(const std::string& query, const std::string& key, const std::string& second, int16_t keyNo,
                           int16_t secondNo) {
  return EnsureRow(query + " WHERE " + brenlo::sql::QuoteName(key) + "=" + std::to_string(keyNo),
                   {{key, Variant::FromI2(keyNo)}, {second, Variant::FromI2(secondNo)}});
}

bool EnsureRowByTextAndNumber(const std::string& query, const std::string& key, const std::string& second,
                              const std::string& keyText, int16_t secondNo) {
  return EnsureRow(query + " WHERE " + brenlo::sql::QuoteName(key) + "=" + brenlo::sql::QuoteLiteral(keyText),
                   {{key, Variant::FromText(keyText)}, {second, Variant::FromI2(secondNo)}});
}

bool EnsureRowByText(const std::string& query, const std::string& field, const std::string& text) {
  return EnsureRow(query, {{field, Variant::FromText(text)}});
}

}  // namespace brenlo::manager
