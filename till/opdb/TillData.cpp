// Till totals by total type, till, drawer, field and index.
#include "till/opdb/TillData.h"

#include "platform/sql/Recordset.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"
#include "till/opdb/TillDBConn.h"

using brenlo::sql::SqlError;

CTillData::CTillData() {
  m_TableName = "TillTotals";
  // A virtual call in a constructor runs this class's own version, which sets m_Till to 0, this
  // till's connection.
  SetDefaultTill();
}

// FieldName is not among the fields read, so after a row is read it is still the name the caller
// asked for. FieldIndex is read, and FirstTot takes the index of the row found from it.
int CTillData::GetFields() {
  GetField("TotType", TotType);
  GetField("TillNo", TillNo);
  GetField("Drawer", Drawer);
  GetField("FieldIndex", FieldIndex);
  return 1;
}

int CTillData::PutFields() {
  SetField("TotType", TotType);
  SetField("TillNo", TillNo);
  SetField("Drawer", Drawer);
  SetField("FieldIndex", FieldIndex);
  // A missing name is written as an empty text; BuildKey and BindKey refuse it instead.
  SetField("FieldName", FieldName ? FieldName : "");
  return 1;
}

// Type 1, till 2, drawer 0 and index 3 give "TotType=1 AND TillNo=2  AND Drawer=0", then the name
// through SqlLiteral, as it is the one text part of the key, then "AND FieldIndex=3". This and
// BindKey must name the same row, so a change to the key belongs in both.
int CTillData::BuildKey() {
  if (!FieldName) return 0;
  m_KeyQuery = brenlo::text::Format("SELECT * FROM TillTotals WHERE TotType=%d AND TillNo=%d  AND Drawer=%d AND FieldName=",
                                    TotType, TillNo, Drawer) +
               SqlLiteral(FieldName) + brenlo::text::Format(" AND FieldIndex=%d", FieldIndex);
  return 1;
}

// The key BuildKey writes, bound; none without a field name (BuildKey then finds no key).
const std::string* CTillData::BindKey(KeyValues& key) {
  if (!FieldName) return nullptr;
  static const std::string shape = "TotType=? AND TillNo=? AND Drawer=? AND FieldName=? AND FieldIndex=?";
  // The values go in the order of the question marks in the text above; swapping two integers
  // would raise no error but address another row. The text is static because the caller gets a
  // pointer to it.
  key.I4(TotType).I4(TillNo).I4(Drawer).Text(FieldName).I4(FieldIndex);
  return &shape;
}

void CTillData::SetKey(int totType, int till, int drawer, const char* fieldName, int index) {
  TotType = totType;
  TillNo = till;
  Drawer = drawer;
  FieldName = fieldName;
  FieldIndex = index;
}

int CTillData::TotGet(int totType, int till, int drawer, const char* fieldName, int index, totrec_def& rec) {
  SetKey(totType, till, drawer, fieldName, index);
  return TotGet(rec);
}

int CTillData::TotGetField(const char* fieldName, int index, totrec_def& rec) {
  FieldName = fieldName;
  FieldIndex = index;
  return TotGet(rec);
}

int CTillData::TillTotAdd(int totType, int till, int drawer, const char* fieldName, int index, int32_t cents,
                          double quantity) {
  // Tested before SetKey: a call with nothing to add also leaves the key of the call before in
  // place, and a later TotAddField goes on with that one.
  if (cents == 0 && quantity == 0.0) return 1;
  // Set before the name is tested, so that a call without a name still fixes type, till and drawer
  // for the TotAddField calls that follow.
  SetKey(totType, till, drawer, fieldName, index);
  if (!fieldName) return 0;
  return TotAdd(cents, quantity);
}

int CTillData::TillTotAdd(int totType, int till, int drawer, const char* fieldName, int index, double value,
                          double quantity) {
  if (value == 0.0 && quantity == 0.0) return 1;
  SetKey(totType, till, drawer, fieldName, index);
  if (!fieldName) return 0;
  return TotAdd(value, quantity);
}

int CTillData::TillTotAdd(int totType, int till, int drawer, const char* fieldName, int index, const totrec_def& rec) {
  // Goes through the overload that fits the type of rec.amount, so the test for nothing to add
  // holds here too.
  return TillTotAdd(totType, till, drawer, fieldName, index, rec.amount, rec.countExact);
}

// Total type, till and drawer come from the last key set. After TillTotAdd for type 1, till 2,
// drawer 0, a call with another field name adds to that field of the same type, till and drawer.
int CTillData::TotAddField(const char* fieldName, int index, int32_t cents, double quantity) {
  if (cents == 0 && quantity == 0.0) return 1;
  FieldName = fieldName;
  FieldIndex = index;
  return TotAdd(cents, quantity);
}

int CTillData::TotAddField(const char* fieldName, int index, double value, double quantity) {
  if (value == 0.0 && quantity == 0.0) return 1;
  FieldName = fieldName;
  FieldIndex = index;
  return TotAdd(value, quantity);
}

int CTillData::TotAddField(const char* fieldName, int index, const totrec_def& rec) {
  return TotAddField(fieldName, index, rec.amount, rec.countExact);
}

// Unlike the adding methods this has no test for zero: setting a total to 0 is a real change and
// must be written.
int CTillData::TotSet(int totType, int till, int drawer, const char* fieldName, int index, int32_t cents,
                      double quantity) {
  SetKey(totType, till, drawer, fieldName, index);
  return TotSet(cents, quantity);
}

int CTillData::TotSet(int totType, int till, int drawer, const char* fieldName, int index, double value,
                      double quantity) {
  SetKey(totType, till, drawer, fieldName, index);
  return TotSet(value, quantity);
}

int CTillData::TotSet(int totType, int till, int drawer, const char* fieldName, int index, const totrec_def& rec) {
  return TotSet(totType, till, drawer, fieldName, index, rec.amount, rec.countExact);
}

bool CTillData::FirstTot(int totType, int till, int drawer, const char* fieldName, int32_t& index, totrec_def& rec) {
  SetKey(totType, till, drawer, fieldName, 0);
  // Cleared before the query, so the caller has an empty record when there is no row; index is
  // then left as it was.
  TotRecClear(rec);
  const std::string sql =
      brenlo::text::Format("SELECT * FROM TillTotals WHERE TotType=%d AND TillNo=%d AND Drawer=%d AND FieldName=",
                           totType, till, drawer) +
      SqlLiteral(fieldName) + " ORDER BY FieldIndex";
  if (!MoveFirst(sql.c_str())) return false;
  // The key was set with index 0, but the walk starts at the lowest index present: with rows 2 and
  // 5 this gives 2.
  index = FieldIndex;
  GetTotals(rec);
  return true;
}

// The rows stay and only their figures become 0, which is why DrawerHasTotals looks at the figures
// and not just for rows.
int CTillData::ZeroTotals(int totType, int till) {
  return Exec(brenlo::text::Format("UPDATE TillTotals SET TotQty=0, TotValue=0 WHERE TotType=%d AND TillNo=%d", totType, till)
                  .c_str());
}

int CTillData::ZeroTotals(int totType) {
  return Exec(brenlo::text::Format("UPDATE TillTotals SET TotQty=0, TotValue=0 WHERE TotType=%d", totType).c_str());
}

bool CTillData::DrawerHasTotals(int till, int totType, int drawer) {
  // m_Till chooses the database and the parameter till only filters the rows: with m_Till 0 and
  // till 3, this till's own database is asked for rows of till 3.
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return false;
  try {
    const brenlo::sql::Variant v = conn->Connection().QueryValue(
        "SELECT COUNT(*) FROM TillTotals WHERE TillNo=? AND TotType=? AND Drawer=? AND (TotQty<>0 OR TotValue<>0)",
        {brenlo::sql::Variant::FromI4(till), brenlo::sql::Variant::FromI4(totType), brenlo::sql::Variant::FromI4(drawer)});
    // A row with quantity 1 and value 0 counts as well. False also stands for no connection or a
    // database error, so it does not prove that the drawer is empty.
    return !v.IsEmpty() && !v.IsNull() && v.AsI4() > 0;
  } catch (const SqlError& e) {
    LogError(e, 116);
    return false;
  }
}

// Deletes the rows of all tills, row 0 included. The states held by the process-wide cache are not
// touched here; TillStateCacheClear forgets those.
int CTillData::DeleteStates() { return Exec("DELETE FROM [TillStates]"); }
