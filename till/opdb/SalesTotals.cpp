// Product, department, group and wastage totals.
#include "till/opdb/SalesTotals.h"

#include "platform/sql/SqlError.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"
#include "till/opdb/TotTableClear.h"

using brenlo::sql::Variant;
using brenlo::text::Format;
using opdb::TillCondition;

// Departments and groups.

CDaySales::CDaySales(const char* table, const char* keyColumn)
    : m_KeyColumn(keyColumn), m_KeyShape(std::string("TotType=? AND TillNo=? AND Day=? AND ") + keyColumn + "=?") {
  // The key column is kept as a bare pointer for the object's whole life, so a derived class must
  // pass text that outlives it, as CDeptSales and CGrpSales do with literals.
  m_TableName = table;
  // A virtual call in a constructor runs the version of the class being constructed, so this is
  // CDaySales's own override, which sets m_Till to 0.
  SetDefaultTill();
}

// TotType and Day are not read back. After a walk they still hold whatever was set before it,
// while KeyNo and TillNo hold the row's values. A summing walk query must name its columns like
// the table's.
int CDaySales::GetFields() {
  GetField(m_KeyColumn, KeyNo);
  GetField("TillNo", TillNo);
  GetTotals(Tot);
  return 1;
}

int CDaySales::PutFields() {
  SetField("TotType", TotType);
  SetField("Day", Day);
  SetField(m_KeyColumn, KeyNo);
  SetField("TillNo", TillNo);
  return 1;
}

// For CDeptSales with type 1, till 3, day 0 and key 12 this gives SELECT * FROM DeptSales WHERE
// TotType=1 AND TillNo=3 AND Day=0 AND DptNo=12.
int CDaySales::BuildKey() {
  m_KeyQuery = Format("SELECT * FROM %s WHERE TotType=%d AND TillNo=%d AND Day=%d AND %s=%d", m_TableName.c_str(),
                      TotType, TillNo, Day, m_KeyColumn, KeyNo);
  return 1;
}

// The key BuildKey writes, bound.
const std::string* CDaySales::BindKey(KeyValues& key) {
  // The values fill the question marks of m_KeyShape by position, so this order and the text built
  // in the constructor must change together. All four go in as I4, so a swapped pair would simply
  // address another row.
  key.I4(TotType).I4(TillNo).I4(Day).I4(KeyNo);
  return &m_KeyShape;
}

// The whole key is set on each call, because BuildKey, BindKey and PutFields take it from these
// members and an earlier call or walk has left its own values there.
int CDaySales::TotAdd(int till, int totType, int day, int key, int32_t cents, double quantity) {
  TillNo = till, TotType = totType, Day = day, KeyNo = key;
  return CKWTotTable::TotAdd(cents, quantity);
}

int CDaySales::TotGet(int till, int totType, int day, int key, totrec_def& rec) {
  TillNo = till, TotType = totType, Day = day, KeyNo = key;
  return CKWTotTable::TotGet(rec);
}

// With till 0 the rows of all tills go. ClearResult turns the executor's 1 for done into 0, so
// results can be ORed into a mask where any set bit means a failed clear.
int CDaySales::DeleteDay(int totType, int day, int till) {
  return opdb::ClearResult(Exec((Format("DELETE FROM %s WHERE TotType=%d AND Day=%d", m_TableName.c_str(), totType, day) +
                                 TillCondition(till))
                                    .c_str()));
}

// The two walk steps report different codes, so a caller can tell an empty walk (555) from one
// that ran out of rows (556).
int CDaySales::WalkFirst(const char* sql) { return MoveFirst(sql) ? 0 : kWalkNone; }

int CDaySales::WalkNext() { return MoveNext(1) ? 0 : kWalkEnd; }

int CDeptSales::First(const char* sql, depttot_def& rec) { return Fill(WalkFirst(sql), rec); }
int CDeptSales::Next(depttot_def& rec) { return Fill(WalkNext(), rec); }
// Copies the row that GetFields left in the members. On 555 or 556 rec is not touched, so after
// the last row it still holds that row. The commas keep all the assignments under the one if;
// split into statements they would need braces.
int CDeptSales::Fill(int result, depttot_def& rec) const {
  if (result == 0) rec.DptNo = KeyNo, rec.TillNo = static_cast<int16_t>(TillNo), rec.tot = Tot;
  return result;
}

int CGrpSales::First(const char* sql, grptot_def& rec) { return Fill(WalkFirst(sql), rec); }
int CGrpSales::Next(grptot_def& rec) { return Fill(WalkNext(), rec); }
// Same rule as the department walk: the result passes through, and rec changes only when it is 0.
int CGrpSales::Fill(int result, grptot_def& rec) const {
  if (result == 0) rec.GrpNo = KeyNo, rec.TillNo = static_cast<int16_t>(TillNo), rec.tot = Tot;
  return result;
}

// Products.

CProdSales::CProdSales() {
  // BuildKey spells out the table name itself, so the two must stay the same.
  m_TableName = "ProdSales";
  SetDefaultTill();
}

// Unlike the department and group tables, Day is read from the row, so a product walk can span
// several days and still tell them apart. TotType is not read.
int CProdSales::GetFields() {
  GetField("Plu", Plu);
  GetField("PriceBand", PriceBand);
  GetField("Day", Day);
  GetField("TillNo", TillNo);
  GetTotals(Tot);
  return 1;
}

int CProdSales::PutFields() {
  SetField("Plu", Plu);
  SetField("PriceBand", PriceBand);
  SetField("TotType", TotType);
  SetField("Day", Day);
  SetField("TillNo", TillNo);
  return 1;
}

int CProdSales::BuildKey() {
  // The cast makes the argument match %llu on platforms where uint64_t is unsigned long.
  m_KeyQuery = Format("SELECT * FROM ProdSales WHERE TotType=%d AND TillNo=%d AND Day=%d AND Plu=%llu AND PriceBand=%d",
                      TotType, TillNo, Day, static_cast<unsigned long long>(Plu), PriceBand);
  return 1;
}

// The key BuildKey writes, bound.
const std::string* CProdSales::BindKey(KeyValues& key) {
  static const std::string shape = "TotType=? AND TillNo=? AND Day=? AND Plu=? AND PriceBand=?";
  // Plu goes in as an unsigned 64-bit value, the other parts as I4, in the order of the question
  // marks in the shape.
  key.I4(TotType).I4(TillNo).I4(Day).UI8(Plu).I4(PriceBand);
  return &shape;
}

int CProdSales::TotAdd(int till, int totType, int day, uint64_t plu, int priceBand, int32_t cents, double quantity) {
  TillNo = till, TotType = totType, Day = day, Plu = plu, PriceBand = priceBand;
  return CKWTotTable::TotAdd(cents, quantity);
}

int CProdSales::TotGet(int till, int totType, int day, uint64_t plu, int priceBand, totrec_def& rec) {
  TillNo = till, TotType = totType, Day = day, Plu = plu, PriceBand = priceBand;
  return CKWTotTable::TotGet(rec);
}

int CProdSales::ZeroTotals(int totType, int day, int till) {
  return opdb::ClearResult(CKWTotTable::ZeroTotals(totType, day, till));
}

// Both codes for no row return before rec is written, so the caller's record keeps its former
// contents.
int CProdSales::First(const char* sql, prodtot_def& rec) {
  if (!MoveFirst(sql)) return kWalkNone;
  rec.Plu = Plu, rec.Day = Day, rec.PriceBand = PriceBand, rec.TillNo = static_cast<int16_t>(TillNo), rec.tot = Tot;
  return 0;
}

int CProdSales::Next(prodtot_def& rec) {
  if (!MoveNext(1)) return kWalkEnd;
  rec.Plu = Plu, rec.Day = Day, rec.PriceBand = PriceBand, rec.TillNo = static_cast<int16_t>(TillNo), rec.tot = Tot;
  return 0;
}

// Wastage.

COpenTransactions::COpenTransactions() {
  m_TableName = "OpenTransactions";
  SetDefaultTill();
}

int COpenTransactions::GetFields() {
  GetField("WhenType", WhenType);
  GetField("TrnNo", TrnNo);
  GetField("EntryType", EntryType);
  GetField("EntryID", EntryID);
  GetTotals(Tot);
  return 1;
}

int COpenTransactions::PutFields() {
  SetField("WhenType", WhenType);
  SetField("TrnNo", TrnNo);
  SetField("EntryType", EntryType);
  SetField("EntryID", EntryID);
  return 1;
}

// No till is part of this key, so a row belongs to the transaction and entry alone within the
// database in use.
int COpenTransactions::BuildKey() {
  m_KeyQuery = Format("SELECT * FROM OpenTransactions WHERE WhenType=%d AND Trnno=%d  AND EntryType=%d  AND EntryID=%d",
                      WhenType, TrnNo, EntryType, EntryID);
  return 1;
}

// Turns the base's codes round: its 0 becomes 1, and a negative code such as -3 becomes 0.
// Database errors also end as 0 instead of reaching the caller, so code that must roll back has to
// test this result and cannot rely on an exception, as it can with the other tables.
int COpenTransactions::TotAdd(int whenType, int32_t trnNo, int entryType, int entryId, int32_t cents, double quantity) {
  WhenType = whenType, TrnNo = trnNo, EntryType = entryType, EntryID = entryId;
  try {
    return CKWTotTable::TotAdd(cents, quantity) == 0 ? 1 : 0;
  } catch (const brenlo::sql::SqlError&) {
    return 0;   // logged by the base
  }
}

int COpenTransactions::TotGet(int whenType, int32_t trnNo, int entryType, int entryId, totrec_def& rec) {
  WhenType = whenType, TrnNo = trnNo, EntryType = entryType, EntryID = entryId;
  return CKWTotTable::TotGet(rec);
}

CWastageSales::CWastageSales() {
  m_TableName = "WastageSales";
  SetDefaultTill();
}

// All five key columns are read, which is why the grouped queries below supply the ones they sum
// over as constants, such as 0 AS Plu or 0 AS SrvNo.
int CWastageSales::GetFields() {
  GetField("Plu", Plu);
  GetField("TotType", TotType);
  GetField("Day", Day);
  GetField("TillNo", TillNo);
  GetField("SrvNo", SrvNo);
  GetTotals(Tot);
  return 1;
}

int CWastageSales::PutFields() {
  SetField("Plu", Plu);
  SetField("TotType", TotType);
  SetField("Day", Day);
  SetField("TillNo", TillNo);
  SetField("SrvNo", SrvNo);
  return 1;
}

int CWastageSales::BuildKey() {
  m_KeyQuery = Format("SELECT * FROM %s WHERE TotType=%d AND TillNo=%d AND Day=%d AND Plu=%llu AND SrvNo=%d",
                      m_TableName.c_str(), TotType, TillNo, Day, static_cast<unsigned long long>(Plu), SrvNo);
  return 1;
}

// The order here is type, day, till, whereas the sales tables take till, type, day. All three are
// plain int, so a call with the wrong order still compiles.
void CWastageSales::SetKey(int totType, int day, int till, uint64_t plu, int server) {
  TotType = totType, Day = day, TillNo = till, Plu = plu, SrvNo = server;
}

int CWastageSales::TotAddKey(int totType, int day, int till, uint64_t plu, int server, int32_t cents, double quantity) {
  SetKey(totType, day, till, plu, server);
  return CKWTotTable::TotAdd(cents, quantity);
}

int CWastageSales::FetchByProduct(int totType, int day, int till, uint64_t pluFrom, uint64_t pluTo, int dept) {
  std::string sql;
  // The inner joins keep only wastage of products that exist in Products with this department and
  // whose department exists in Depts. This query has no ORDER BY, so its row order is not fixed,
  // unlike the two below.
  if (dept != 0) {
    // The column and the GROUP BY further down follow the same test on till: SQL Server rejects a
    // plain TillNo in the select list that is not grouped, while the constant 0 needs no grouping.
    const char* tillColumn = till != 0 ? "TillNo" : "0 AS TillNo";
    sql = Format("SELECT TotType, WastageSales.Plu, [Day], %s, 0 AS SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS "
                 "TotValue FROM WastageSales JOIN ( BRENLODB81.dbo.Products JOIN BRENLODB81.dbo.Depts ON "
                 "BRENLODB81.dbo.Products.dept=BRENLODB81.dbo.Depts.dptno AND BRENLODB81.dbo.Depts.dptno=%d ) ON "
                 "WastageSales.Plu=BRENLODB81.dbo.Products.Plu  WHERE TotType=%d AND [Day]=%d",
                 tillColumn, dept, totType, day);
    sql += till != 0 ? Format(" AND TillNo=%d GROUP BY TotType, TillNo, [Day], WastageSales.Plu ", till)
                     : std::string(" GROUP BY TotType, [Day], WastageSales.Plu ");
  } else {
    // Both bounds go in as soon as one is not 0: 0 and 500 read the products up to 500, 42 and 42
    // read product 42. A lower bound therefore needs its upper bound as well.
    const std::string range =
        (pluFrom != 0 || pluTo != 0) ? Format(" AND Plu >= %llu AND Plu <= %llu ", static_cast<unsigned long long>(pluFrom),
                                              static_cast<unsigned long long>(pluTo))
                                     : std::string();
    if (till != 0)
      sql = Format("SELECT TotType, Plu, [Day], TillNo, 0 AS SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS TotValue "
                   "FROM WastageSales  WHERE TotType=%d AND Day=%d AND TillNo=%d %s GROUP BY TotType, TillNo, [Day], "
                   "Plu ORDER BY TotType, TillNo, [Day], Plu",
                   totType, day, till, range.c_str());
    else
      sql = Format("SELECT TotType, Plu, [Day], 0 AS TillNo, 0 AS SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS "
                   "TotValue FROM WastageSales  WHERE TotType=%d AND Day=%d %s GROUP BY TotType, [Day], Plu ORDER BY "
                   "TotType, [Day], Plu",
                   totType, day, range.c_str());
  }
  return MoveFirst(sql.c_str());
}

// The WHERE fixes each grouped column, so at most one row comes back. The GROUP BY matters even
// so: without it a sum over no rows would still return one row of NULLs, and the result would be 1
// instead of 0.
int CWastageSales::FetchGrouped(int totType, int day, int till, int server) {
  const std::string sql =
      till != 0 ? Format("SELECT TotType, 0 AS Plu, Day, TillNo, SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS TotValue "
                         "FROM WastageSales  WHERE TotType=%d AND Day=%d AND TillNo=%d AND SrvNo=%d GROUP BY TotType, "
                         "TillNo, Day, SrvNo",
                         totType, day, till, server)
                : Format("SELECT TotType, 0 AS Plu, Day, 0 AS TillNo, SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS "
                         "TotValue FROM WastageSales  WHERE TotType=%d AND Day=%d AND SrvNo=%d GROUP BY TotType, Day, SrvNo",
                         totType, day, server);
  return MoveFirst(sql.c_str());
}

int CWastageSales::FetchDay(int totType, int day, int till) {
  const std::string sql =
      till != 0 ? Format("SELECT TotType, 0 AS Plu, Day, TillNo, 0 AS SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS "
                         "TotValue FROM WastageSales  WHERE TotType=%d AND Day=%d AND TillNo=%d GROUP BY TotType, TillNo, Day",
                         totType, day, till)
                : Format("SELECT TotType, 0 AS Plu, Day, 0 AS TillNo, 0 AS SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) "
                         "AS TotValue FROM WastageSales  WHERE TotType=%d AND Day=%d GROUP BY TotType, Day",
                         totType, day);
  return MoveFirst(sql.c_str());
}

int CWastageSales::DeleteDay(int totType, int day, int till) {
  return Exec((Format("DELETE FROM WastageSales WHERE [TotType]=%d AND [Day]=%d", totType, day) + TillCondition(till)).c_str());
}

// There is no till condition, so the server's rows of that day go for all tills.
int CWastageSales::DeleteServerDay(int day, int server) {
  return Exec(Format("DELETE FROM WastageSales WHERE [SrvNo]=%d AND [TotType]=%d AND [Day]=%d", server, 1, day).c_str());
}
