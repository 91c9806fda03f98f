/*
 * Adds the day's net sales to one row per trading date. DoSales settles the date, finds or adds
 * that date's row, has NetSales work out value and count from the day totals, and writes the row
 * back. Rec is the shared buffer: GetFields and PutFields move it from and to the columns, and
 * DoSales and Get work through it.
 */
#include "till/opdb/NetSalesTotals.h"

#include <cstdio>
#include <ctime>

#include "platform/sql/OleDate.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"

namespace {

constexpr int kTotDay = 1;

// Takes the first 8 characters only, so "20240105083000" gives 2024, 1 and 5. Shorter text, or a
// month or day out of range, is refused.
bool DateParts(const std::string& date, int& y, int& m, int& d) {
  return date.size() >= 8 && std::sscanf(date.substr(0, 8).c_str(), "%4d%2d%2d", &y, &m, &d) == 3 && m >= 1 &&
         m <= 12 && d >= 1 && d <= 31;
}

// The day's net sales: the payments of every method, less the change given and the gratuities and
// surplus; false when the totals cannot be read. The day's rows of these fields are read in one walk
// (a missing row counts as zeros).
bool NetSales(int32_t& value, int32_t& count) {
  CTillData data;
  value = 0;
  count = 0;
  if (!data.IsConnected()) return false;
  const std::string sql = brenlo::text::Format(
      "SELECT * FROM TillTotals WHERE TotType=%d AND TillNo=0 AND Drawer=0 AND FieldName IN ('payms', 'changePays', "
      "'changeCurr', 'gratuity', 'surplus', 'TranTotalCnt')",
      kTotDay);
  totrec_def change, changeCurr;
  TotRecClear(change);
  TotRecClear(changeCurr);
  // With no rows at all the walk is skipped and the result is still true, with value and count 0.
  if (data.MoveFirst(sql.c_str())) {
    do {
      std::string name;
      data.GetField("FieldName", name);
      const std::string field = brenlo::text::TrimRight(name);   // a fixed-length column's blanks
      totrec_def rec;
      data.GetTotals(rec);
      const int32_t index = data.FieldIndex;
      using brenlo::text::EqualNoCase;
      if (EqualNoCase(field, "payms")) {
        // The payment methods are the indexes 0 to 49, summed whatever order the rows come in.
        if (index >= 0 && index < 50) value += rec.amount;
      } else if (index != 0) {
        continue;   // the other fields have their one row at index 0
      } else if (EqualNoCase(field, "changePays")) {
        change = rec;
      } else if (EqualNoCase(field, "changeCurr")) {
        changeCurr = rec;
      } else if (EqualNoCase(field, "gratuity") || EqualNoCase(field, "surplus")) {
        value -= rec.amount;
      } else if (EqualNoCase(field, "TranTotalCnt")) {
        count = rec.count;
      }
    } while (data.MoveNext(1));
  }
  TotRecAdd(change, changeCurr);
  // Change is held back until both change fields are merged, because their joint countExact
  // decides whether it is taken off. Payments of 5000 and 2000, a gratuity of 200 and change of
  // 300 give 6500, or 6800 when countExact is 0.
  if (change.countExact != 0) value -= change.amount;
  return true;
}

}  // namespace

CNetSalesTotals::CNetSalesTotals() {
  m_TableName = "NetSalesTotals";
  SetDefaultTill();
}

int CNetSalesTotals::GetFields() {
  double ole = 0;
  GetFieldDate("Date", ole);
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, ms = 0;
  // A column value that does not convert leaves the date empty, and PutFields then leaves the Date
  // column unset.
  Rec.date = brenlo::sql::OleDateToParts(ole, y, m, d, hh, mi, ss, ms) ? brenlo::text::Format("%04d%02d%02d", y, m, d)
                                                                          : std::string();
  GetFieldNull0("SeqNo", Rec.SeqNo);
  GetFieldNull0("SalesValue", Rec.SalesValue);
  GetFieldNull0("SalesCnt", Rec.SalesCnt);
  GetFieldNull0("EODcnt", Rec.EODcnt);
  GetFieldNull0("Printed", Rec.Printed);
  return 1;
}

int CNetSalesTotals::PutFields() {
  int y = 0, m = 0, d = 0;
  if (DateParts(Rec.date, y, m, d)) SetFieldDate("Date", brenlo::sql::OleDateFromParts(y, m, d, 0, 0, 0));
  SetField("SeqNo", Rec.SeqNo);
  SetField("SalesValue", Rec.SalesValue);
  SetField("SalesCnt", Rec.SalesCnt);
  SetField("EODcnt", Rec.EODcnt);
  SetField("Printed", Rec.Printed);
  return 1;
}

int CNetSalesTotals::Get(const std::string& date, netsales_def& rec) {
  int y = 0, m = 0, d = 0;
  if (!DateParts(date, y, m, d)) return 0;
  // The query is built from the parsed numbers, not from the caller's text. The caller's rec is
  // changed only when a row is found.
  const std::string sql = brenlo::text::Format("SELECT * FROM [NetSalesTotals] WHERE [Date]='%04d%02d%02d'", y, m, d);
  if (!OpenGet(sql.c_str())) {
    CloseRS();
    return 0;
  }
  rec = Rec;
  CloseRS();
  return 1;
}

int CNetSalesTotals::DoSales() {
  CTillVars vars;
  std::string day;
  int32_t unused = 0;
  if (vars.GetText("SODDate", 0, day, unused) != 1 || day.empty()) {
    // Without the start-of-day date the day's sales go to the current trading date, not to a fixed day.
    const std::time_t trading = static_cast<std::time_t>(TradingDateGet());
    std::tm parts{};
    localtime_r(&trading, &parts);
    day = brenlo::text::Format("%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    LogPrintf("CNetSalesTotals::DoSales SOD not found, trading date %s taken", day.c_str());
  }
  int y = 0, m = 0, d = 0;
  if (!DateParts(day, y, m, d)) {
    LogPrintf("CNetSalesTotals::DoSales bad date %s", day.c_str());
    return 0;
  }
  const std::string sql = brenlo::text::Format("SELECT * FROM [NetSalesTotals] WHERE [Date]='%04d%02d%02d'", y, m, d);
  // A further end of day on the same date adds to its row: 6500 with 1200 more becomes 7700, and
  // EODcnt goes from 1 to 2.
  if (OpenGet(sql.c_str())) {
    ++Rec.EODcnt;
  } else {
    // A row is added only while the recordset is open; if the query could not be opened, nothing
    // is written.
    if (!IsOpen() || !AddNew(0)) {
      LogPrintf("CNetSalesTotals::DoSales Update error");
      return 0;
    }
    // Rec may still hold an earlier row, so it is reset before the sums below add to it.
    Rec = netsales_def{};
    Rec.date = brenlo::text::Format("%04d%02d%02d", y, m, d);
    Rec.SeqNo = 1;
    Rec.EODcnt = 1;
  }
  int32_t value = 0, count = 0;
  // When the totals cannot be read, the row is still written with its new EODcnt and unchanged
  // sums. The totals are added as they stand, so a second call over the same totals counts them
  // twice.
  if (NetSales(value, count)) {
    Rec.SalesValue += value;
    Rec.SalesCnt += count;
  }
  const int rc = Update();
  if (!rc) LogPrintf("CNetSalesTotals::DoSales Update error");
  CloseRS();
  return rc;
}
