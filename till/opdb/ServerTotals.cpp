// Further totals, server totals with their sales-tracking rows, and server-per-drawer totals.
#include "till/opdb/ServerTotals.h"

#include <cinttypes>
#include <cstdio>

#include "platform/text/Text.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/TotTableClear.h"

using brenlo::sql::Variant;
using brenlo::text::Format;
using opdb::ClearResult;
using opdb::TillCondition;

namespace {

// Sets a flag for the length of one read.
class SumReadScope {
 public:
  // A read inside the scope builds its key with the flag set, so the scope must be opened before
  // the base's TotGet is called.
  SumReadScope(bool& flag, bool on) : flag_(flag) { flag_ = on; }
  // Runs on an exception too. A flag left set would make the next addition build a grouped query
  // and get no bound key. It clears the flag and does not restore an earlier value, so scopes on
  // one flag must not be nested.
  ~SumReadScope() { flag_ = false; }
  // A copy would clear the flag when it was destroyed, while the first scope was still in use.
  SumReadScope(const SumReadScope&) = delete;
  SumReadScope& operator=(const SumReadScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Looks for the server's sales first and for wastage second: 0 means out holds sales, 1 wastage, 2
// neither. A row whose amount and count are both 0 counts as absent, so zeroed sales still lead to
// the wastage read. Out is cleared first and therefore reads as zeros on 2.
int SrvrSalesGet(int server, int till, int totalType, totrec_def& out) {
  TotRecClear(out);
  CSrvrSales sales;
  totrec_def rec;
  if (sales.TotGet(till, totalType, server, "sales", 0, rec) == 0 && (rec.amountExact != 0 || rec.countExact != 0)) {
    out = rec;
    return 0;
  }
  CWastageSales wastage;
  // Day 0 is asked for, and till 0 sums over all tills, as the sales read above does.
  if (wastage.FetchGrouped(totalType, 0, till, server) && (wastage.Tot.amountExact != 0 || wastage.Tot.countExact != 0)) {
    out = wastage.Tot;
    return 1;
  }
  return 2;
}

// Product 4011 gives TRK000000000004011. The zeros make text order equal number order for up to 15
// digits, which the ORDER BY FieldName of the tracking walk depends on; longer numbers are not
// cut. ReadTracking turns the name back into the number.
std::string SalesTrackingField(uint64_t plu) { return Format("TRK%015llu", static_cast<unsigned long long>(plu)); }

// Further totals.

CMoreTotals::CMoreTotals() {
  m_TableName = "MoreTotals";
  SetDefaultTill();
}

int CMoreTotals::PutFields() {
  SetField("TotType", TotType);
  SetField("Day", Day);
  SetField("FieldIndex", FieldIndex);
  SetField("FieldName", FieldName ? FieldName : "");
  SetField("TillNo", TillNo);
  return 1;
}

// Without a field name there is no key and the result is 0. The name is joined on after Format has
// run, so a percent sign in it is never taken as a format code.
int CMoreTotals::BuildKey() {
  if (!FieldName) return 0;
  if (m_SumRead)
    m_KeyQuery = Format("SELECT TotType, [day], FieldName, FieldIndex,0 AS TillNo,  SUM(TotValue) AS TotValue, "
                        "SUM(TotQty) AS TotQty FROM MoreTotals WHERE TotType=%d AND [day]=%d AND FieldName=",
                        TotType, Day) +
                 SqlLiteral(FieldName) +
                 Format(" AND FieldIndex=%d GROUP BY TotType, [day], FieldName, FieldIndex ORDER BY TotType, [day], "
                        "FieldName, FieldIndex",
                        FieldIndex);
  else
    m_KeyQuery = Format("SELECT * FROM MoreTotals WHERE TotType=%d AND [day]=%d  AND TillNo=%d  AND FieldName=", TotType,
                        Day, TillNo) +
                 SqlLiteral(FieldName) + Format("  AND FieldIndex=%d", FieldIndex);
  return 1;
}

// The key BuildKey writes for the till's row, bound; none while a read sums over the tills.
const std::string* CMoreTotals::BindKey(KeyValues& key) {
  // The sum covers many rows and has no single key to bind, so nullptr leaves BuildKey's text as
  // the only form of the query. This test must match the one in BuildKey.
  if (!FieldName || m_SumRead) return nullptr;
  static const std::string shape = "TotType=? AND [day]=? AND TillNo=? AND FieldName=? AND FieldIndex=?";
  key.I4(TotType).I4(Day).I4(TillNo).Text(FieldName).I4(FieldIndex);
  return &shape;
}

// FieldName keeps only the pointer, so the text must stay valid while BuildKey, BindKey or
// PutFields may read it.
int CMoreTotals::TotAdd(int till, int totType, int day, const char* fieldName, int index, int32_t cents,
                        double quantity) {
  TillNo = till, TotType = totType, Day = day, FieldName = fieldName, FieldIndex = index;
  return CKWTotTable::TotAdd(cents, quantity);
}

int CMoreTotals::TotAdd(int till, int totType, int day, const char* fieldName, int index, double value,
                        double quantity) {
  TillNo = till, TotType = totType, Day = day, FieldName = fieldName, FieldIndex = index;
  return CKWTotTable::TotAdd(value, quantity);
}

int CMoreTotals::TotGet(int till, int totType, int day, const char* fieldName, int index, totrec_def& rec) {
  TillNo = till;
  return TotGet(totType, day, fieldName, index, rec);
}

// Raises the flag for this read only, so BuildKey gives the sum over the tills here and the single
// till's row in TotAdd.
int CMoreTotals::TotGet(int totType, int day, const char* fieldName, int index, totrec_def& rec) {
  TotType = totType, Day = day, FieldName = fieldName, FieldIndex = index;
  SumReadScope sum(m_SumRead, true);
  return CKWTotTable::TotGet(rec);
}

int CMoreTotals::ZeroTotals(int totType, int day, int till) {
  return ClearResult(CKWTotTable::ZeroTotals(totType, day, till));
}

// Zeroes the field at each index and for each till, since neither is in the condition. The rows
// stay.
int CMoreTotals::ZeroField(int totType, int day, const char* fieldName) {
  return ClearResult(Exec((Format("UPDATE MoreTotals SET TotQty=0, TotValue=0 WHERE TotType=%d AND Day=%d AND FieldName=",
                                  totType, day) +
                           SqlLiteral(fieldName))
                              .c_str()));
}

// Server totals.

CSrvrSales::CSrvrSales() {
  m_TableName = "SrvrSales";
  SetDefaultTill();
}

// The totals are not read here; the walks fetch them with GetTotals into the caller's record. The
// row's name goes to RowFieldName because FieldName is a pointer to the caller's key text and
// cannot hold it.
int CSrvrSales::GetFields() {
  GetField("FieldIndex", FieldIndex);
  GetField("SrvrNo", SrvrNo);
  GetField("TotType", TotType);
  GetField("TillNo", TillNo);
  GetField("FieldName", RowFieldName);
  return 1;
}

int CSrvrSales::PutFields() {
  SetField("SrvrNo", SrvrNo);
  SetField("TotType", TotType);
  SetField("FieldIndex", FieldIndex);
  SetField("FieldName", FieldName ? FieldName : "");
  SetField("TillNo", TillNo);
  return 1;
}

int CSrvrSales::BuildKey() {
  if (!FieldName) return 0;
  // Summing needs both the flag and till 0. A read for till 3 takes that till's row, and an
  // addition with till 0 addresses the row whose TillNo is 0, because the flag is then down.
  if (m_SumRead && TillNo == 0)
    m_KeyQuery = Format("SELECT TotType, SrvrNo, FieldName, FieldIndex,0 AS TillNo,  SUM(TotValue) AS TotValue, "
                        "SUM(TotQty) AS TotQty FROM SrvrSales WHERE TotType=%d AND SrvrNo=%d AND FieldName=",
                        TotType, SrvrNo) +
                 SqlLiteral(FieldName) +
                 Format(" AND FieldIndex=%d GROUP BY TotType, SrvrNo, FieldName, FieldIndex ORDER BY TotType, SrvrNo, "
                        "FieldName, FieldIndex",
                        FieldIndex);
  else
    m_KeyQuery = Format("SELECT * FROM SrvrSales WHERE TotType=%d AND SrvrNo=%d  AND TillNo=%d  AND FieldName=", TotType,
                        SrvrNo, TillNo) +
                 SqlLiteral(FieldName) + Format("  AND FieldIndex=%d", FieldIndex);
  return 1;
}

// The key BuildKey writes for the till's row, bound; none while a read sums over the tills.
const std::string* CSrvrSales::BindKey(KeyValues& key) {
  // Same condition as in BuildKey; if the two differ, a summed read would be bound to a single
  // row's key.
  if (!FieldName || (m_SumRead && TillNo == 0)) return nullptr;
  static const std::string shape = "TotType=? AND SrvrNo=? AND TillNo=? AND FieldName=? AND FieldIndex=?";
  key.I4(TotType).I4(SrvrNo).I4(TillNo).Text(FieldName).I4(FieldIndex);
  return &shape;
}

// Till, type and server are stored before the name is tested. A call with a null name thus writes
// nothing, returns 0 as for done, and leaves the key ready for TotAddField.
int CSrvrSales::TotAdd(int till, int totType, int server, const char* fieldName, int index, int32_t cents,
                       double quantity) {
  TillNo = till, TotType = totType, SrvrNo = server;
  if (!fieldName) return 0;
  return TotAddField(fieldName, index, cents, quantity);
}

// The type of the value picks the overload: an int32_t is passed on as cents, a double as a value.
// A whole number written without a decimal point therefore lands in the cents version.
int CSrvrSales::TotAdd(int till, int totType, int server, const char* fieldName, int index, double value,
                       double quantity) {
  TillNo = till, TotType = totType, SrvrNo = server;
  if (!fieldName) return 0;
  return TotAddField(fieldName, index, value, quantity);
}

// Till, type and server come from the last call that set them. A walk replaces them with the row's
// values, and a walk over all tills leaves TillNo 0, so set them again before adding.
int CSrvrSales::TotAddField(const char* fieldName, int index, int32_t cents, double quantity) {
  FieldName = fieldName, FieldIndex = index;
  return CKWTotTable::TotAdd(cents, quantity);
}

int CSrvrSales::TotAddField(const char* fieldName, int index, double value, double quantity) {
  FieldName = fieldName, FieldIndex = index;
  return CKWTotTable::TotAdd(value, quantity);
}

int CSrvrSales::TotGet(int till, int totType, int server, const char* fieldName, int index, totrec_def& rec) {
  TillNo = till, TotType = totType, SrvrNo = server;
  return TotGetField(fieldName, index, rec);
}

// Uses the till, type and server already in the members; with TillNo 0 it sums over the tills.
int CSrvrSales::TotGetField(const char* fieldName, int index, totrec_def& rec) {
  FieldName = fieldName, FieldIndex = index;
  SumReadScope sum(m_SumRead, true);
  return CKWTotTable::TotGet(rec);
}

int CSrvrSales::ZeroTotals(int totType, int till) {
  // The percent sign stands single because this text does not go through Format. ZeroServer has to
  // double it, since its text does.
  Exec(("DELETE FROM SrvrSales WHERE [FieldName] LIKE 'TRK%'" + TillCondition(till)).c_str());
  return ClearResult(Exec((Format("UPDATE SrvrSales SET TotQty=0, TotValue=0 WHERE TotType=%d", totType) +
                           TillCondition(till))
                              .c_str()));
}

int CSrvrSales::ZeroServer(int server) {
  Exec(Format("DELETE FROM SrvrSales WHERE [SrvrNo]=%d AND [FieldName] LIKE 'TRK%%'", server).c_str());
  return ClearResult(
      Exec(Format("UPDATE SrvrSales SET TotQty=0, TotValue=0 WHERE [SrvrNo]=%d AND TotType=%d", server, 1).c_str()));
}

// Tests single rows, not their sum: with till 0, one till at 5 and another at -5 still give true,
// though together they come to 0. On true the members hold the first such row.
bool CSrvrSales::FirstNonZero(int till, int totType, int server) {
  std::string sql = Format("SELECT * FROM SrvrSales WHERE TotType=%d AND SrvrNo=%d", totType, server);
  if (till != 0) sql += Format(" AND TillNo=%d", till);
  sql += " AND (TotQty<>0 OR TotValue<>0)";
  return MoveFirst(sql.c_str()) != 0;
}

bool CSrvrSales::FirstNonZeroField(int till, int totType, int server, const char* fieldName) {
  std::string sql = Format("SELECT * FROM SrvrSales WHERE TotType=%d AND SrvrNo=%d", totType, server);
  if (till != 0) sql += Format(" AND TillNo=%d", till);
  sql += " AND (TotQty<>0 OR TotValue<>0) AND [FieldName]=" + SqlLiteral(fieldName);
  return MoveFirst(sql.c_str()) != 0;
}

namespace {

// The rows of one server whose field name matches the condition, in key order; for till 0 the sums over
// all tills.
std::string ServerRowsQuery(int till, int totType, int server, const std::string& fieldCondition) {
  // The condition is joined on outside Format, so LIKE 'TRK%' can be passed with a single percent
  // sign. Both forms return the same columns the walks read, with TillNo as 0 in the summed one.
  if (till != 0)
    return Format("SELECT * FROM SrvrSales WHERE TotType=%d AND TillNo=%d AND SrvrNo=%d AND ", totType, till, server) +
           fieldCondition + " ORDER BY TotType, TillNo, SrvrNo, FieldName, FieldIndex";
  return Format("SELECT TotType, SrvrNo, FieldName, FieldIndex, 0 AS TillNo, SUM(TotValue) AS TotValue, SUM(TotQty) AS "
                "TotQty FROM SrvrSales WHERE TotType=%d AND SrvrNo=%d AND ",
                totType, server) +
         fieldCondition +
         " GROUP BY TotType, SrvrNo, FieldName, FieldIndex ORDER BY TotType, SrvrNo, FieldName, FieldIndex";
}

}  // namespace

// Index is a lower bound that is itself left out, and it is replaced by the index found: with rows
// 1, 3 and 5, passing 2 gives 3. To include index 0, pass -1. On 555 index is unchanged and rec is
// zeros.
int CSrvrSales::FetchFirst(int till, int totType, int server, const char* fieldName, int32_t& index, totrec_def& rec) {
  TotRecClear(rec);
  const std::string condition = "FieldName=" + SqlLiteral(fieldName) + Format(" AND FieldIndex>%d", index);
  if (!MoveFirst(ServerRowsQuery(till, totType, server, condition).c_str())) return kWalkNone;
  index = FieldIndex;
  GetTotals(rec);
  return 0;
}

int CSrvrSales::FetchNext(int32_t& index, totrec_def& rec) { return NextTot(index, rec) ? 0 : kWalkEnd; }

int CSrvrSales::ReadTracking(int32_t& index, totrec_def& rec, uint64_t& plu) {
  index = FieldIndex;
  GetTotals(rec);
  unsigned long long value = 0;
  // The LIKE only guarantees the prefix, so a name such as TRKX gets this far and gives 559. Index
  // and rec are already filled by then, plu is not, and the recordset stays on the row, so
  // NextTracking can go on past it.
  if (std::sscanf(RowFieldName.c_str(), "TRK%llu", &value) != 1) return kWalkBadField;
  plu = value;
  return 0;
}

int CSrvrSales::FirstTracking(int till, int totType, int server, int32_t& index, totrec_def& rec, uint64_t& plu) {
  TotRecClear(rec);
  if (!MoveFirst(ServerRowsQuery(till, totType, server, "FieldName LIKE 'TRK%'").c_str())) return kWalkNone;
  return ReadTracking(index, rec, plu);
}

// At the end 556 comes back with index, rec and plu unchanged, so they still show the last row.
int CSrvrSales::NextTracking(int32_t& index, totrec_def& rec, uint64_t& plu) {
  if (!MoveNext(1)) return kWalkEnd;
  return ReadTracking(index, rec, plu);
}

// Server-per-drawer totals.

CServerSalesPlus::CServerSalesPlus() {
  m_TableName = "SrvrSalesPlus";
  SetDefaultTill();
}

int CServerSalesPlus::GetFields() {
  GetField("FieldIndex", FieldIndex);
  GetField("SrvrNo", SrvrNo);
  GetField("TotType", TotType);
  GetField("TillNo", TillNo);
  GetField("Drawer", Drawer);
  return 1;
}

int CServerSalesPlus::PutFields() {
  SetField("SrvrNo", SrvrNo);
  SetField("TotType", TotType);
  SetField("FieldIndex", FieldIndex);
  SetField("FieldName", FieldName ? FieldName : "");
  SetField("TillNo", TillNo);
  SetField("Drawer", Drawer);
  return 1;
}

// There is no summing form here: TillNo is part of each key, so till 0 means the row stored with 0
// and not all tills.
int CServerSalesPlus::BuildKey() {
  if (!FieldName) return 0;
  m_KeyQuery = Format("SELECT * FROM %s WHERE TotType=%d AND SrvrNo=%d  AND TillNo=%d  AND Drawer=%d  AND FieldName=",
                      m_TableName.c_str(), TotType, SrvrNo, TillNo, Drawer) +
               SqlLiteral(FieldName) + Format("  AND FieldIndex=%d", FieldIndex);
  return 1;
}

// The key BuildKey writes, bound.
const std::string* CServerSalesPlus::BindKey(KeyValues& key) {
  if (!FieldName) return nullptr;
  static const std::string shape = "TotType=? AND SrvrNo=? AND TillNo=? AND Drawer=? AND FieldName=? AND FieldIndex=?";
  // Drawer comes between till and field name, as in the shape; values are matched by position
  // only.
  key.I4(TotType).I4(SrvrNo).I4(TillNo).I4(Drawer).Text(FieldName).I4(FieldIndex);
  return &shape;
}

// The order is till, type, drawer, server. All four are int, so mixing up drawer and server would
// not be caught by the compiler.
void CServerSalesPlus::SetKey(int till, int totType, int drawer, int server, const char* fieldName, int index) {
  TillNo = till, TotType = totType, Drawer = drawer, SrvrNo = server, FieldName = fieldName, FieldIndex = index;
}

// The key is stored even when the name is null; the call then writes nothing and returns 0.
// TotAddField can follow with just a name and an index, for the same till, type, drawer and
// server.
int CServerSalesPlus::TotAdd(int till, int totType, int drawer, int server, const char* fieldName, int index,
                             int32_t cents, double quantity) {
  SetKey(till, totType, drawer, server, fieldName, index);
  if (!fieldName) return 0;
  return CKWTotTable::TotAdd(cents, quantity);
}

int CServerSalesPlus::TotAdd(int till, int totType, int drawer, int server, const char* fieldName, int index,
                             double value, double quantity) {
  SetKey(till, totType, drawer, server, fieldName, index);
  if (!fieldName) return 0;
  return CKWTotTable::TotAdd(value, quantity);
}

int CServerSalesPlus::TotAddField(const char* fieldName, int index, int32_t cents, double quantity) {
  FieldName = fieldName, FieldIndex = index;
  return CKWTotTable::TotAdd(cents, quantity);
}

int CServerSalesPlus::TotAddField(const char* fieldName, int index, double value, double quantity) {
  FieldName = fieldName, FieldIndex = index;
  return CKWTotTable::TotAdd(value, quantity);
}

// A null name is not turned away here as in TotAdd; BuildKey then returns 0 and BindKey nullptr,
// so the base gets no key.
int CServerSalesPlus::TotGet(int till, int totType, int drawer, int server, const char* fieldName, int index,
                             totrec_def& rec) {
  SetKey(till, totType, drawer, server, fieldName, index);
  return CKWTotTable::TotGet(rec);
}

int CServerSalesPlus::TotSet(int till, int totType, int drawer, int server, const char* fieldName, int index,
                             double value, double quantity) {
  SetKey(till, totType, drawer, server, fieldName, index);
  return CKWTotTable::TotSet(value, quantity);
}

// Removes the type's rows for all tills, drawers and servers: 0 when the statement ran, 1 when it
// failed.
int CServerSalesPlus::DeleteType(int totType) {
  return ClearResult(Exec(Format("DELETE FROM [%s] WHERE [TotType]=%d", m_TableName.c_str(), totType).c_str()));
}
