// Named totals of the till's operational database: the further totals (MoreTotals, per total type, till,
// day, field name and index), the server totals (SrvrSales, per total type, till, server, field name and
// index, with the sales-tracking rows "TRK%015llu") and the server-per-drawer totals (SrvrSalesPlus).
//
// Results as in SalesTotals.h: additions 0 done or the base's negative code, database errors thrown
// after logging; clears 0 ran / 1 failed; walks 0, 555 none, 556 end, 559 unreadable tracking field.
// Field names are owned by the caller and reach SQL through the escaping routine. A query that sums over
// all tills is used for reads only: additions always go to the row of the named till.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sql/Variant.h"
#include "till/opdb/TotTable.h"

class CMoreTotals : public CKWTotTable {
 public:
  CMoreTotals();
  int GetFields() override { return 1; }
  int PutFields() override;
  int BuildKey() override;   // the till's row; the sum of all tills while a read runs
  const std::string* BindKey(KeyValues& key) override;
  void SetDefaultTill() override { m_Till = 0; }

  int TotAdd(int till, int totType, int day, const char* fieldName, int index, int32_t cents, double quantity);
  int TotAdd(int till, int totType, int day, const char* fieldName, int index, double value, double quantity);
  // The sum over all tills, whatever till is given (a missing row reads as zeros).
  int TotGet(int till, int totType, int day, const char* fieldName, int index, totrec_def& rec);
  int TotGet(int totType, int day, const char* fieldName, int index, totrec_def& rec);
  // "UPDATE MoreTotals SET TotQty=0, TotValue=0 WHERE TotType=%d AND Day=%d" [" AND TillNo=%d"].
  int ZeroTotals(int totType, int day, int till);
  // The same for one field name of all tills.
  int ZeroField(int totType, int day, const char* fieldName);

  int32_t TillNo = 0;

 private:
  bool m_SumRead = false;
};

class CSrvrSales : public CKWTotTable {
 public:
  CSrvrSales();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;   // the till's row; for till 0 in a read the sum of all tills
  const std::string* BindKey(KeyValues& key) override;
  void SetDefaultTill() override { m_Till = 0; }

  // A null field name only sets till, type and server for TotAddField and returns 0.
  int TotAdd(int till, int totType, int server, const char* fieldName, int index, int32_t cents, double quantity);
  int TotAdd(int till, int totType, int server, const char* fieldName, int index, double value, double quantity);
  int TotAddField(const char* fieldName, int index, int32_t cents, double quantity);
  int TotAddField(const char* fieldName, int index, double value, double quantity);
  // The till's row, or the sum over all tills for till 0; a missing row reads as zeros.
  int TotGet(int till, int totType, int server, const char* fieldName, int index, totrec_def& rec);
  int TotGetField(const char* fieldName, int index, totrec_def& rec);   // the rest as last set

  // Deletes the sales-tracking rows (every total type) of the till (all for 0), then zeroes the type's
  // rows of that till (all for 0). 0 when the zeroing ran, 1 when it failed.
  int ZeroTotals(int totType, int till);
  // Deletes a server's tracking rows and zeroes its type 1 rows. 0 ran, 1 failed.
  int ZeroServer(int server);

  // Opens the rows of the key with a non-zero total (till 0: all tills) and reads the first; true when
  // there is one (continue with MoveNext).
  bool FirstNonZero(int till, int totType, int server);
  bool FirstNonZeroField(int till, int totType, int server, const char* fieldName);
  // Rows of one field with FieldIndex above the given index, in index order (till 0: summed over all
  // tills). index receives the row's FieldIndex. 0, 555 none; FetchNext 0, 556 at the end.
  int FetchFirst(int till, int totType, int server, const char* fieldName, int32_t& index, totrec_def& rec);
  int FetchNext(int32_t& index, totrec_def& rec);
  // The sales-tracking rows ("TRK" names) with the PLU read from the name. 0, 555 none, 556 at the end,
  // 559 when a name does not hold a PLU.
  int FirstTracking(int till, int totType, int server, int32_t& index, totrec_def& rec, uint64_t& plu);
  int NextTracking(int32_t& index, totrec_def& rec, uint64_t& plu);

  int32_t TillNo = 0;
  int32_t SrvrNo = 0;
  std::string RowFieldName;   // FieldName of the row last read

 private:
  int ReadTracking(int32_t& index, totrec_def& rec, uint64_t& plu);
  bool m_SumRead = false;
};

// A server's sales total ("sales" index 0) of a total type on a till (0: all tills) from SrvrSales; a
// server with no sales there (one who only wrote stock off) gets his wastage total of day 0 from
// WastageSales. 0 read from SrvrSales, 1 from WastageSales, 2 when neither holds any (out is zeros).
int SrvrSalesGet(int server, int till, int totalType, totrec_def& out);

// The field name of a product's sales-tracking row: "TRK" and the PLU in 15 digits.
std::string SalesTrackingField(uint64_t plu);

class CServerSalesPlus : public CKWTotTable {
 public:
  CServerSalesPlus();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  const std::string* BindKey(KeyValues& key) override;
  void SetDefaultTill() override { m_Till = 0; }

  // A null field name only sets the key for TotAddField and returns 0.
  int TotAdd(int till, int totType, int drawer, int server, const char* fieldName, int index, int32_t cents,
             double quantity);
  int TotAdd(int till, int totType, int drawer, int server, const char* fieldName, int index, double value,
             double quantity);
  int TotAddField(const char* fieldName, int index, int32_t cents, double quantity);
  int TotAddField(const char* fieldName, int index, double value, double quantity);
  int TotGet(int till, int totType, int drawer, int server, const char* fieldName, int index, totrec_def& rec);
  // Replaces the totals of the full key (value in currency units).
  int TotSet(int till, int totType, int drawer, int server, const char* fieldName, int index, double value,
             double quantity);
  // "DELETE FROM [SrvrSalesPlus] WHERE [TotType]=%d". 0 ran, 1 failed.
  int DeleteType(int totType);

  int32_t TillNo = 0;
  int32_t Drawer = 0;
  int32_t SrvrNo = 0;

 private:
  void SetKey(int till, int totType, int drawer, int server, const char* fieldName, int index);
};
