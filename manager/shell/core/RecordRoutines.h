// Routines on the bound record of detail forms: change detection, the save question and copies of
// queries into memory recordsets; plus the row count and delete-all of a table.
#pragma once
#include <string>

namespace brenlo::manager {

namespace ado {
class Recordset;
struct Field;
}

bool RecordChanged(ado::Recordset& rs);
bool BinaryFieldChanged(const ado::Field& field);
// False only when the user cancelled; save tells the caller to write the record.
bool AskSaveChanges(ado::Recordset& rs, bool& save);
bool ConfirmSaveChanges(ado::Recordset& rs);
bool RecordsetCopyStructure(ado::Recordset& target, const std::string& query);
bool RecordsetCopyRows(ado::Recordset& target, const std::string& query);
// The same from a query already open, its rows from the current one on: one read for both.
bool RecordsetCopyStructure(ado::Recordset& target, ado::Recordset& source);
bool RecordsetCopyRows(ado::Recordset& target, ado::Recordset& source);
void RecordsetDeleteAll(ado::Recordset& rs);
// Rows of a table (a plain table name); 0 on any error.
long TableRowCount(const std::string& table);

// Column defaults the configuration database declares for a table, put into the target's fields of
// the same names (the key fields keep their values). Read from the SQL layer's catalogue: no row of
// the table is written or deleted.
void FillColumnDefaults(const std::string& table, const std::string& key, ado::Recordset& target);
void FillColumnDefaultsTwoKeys(const std::string& table, const std::string& key1, const std::string& key2,
                               ado::Recordset& target);
void FillColumnDefaultsText(const std::string& table, const std::string& key, ado::Recordset& target);
void SaveRecordAsDefaults(const std::string& table, const std::string& key, const std::string& value,
                          ado::Recordset& source);
void LoadDefaultsIntoRecord(const std::string& table, const std::string& key, const std::string& value,
                            ado::Recordset& target);
bool EnsureRowByNumber(const std::string& query, const std::string& field, int16_t number);
bool EnsureRowByTwoNumbers(const std::string& query, const std::string& key, const std::string& second, int16_t keyNo,
                           int16_t secondNo);
bool EnsureRowByTextAndNumber(const std::string& query, const std::string& key, const std::string& second,
                              const std::string& keyText, int16_t secondNo);
bool EnsureRowByText(const std::string& query, const std::string& field, const std::string& text);

// The colour table from SysValues, and the colours file below the connected system's root.
bool WriteColoursFile();
// Notes in the operational database where the data last came from (four till variables).
void RecordDataLoadSource(const std::string& source, const std::string& path, const std::string& file);
// A scanned offer code "OG#", "IT#" or "ID#" with its parts N, T and I (each ending with "#").
bool ParseOfferScanCode(const std::string& code, std::string& kind, std::string& n, std::string& t, std::string& i);

}  // namespace brenlo::manager
