// Net sales of each trading day (table NetSalesTotals): the day's takings less change, gratuities and
// surplus, and its count of sales, added at every end of day on the master; the daily net report
// prints the rows not printed yet.
#pragma once
#include <cstdint>
#include <string>

#include "till/opdb/TotTable.h"

struct netsales_def {
  std::string date;        // "yyyymmdd"
  int32_t SeqNo = 0;
  int32_t SalesValue = 0;  // minor units
  int32_t SalesCnt = 0;
  int32_t EODcnt = 0;
  int32_t Printed = 0;
};

class CNetSalesTotals : public CKWTotTable {
 public:
  CNetSalesTotals();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override { return 0; }
  void SetDefaultTill() override { m_Till = 0; }

  // The end of day's addition for the day of till variable "SODDate" ("20190401" when it is empty):
  // EODcnt + 1, and the day's net sales and sales count from the type 1 all-tills totals. 1 written.
  int DoSales();
  // The row of a day ("yyyymmdd"); 1 when found.
  int Get(const std::string& date, netsales_def& rec);

  netsales_def Rec;
};
