// Sales totals of the till's operational database by product (ProdSales), department (DeptSales) and
// group (GrpSales): value and quantity per total type, till, day and key. `Day` is 0 for a till's own
// session, day and period totals; on the master total type 1 is also kept per trading day of week (1
// Monday to 7 Sunday). `TillNo` 0 in a clear or a walk query means all tills.
//
// Every operation runs on the calling thread's connection to the object's till (SetTill, default this
// till). Additions: 0 done (also when value and quantity are both 0: nothing is written), or the base's
// negative code (-1 no connection, -2 no key, -3 keyed query not opened); database errors inside an
// addition are logged and thrown to the caller, so that a fold's database transaction rolls back.
// Clears: 0 when the statement ran, 1 when it failed (callers OR them into a result mask).
// Walks: First 0 with the first row, 555 when there is none; Next 0 with the next row, 556 at the end
// (the recordset is then closed).
#pragma once
#include <cstdint>

#include "till/opdb/TotTable.h"

// One row of a department walk.
struct depttot_def {
  int32_t DptNo = 0;
  int16_t TillNo = 0;
  totrec_def tot;
};

// One row of a group walk.
struct grptot_def {
  int32_t GrpNo = 0;
  int16_t TillNo = 0;
  totrec_def tot;
};

// One row of a product walk.
struct prodtot_def {
  uint64_t Plu = 0;
  int32_t Day = 0;
  int32_t PriceBand = 0;   // 1-based
  int16_t TillNo = 0;
  totrec_def tot;
};

constexpr int kWalkNone = 555;
constexpr int kWalkEnd = 556;
constexpr int kWalkBadField = 559;

// Department and group totals: one numeric key column beside type, till and day.
class CDaySales : public CKWTotTable {
 public:
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  int TotAdd(int till, int totType, int day, int key, int32_t cents, double quantity);
  // The row of the full key; a missing row reads as zeros. Results as the base's TotGet.
  int TotGet(int till, int totType, int day, int key, totrec_def& rec);
  // "DELETE FROM <table> WHERE TotType=%d AND Day=%d" [" AND TillNo=%d" when till is not 0].
  int DeleteDay(int totType, int day, int till);

  int32_t TillNo = 0;
  int32_t KeyNo = 0;
  totrec_def Tot;

 protected:
  CDaySales(const char* table, const char* keyColumn);
  const std::string* BindKey(KeyValues& key) override;
  // Walk of the caller's query (it must select the table's columns); see the header for the codes.
  int WalkFirst(const char* sql);
  int WalkNext();

 private:
  const char* m_KeyColumn;
  std::string m_KeyShape;   // BindKey's condition, with the key column's name
};

class CDeptSales : public CDaySales {
 public:
  CDeptSales() : CDaySales("DeptSales", "DptNo") {}
  int First(const char* sql, depttot_def& rec);
  int Next(depttot_def& rec);

 private:
  int Fill(int result, depttot_def& rec) const;
};

class CGrpSales : public CDaySales {
 public:
  CGrpSales() : CDaySales("GrpSales", "GrpNo") {}
  int First(const char* sql, grptot_def& rec);
  int Next(grptot_def& rec);

 private:
  int Fill(int result, grptot_def& rec) const;
};

class CProdSales : public CKWTotTable {
 public:
  CProdSales();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }
  const std::string* BindKey(KeyValues& key) override;

  // priceBand is 1-based (the line's price band index + 1).
  int TotAdd(int till, int totType, int day, uint64_t plu, int priceBand, int32_t cents, double quantity);
  int TotGet(int till, int totType, int day, uint64_t plu, int priceBand, totrec_def& rec);
  // Zeroes, does not delete: "UPDATE ProdSales SET TotQty=0, TotValue=0 WHERE TotType=%d AND Day=%d"
  // [" AND TillNo=%d"]. 0 ran, 1 failed.
  int ZeroTotals(int totType, int day, int till);
  int First(const char* sql, prodtot_def& rec);
  int Next(prodtot_def& rec);

  int32_t TillNo = 0;
  uint64_t Plu = 0;
  int32_t PriceBand = 0;
  totrec_def Tot;
};

// Totals of open transactions (OpenTransactions): value and quantity per when type, transaction number,
// entry type and entry id.
class COpenTransactions : public CKWTotTable {
 public:
  COpenTransactions();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  // Adds to the keyed row, creating it (value in minor units): 1 when done, 0 otherwise (the error is
  // logged). Value and quantity both 0 write nothing and count as done.
  int TotAdd(int whenType, int32_t trnNo, int entryType, int entryId, int32_t cents, double quantity);
  // The keyed row; a missing row reads as zeros. Results as the base's TotGet.
  int TotGet(int whenType, int32_t trnNo, int entryType, int entryId, totrec_def& rec);

  int32_t WhenType = 0;
  int32_t TrnNo = 0;
  int32_t EntryType = 0;
  int32_t EntryID = 0;
  totrec_def Tot;
};

// Wastage totals (WastageSales): value and quantity of products written off, per total type, day, till,
// product and server. Type 0 day 0 holds the owning till's running totals; on the master types 1 (day 0
// and the trading day of week), 2 and 3 hold the house totals.
class CWastageSales : public CKWTotTable {
 public:
  CWastageSales();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  void SetKey(int totType, int day, int till, uint64_t plu, int server);
  // Adds to the keyed row, creating it; nothing for value and quantity both 0. Results as the base's
  // TotAdd (0 done, negative codes; database errors thrown after logging).
  int TotAddKey(int totType, int day, int till, uint64_t plu, int server, int32_t cents, double quantity);
  int TotAdd(int totType, int day, int till, uint64_t plu, int server, int32_t cents, double quantity) {
    return TotAddKey(totType, day, till, plu, server, cents, quantity);
  }
  // Grouped reads: 1 with the first row read into the members (continue with MoveNext(1)), else 0.
  // Till 0 sums over all tills and reads TillNo 0.
  // Rows summed by product: of a department (dept not 0; the product range is then not applied), else
  // of the product range when either bound is not 0.
  int FetchByProduct(int totType, int day, int till, uint64_t pluFrom, uint64_t pluTo, int dept);
  int FetchGrouped(int totType, int day, int till, int server);   // one server's total
  int FetchDay(int totType, int day, int till);                   // the day's total
  // "DELETE FROM WastageSales WHERE [TotType]=%d AND [Day]=%d" [" AND TillNo=%d"]. 1 done, 0 failed
  // (the statement executor's result, unlike the sales tables' clears).
  int DeleteDay(int totType, int day, int till);
  // A server's type 1 rows of one day. 1 done, 0 failed.
  int DeleteServerDay(int day, int server);

  uint64_t Plu = 0;
  int32_t TillNo = 0;
  int32_t SrvNo = 0;
  totrec_def Tot;
};
