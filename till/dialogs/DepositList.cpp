#include "till/dialogs/DepositList.h"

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
  for (const char* c = kSortKeys[column]; *c; ++c) {
    if (*c == ',')
      key += Format(" %s, ", direction);
    else
      key += *c;
  }
  sql += Format(" ORDER BY [%s] %s", key.c_str(), direction);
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

bool DepositListPager::Load() {
  rows_.clear();
  more_ = false;
  CDeposits rs;
  if (!rs.OpenGet(query_.c_str())) return false;
  int withTime = 0;
  IniGetInt(nullptr, "DEPOSITWITHBOOKINGTIME", &withTime);
  if (page_ > 0 && !rs.Move(static_cast<long>(page_) * kDepositListRows)) return true;
  for (int row = 0; row < kDepositListRows; ++row) {
    DepositListRow r;
    r.cells[0] = Format("%d ", page_ * kDepositListRows + row + 1);
    r.cells[1] = rs.CustomerName;
    SYSTEMTIME booked{};
    if (rs.BookID != 0 && !rs.IsFieldNull("TimePoint") && rs.GetField("TimePoint", booked))
      r.cells[2] = TimeText(booked, withTime != 0, false);
    else
      r.cells[2] = "-";
    r.cells[3] = TimeText(rs.CreationTime, true, true);
    r.cells[4] = Format("%.2f ", rs.Value / 100.0);
    r.cells[5] = DepositStatusText(rs.Status);
    r.cells[6] = Format("%d ", rs.ID);
    rows_.push_back(std::move(r));
    if (!rs.MoveNext(1)) return true;
  }
  more_ = true;
  return true;
}

int DepositListPager::Count() {
  CDeposits rs;
  if (!rs.OpenGet(query_.c_str())) return 0;
  int n = 1;
  while (rs.MoveNext(1)) ++n;
  return n;
}

void DepositListPager::Top() {
  page_ = 0;
  Load();
}

void DepositListPager::Bottom() {
  const int n = Count();
  page_ = n > 0 ? (n - 1) / kDepositListRows : 0;
  Load();
}

void DepositListPager::PageUp() {
  if (page_ == 0) return;
  --page_;
  Load();
}

void DepositListPager::PageDown() {
  if (static_cast<int>(rows_.size()) < kDepositListRows || !more_) return;
  ++page_;
  Load();
}

}  // namespace brenlo::dialogs
