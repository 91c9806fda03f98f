/*
 * Builds the SQL for the deposit list and reads it one page at a time into ready formatted text
 * cells. The pager puts a TOP limit on the shared statement, so list and paging use the same
 * filter and order. Top, PageUp and PageDown read from the front of the order, while Bottom first
 * counts the rows and sets the state that lets Load read the last page backwards. Rows, page
 * number and the sign that more rows follow describe the latest read.
 */
#include "till/dialogs/DepositList.h"

#include <algorithm>
#include <utility>

#include "db/SysTime.h"
#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/base/Settings.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

// The sort key of each column; a comma parts the key's columns, each of which takes the direction.
const char* const kSortKeys[kDepositListColumns] = {
    "CustomerName],[TimePoint", "TimePoint],[CustomerName", "CreationTime",
    "Value",                    "CustomerDeposits].[Status],[TimePoint", "ID",
};

std::string TimeText(const SYSTEMTIME& t, bool withTime, bool longYear) {
  std::string text = longYear ? Format("%02d/%02d/%04d", t.wDay, t.wMonth, t.wYear)
                              : Format("%02d/%02d/%02d", t.wDay, t.wMonth, t.wYear % 100);
  if (withTime) text += Format(longYear ? "  %02d:%02d" : " %02d:%02d", t.wHour, t.wMinute);
  return text;
}

}  // namespace

std::string DepositListQuery(int filter, int column, bool ascending) {
  if (column < 0 || column >= kDepositListColumns) column = 0;
  const char* direction = ascending ? "ASC" : "DESC";
  std::string sql =
      "SELECT [CustomerDeposits].*, [Bookings].[TimePoint] FROM [CustomerDeposits] LEFT JOIN [Bookings] ON "
      "[CustomerDeposits].BookId=[Bookings].BookId";
  if (filter >= 0) sql += Format(" WHERE [CustomerDeposits].[Status]=%d", filter);
  std::string key;
  // The outer brackets come from the ORDER BY format, the inner ones from the key. Column 0
  // descending thus becomes [CustomerName] DESC, [TimePoint] DESC, and then [ID] DESC.
  for (const char* c = kSortKeys[column]; *c; ++c) {
    if (*c == ',')
      key += Format(" %s, ", direction);
    else
      key += *c;
  }
  sql += Format(" ORDER BY [%s] %s", key.c_str(), direction);
  // The number settles ties. Without it, equal names could change places between two reads, and a
  // page read in reverse would not mirror the forward order.
  if (column != kDepositListColumns - 1) sql += Format(", [ID] %s", direction);
  return sql;
}

void DepositListSort(int touched, int& column, bool& ascending) {
  if (touched == column) {
    ascending = !ascending;
  } else {
    column = touched;
    ascending = true;
  }
}

std::string DepositListPager::Top(int rows, bool reversed) const {
  std::string sql = DepositListQuery(filter_, column_, ascending_ != reversed);
  return Format("SELECT TOP(%d)", rows) + sql.substr(std::string("SELECT").size());
}

// Only the rows up to the page (and one more, to know whether more follow) are read; the last page is
// read from the other end.
bool DepositListPager::Load() {
  rows_.clear();
  more_ = false;
  int withTime = 0;
  IniGetInt(nullptr, "DEPOSITWITHBOOKINGTIME", &withTime);
  const bool fromEnd = page_ > 0 && page_ == lastPage_;
  // With 50 deposits the last page is 2 and needs 49 % 22 + 1 = 6 rows from the end. Page 1 read
  // from the front needs 45: 22 to skip, 22 to show and one to look ahead.
  const int wanted = fromEnd ? (count_ - 1) % kDepositListRows + 1 : (page_ + 1) * kDepositListRows + 1;
  CDeposits rs;
  if (!rs.OpenGet(Top(wanted, fromEnd).c_str())) return false;
  std::vector<DepositListRow> read;
  int row = 0;
  do {
    if (!fromEnd && row++ < page_ * kDepositListRows) continue;
    DepositListRow r;
    r.cells[1] = rs.CustomerName;
    SYSTEMTIME booked{};
    // The left join keeps deposits without a booking, whose time is then null; they show a dash.
    if (rs.BookID != 0 && !rs.IsFieldNull("TimePoint") && rs.GetField("TimePoint", booked))
      r.cells[2] = TimeText(booked, withTime != 0, false);
    else
      r.cells[2] = std::string(1, '-');
    r.cells[3] = TimeText(rs.CreationTime, true, true);
    r.cells[4] = Format("%.2f ", rs.Value / 100.0);
    r.cells[5] = DepositStatusText(rs.Status);
    r.cells[6] = Format("%d ", rs.ID);
    read.push_back(std::move(r));
  } while (rs.MoveNext(1));
  // Rows read from the end arrive last first, so they are turned round before numbering.
  if (fromEnd) std::reverse(read.begin(), read.end());
  if (static_cast<int>(read.size()) > kDepositListRows) {
    read.resize(kDepositListRows);
    more_ = true;
  }
  for (size_t i = 0; i < read.size(); ++i) read[i].cells[0] = Format("%d ", page_ * kDepositListRows + static_cast<int>(i) + 1);
  rows_ = std::move(read);
  return true;
}

int DepositListPager::Count() {
  CDeposits rs;
  std::string sql = "SELECT COUNT(*) AS N FROM [CustomerDeposits]";
  if (filter_ >= 0) sql += Format(" WHERE [CustomerDeposits].[Status]=%d", filter_);
  int32_t n = 0;
  if (rs.OpenRS(sql.c_str()) && !rs.EndOfFile()) rs.GetFieldNull0("N", n);
  return n;
}

void DepositListPager::Top() {
  page_ = 0;
  lastPage_ = -1;
  Load();
}

void DepositListPager::Bottom() {
  count_ = Count();
  page_ = lastPage_ = count_ > 0 ? (count_ - 1) / kDepositListRows : 0;
  Load();
}

void DepositListPager::PageUp() {
  if (page_ == 0) return;
  --page_;
  // Forgetting the last page makes a later return to it read from the front, not by the old count.
  lastPage_ = -1;
  Load();
}

void DepositListPager::PageDown() {
  // A short page, or a full one with no further row seen, is the end, so the page stays.
  if (static_cast<int>(rows_.size()) < kDepositListRows || !more_) return;
  ++page_;
  Load();
}

}  // namespace brenlo::dialogs
