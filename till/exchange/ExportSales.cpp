// The sales totals for the back office: product sales by day and band ("PRDSALES.CON"), product,
// department and group sales of the trading day, the group history line, covers by hour and the
// payment methods by group.
#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "till/base/Settings.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/ExportFile.h"
#include "till/opdb/DayState.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"

using brenlo::exchange::ExportFile;
using brenlo::exchange::ExportRecord;
using brenlo::exchange::TextPair;
using brenlo::text::Format;

namespace {

// 8 bytes of PLU and 7 days of 4 bands at 8 bytes each take 232 bytes; the remaining 32 are not
// filled here.
constexpr size_t kProductRecord = 264;

// The grouped product query of a day ("Day>0": every day of the week).
std::string ProductQuery(const char* dayCondition) {
  // The sums run over all tills, so a constant 0 stands in the TillNo column. Both callers detect
  // a new product by comparing each row with the one before, so they depend on this ORDER BY.
  return Format("SELECT TotType, Day, Plu, PriceBand, SUM(TotValue) AS TotValue, SUM(TotQty) AS TotQty, 0 AS TillNo "
                "FROM ProdSales WHERE TotType=1 AND [Day]%s GROUP BY TotType, [Day], Plu, PriceBand "
                "ORDER BY TotType, [Day], Plu, PriceBand",
                dayCondition);
}

std::string GroupQuery(int day) {
  return Format("SELECT TotType, GrpNo, Day, SUM(TotValue) AS TotValue, SUM(TotQty) AS TotQty, 0 As TillNo FROM GrpSales "
                "WHERE TotType=%d AND Day=%d GROUP BY TotType, [Day], GrpNo ORDER BY TotType, [Day], GrpNo ",
                1, day);
}

}  // namespace

// Holds one record back until the PLU changes, then writes it; the last one is written after the
// loop. With no rows the file is committed without records.
int ExportProductSalesCon(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  CProdSales sales;
  prodtot_def row;
  ExportRecord rec(kProductRecord);
  bool have = false;
  uint64_t plu = 0;
  // Rows in the query's order (day first): a product's consecutive rows make one record.
  for (int r = sales.First(ProductQuery(">0").c_str(), row); r == 0; r = sales.Next(row)) {
    // have marks the first row, which the PLU alone cannot do: a first product numbered 0 would
    // equal the starting value of plu.
    if (!have || row.Plu != plu) {
      if (have && !file.Bytes(rec.Bytes())) return 0;
      // A new record for each product, so that days and bands without a row do not keep the
      // figures of the product before.
      rec = ExportRecord(kProductRecord);
      rec.Put64(0, row.Plu);
      plu = row.Plu, have = true;
    }
    if (row.Day < 1 || row.Day > 7) continue;
    const int band = row.PriceBand >= 1 && row.PriceBand <= 4 ? row.PriceBand : 1;
    // Each day takes 32 bytes and each band 8 within it: day 3, band 2 lands at 8 + 64 + 8 = 80.
    rec.PutPair(8 + 32 * (row.Day - 1) + 8 * (band - 1), row.tot);
  }
  if (have && !file.Bytes(rec.Bytes())) return 0;
  return file.Commit();
}

int ExportProductSalesCsv(const char* path, int full) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  auto& out = file.Text();
  out.WriteLine(Format("$PROD %s", brenlo::exchange::ExportVersion()));
  int quotes = 0;
  IniGetInt(nullptr, "PRODEXTQUOTES", &quotes);
  const char* q = quotes ? "'" : "";
  const int bands = full ? 10 : 4;
  CProdSales sales;
  CProduct product;
  prodtot_def row;
  // Ten places whatever full says, because the band index below can reach 10; full limits only how
  // many are written.
  totrec_def slots[10];
  bool have = false, any = false;
  uint64_t plu = 0;
  auto flush = [&] {
    if (!have || !any) return;
    std::string line = Format("%08llu,%s%s%s", static_cast<unsigned long long>(plu), q,
                              product.Equ(plu) ? product.GetDescription().c_str() : "????", q);
    for (int b = 0; b < bands; ++b) line += TextPair(slots[b]);
    out.WriteLine(line);
  };
  const std::string day = Format("=%d", GetTradingDayOfWeek());
  for (int r = sales.First(ProductQuery(day.c_str()).c_str(), row); r == 0; r = sales.Next(row)) {
    if (!have || row.Plu != plu) {
      flush();
      for (totrec_def& s : slots) s = totrec_def{};
      plu = row.Plu, have = true, any = false;
    }
    const int band = row.PriceBand >= 1 && row.PriceBand <= 10 ? row.PriceBand : 1;
    totrec_def stored;
    stored.countExact = brenlo::exchange::StoredQuantity(row.tot.countExact);
    stored.amount = row.tot.amount;
    slots[band - 1] = stored;
    // Tested on the row's own figures, not on the quantity converted by StoredQuantity.
    if (row.tot.countExact != 0 || row.tot.amount != 0) any = true;
  }
  // The last product has no following row to trigger its line.
  flush();
  return file.Commit();
}

int ExportDeptSalesCsv(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  auto& out = file.Text();
  out.WriteLine(Format("$DPTSALES %s", brenlo::exchange::ExportVersion()));
  const std::string sql =
      Format("SELECT TotType, DptNo, Day, SUM(TotValue) AS TotValue, SUM(TotQty) AS TotQty, 0 As TillNo FROM DeptSales "
             "WHERE TotType=%d AND Day=%d GROUP BY TotType, [Day], DptNo ORDER BY TotType, [Day], DptNo ",
             1, GetTradingDayOfWeek());
  CDeptSales sales;
  CDept dept;
  depttot_def row;
  for (int r = sales.First(sql.c_str(), row); r == 0; r = sales.Next(row)) {
    // Equ also loads the department record, which supplies the group number below; sales of a
    // department not found there are left out.
    if (!dept.Equ(row.DptNo)) continue;
    // %.7g keeps seven significant digits and drops trailing zeros: 1.50 is written as 1.5 and
    // 1234567.8 as 1234568.
    out.WriteLine(Format("%d,%d,%.7g,%ld", row.DptNo, dept.m_Rec.GrpNo, row.tot.countExact, static_cast<long>(row.tot.amount)));
  }
  return file.Commit();
}

int ExportGroupSalesCsv(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  auto& out = file.Text();
  out.WriteLine(Format("$GRPSALES %s", brenlo::exchange::ExportVersion()));
  CGrpSales sales;
  grptot_def row;
  for (int r = sales.First(GroupQuery(GetTradingDayOfWeek()).c_str(), row); r == 0; r = sales.Next(row))
    out.WriteLine(Format("%d,%.7g,%ld", row.GrpNo, row.tot.countExact, static_cast<long>(row.tot.amount)));
  return file.Commit();
}

// Adds one line per call: the date, then number, quantity and amount for each group that has a
// row. The count of fields varies from day to day, so a group is known by its number and not by
// its column. The line is complete before the file is opened.
int ExportGroupSalesHistory(const char* path) {
  std::string line = brenlo::exchange::TradingDateText();
  CGrpSales sales;
  grptot_def row;
  for (int r = sales.First(GroupQuery(GetTradingDayOfWeek()).c_str(), row); r == 0; r = sales.Next(row))
    line += Format(",%d,%.7g,%ld", row.GrpNo, row.tot.countExact, static_cast<long>(row.tot.amount));
  ExportFile file;
  if (!file.Open(path, true)) return 0;
  file.Text().WriteLine(line);
  return file.Commit();
}

int ExportCovers(const char* folder) {
  const int d = GetTradingDayOfWeek();
  CMoreTotals more;
  // On day 3 this writes "COVERS3.CSV" from total type 1 and then "COVERS0.CSV" from type 2, day
  // 0. The lambda's return type is deduced, so each return in it has to be an int.
  auto write = [&](const std::string& path, const char* kind, int totType, int day, int first) {
    ExportFile file;
    if (!file.Open(path)) return 0;
    file.Text().WriteLine(Format("$COVERS %s %s", kind, brenlo::exchange::ExportVersion()));
    for (int h = 0; h < 24; ++h) {
      // Declared inside the loop so that no figure carries over from the hour before; all 24 hours
      // get a line, with or without covers.
      totrec_def rec;
      more.TotGet(totType, day, "covers", h, rec);
      file.Text().WriteLine(Format("%d,%d,%.2f,%d", first, h, rec.amountExact, rec.count));
    }
    return file.Commit();
  };
  if (!write(Format("%s/COVERS%d.CSV", folder, d), "DAY", 1, d, d)) return 0;
  return write(Format("%s/COVERS0.CSV", folder), "PERIOD", 2, 0, 0);
}

int ExportPaymentsByGroup(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  auto& out = file.Text();
  out.WriteLine(Format("$PAYMSGROUP %s %s", brenlo::exchange::ExportVersion(), brenlo::exchange::TradingDateText().c_str()));
  const int d = GetTradingDayOfWeek();
  CMoreTotals more;
  CPayMeth method;
  for (int ok = method.MoveFirst("SELECT * FROM PayMeths ORDER BY PymNo"); ok && !method.EndOfFile(); ok = method.MoveNext()) {
    const int m = method.m_Rec.PymNo;
    const std::string methodName(method.m_Rec.Name, strnlen(method.m_Rec.Name, sizeof method.m_Rec.Name));
    // A new group reader for each payment method, so the group list starts again from its first
    // row.
    CGroup group;
    for (int g = group.MoveFirst("SELECT * FROM Groups ORDER BY GrpNo"); g && !group.EndOfFile(); g = group.MoveNext()) {
      totrec_def rec;
      // Method 3 reads the total "PaySubP3" with the group number as index. A pair that cannot be
      // read or has amount 0 gets no line, even if its count is not 0.
      if (more.TotGet(0, 1, d, Format("PaySubP%d", m).c_str(), group.m_Rec.GrpNo, rec) != 0 || rec.amount == 0) continue;
      const std::string groupName(group.m_Rec.Name, strnlen(group.m_Rec.Name, sizeof group.m_Rec.Name));
      out.WriteLine(Format("%d,'%s',%d,'%s',%d,%.2f", m, methodName.c_str(), group.m_Rec.GrpNo, groupName.c_str(), rec.count,
                           rec.amountExact));
    }
  }
  return file.Commit();
}
