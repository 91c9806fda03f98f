#include "till/dialogs/BookingList.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/Customer.h"
#include "till/accounts/ReportJob.h"
#include "till/dialogs/BookingsOverview.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/opdb/LocalTime.h"
#include "till/base/NetSettings.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

int32_t DepositTotal(int32_t booking) {
  CDeposits rs;
  int32_t total = 0;
  const std::string sql = Format("SELECT * FROM [%s] WHERE [BookID]=%d AND ([Status]=%d OR [Status]=%d)",
                                 rs.TableName().c_str(), booking, kDepositConfirmed, kDepositUsed);
  for (int ok = rs.MoveFirst(sql.c_str()); ok; ok = rs.MoveNext(1)) total += rs.Value;
  return total;
}

}  // namespace

std::string BookingListQuery(std::time_t day, int mode, int customer) {
  std::string sql;
  if (mode == kBookingsFromDay)
    sql = Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' ", BookingSqlTime(day).c_str());
  else if (mode == kBookingsOfDay)
    sql = Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' AND [TimePoint]< '%s' ", BookingSqlTime(day).c_str(),
                 BookingSqlTime(BookingDayStep(day, 1)).c_str());
  else
    sql = "SELECT * FROM Bookings";
  if (customer != 0) sql += Format(mode == kBookingsAll ? " WHERE [CustomerID]=%d " : " AND [CustomerID]=%d ", customer);
  return sql + " ORDER BY [TimePoint],[BookID]";
}

bool BookingListLoad(const std::string& query, std::vector<BookingListRow>& rows, int skip) {
  rows.clear();
  CBooking rs;
  if (!rs.IsConnected()) return false;
  int row = 0;
  for (int ok = rs.MoveFirst(query.c_str()); ok && static_cast<int>(rows.size()) < kBookingListRows;
       ok = rs.MoveNext(1))
    if (row++ >= skip) rows.push_back(BookingListRow{rs.Record(), 0});
  for (BookingListRow& r : rows) r.deposits = DepositTotal(r.booking.BookID);
  return true;
}

bool BookingListPrintDay(std::time_t day) {
  if (!GlobalMsgBox().AskYesNo("${N} Customer Bookings", "Print all bookings for\n%s ?", EnglishTimeText(day, "%A %d.%m.%Y").c_str()))
    return false;
  SpoolJob* job = AccountsReportJob();
  if (!job) return false;
  AccountsReportHeader(job);
  SpoolAttr(job, "nottall");
  SpoolPrintf(job, "Booking list for %s\n", EnglishTimeText(day, "%A %d.%m.%y").c_str());
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTime(std::time(nullptr));
  SpoolPrintf(job, "Printed on %02d.%02d.%02d\n\n", now.wDay, now.wMonth, now.wYear % 100);
  const std::string sql = Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' AND [TimePoint]< '%s' AND [Status]<>%d ORDER BY [TimePoint],[BookID]",
                                 BookingSqlTime(day).c_str(), BookingSqlTime(BookingDayStep(day, 1)).c_str(), kBookingCancelled);
  CBooking rs;
  int bookings = 0, covers = 0;
  for (int ok = rs.MoveFirst(sql.c_str()); ok;) {
    const SYSTEMTIME at = brenlo::opdb::LocalSystemTime(rs.TimePoint);
    SpoolPrintf(job, "Ref:%5d  %02d:%02d  Covers: %d\n", rs.BookID, at.wHour, at.wMinute, rs.Covers);
    const std::string prefix = Format(" (%d) ", rs.CustomerID);
    CCustomer1 c;
    const std::string name = c.Equ(rs.CustomerID) ? c.GetDisplayName(40 - static_cast<int>(prefix.size()), 0) : std::string();
    SpoolPrintf(job, "%s%s\n", prefix.c_str(), name.c_str());
    const std::string info(brenlo::text::TrimBlanks(rs.Info));
    if (!info.empty()) SpoolPrintf(job, "%s\n", info.c_str());
    ++bookings;
    covers += rs.Covers;
    ok = rs.MoveNext(1);
    if (ok) SpoolWrite(job, "\n");
  }
  const std::string rule(40, '-');
  SpoolPrintf(job, "%s\nTotal %d bookings\nTotal %d covers\n%s\n\n\n\n\n\n\n\n\n", rule.c_str(), bookings, covers, rule.c_str());
  SpoolAttr(job, "cut");
  return brenlo::spooler::spoolw_close(job, 1) == 0;
}

std::string BookingMoneyWhole(int32_t pence, char symbol) {
  return Format("%s%c%d", pence < 0 ? "-" : "", symbol, std::abs(pence) / 100);
}

}  // namespace brenlo::dialogs

namespace {

constexpr int kListColumns = 9;

std::string BookingCell(const char* name) { return std::string("BOOKINGLIST2.") + name; }

int StatusColour(int32_t status) {
  switch (status) {
    case kBookingBooked: return 2;
    case kBookingInUse:
    case kBookingCancelled: return 4;
    case kBookingUsed: return 1;
    default: return 15;
  }
}

std::string CustomerName(int32_t id, int most) {
  CCustomer1 c;
  return id && c.Equ(id) ? c.GetDisplayName(most, 0) : std::string();
}

}  // namespace

void CBookingList::Load() {
  query_ = brenlo::dialogs::BookingListQuery(day_, mode_, customer_);
  if (!brenlo::dialogs::BookingListLoad(query_, rows_, first_)) rows_.clear();
}

void CBookingList::Bottom() {
  std::vector<brenlo::dialogs::BookingListRow> all;
  int count = 0;
  for (int skip = 0; brenlo::dialogs::BookingListLoad(query_, all, skip) && !all.empty(); skip += brenlo::dialogs::kBookingListRows)
    count = skip + static_cast<int>(all.size());
  first_ = count > brenlo::dialogs::kBookingListRows ? count - brenlo::dialogs::kBookingListRows : 0;
  Load();
}

void CBookingList::PageDown() {
  if (static_cast<int>(rows_.size()) < brenlo::dialogs::kBookingListRows) return;
  first_ += brenlo::dialogs::kBookingListRows;
  Load();
  if (rows_.empty()) Bottom();   // passed the end: the last page
}

void CBookingList::Show(bool offerNew) {
  ScreenTouch& t = TouchApi();
  const std::string grid = BookingCell("GRID1");
  const char symbol = ScreenCurrencySymbol();
  int covers = 0;
  int32_t deposits = 0;
  for (int r = 0; r < brenlo::dialogs::kBookingListRows; ++r) {
    std::string cells[kListColumns];
    int colour = 15;
    if (r < static_cast<int>(rows_.size())) {
      const CBookingBase& b = rows_[static_cast<size_t>(r)].booking;
      const SYSTEMTIME at = brenlo::opdb::LocalSystemTime(b.TimePoint);
      cells[0] = Format("%d", b.BookID);
      cells[1] = Format("%02d.%02d.%04d", at.wDay, at.wMonth, at.wYear);
      cells[2] = Format("%02d:%02d", at.wHour, at.wMinute);
      cells[3] = Format(" %s", CustomerName(b.CustomerID, 0).c_str());
      cells[4] = Format(" %s", b.Info.substr(0, b.Info.find('\n')).c_str());
      cells[5] = Format("%d ", b.CustomerID);
      cells[6] = Format("%d ", b.Covers);
      const int32_t paid = rows_[static_cast<size_t>(r)].deposits;
      cells[7] = paid ? brenlo::dialogs::BookingMoneyWhole(paid, symbol) + " " : std::string();
      colour = StatusColour(b.Status);
      covers += b.Covers;
      deposits += paid;
    } else if (r == 0) {
      const SYSTEMTIME at = brenlo::opdb::LocalSystemTime(day_);
      cells[1] = Format("%02d.%02d.%04d", at.wDay, at.wMonth, at.wYear);
      cells[2] = Format("%02d:%02d", at.wHour, at.wMinute);
      cells[3] = " NO BOOKINGS";
      t.KWTCellForeColor(grid.c_str(), 3, 3);
    }
    for (int c = 0; c < kListColumns - 1; ++c) CellPrintf(grid.c_str(), r * kListColumns + c, "%s", cells[c].c_str());
    t.KWTCellBackColor(grid.c_str(), r * kListColumns + kListColumns - 1, colour);
  }
  CellPrintf(BookingCell("TOTCOV").c_str(), 0, "%d", covers);
  CellPrintf(BookingCell("TOTDEP").c_str(), 0, "%s", brenlo::dialogs::BookingMoneyWhole(deposits, symbol).c_str());
  const SYSTEMTIME day = brenlo::opdb::LocalSystemTime(day_);
  if (mode_ == brenlo::dialogs::kBookingsFromDay) CellPrintf(BookingCell("SELDATE").c_str(), 0, "%s", "All current");
  else if (mode_ == brenlo::dialogs::kBookingsOfDay) CellPrintf(BookingCell("SELDATE").c_str(), 0, "%02d.%02d.%04d", day.wDay, day.wMonth, day.wYear);
  else CellPrintf(BookingCell("SELDATE").c_str(), 0, "%s", "All incl. old");
  if (customer_) {
    const std::string name = CustomerName(customer_, 50);
    CellPrintf(BookingCell("SELCUST").c_str(), 0, "(%d) %s", customer_, name.empty() ? "???" : name.c_str());
  } else {
    CellPrintf(BookingCell("SELCUST").c_str(), 0, "%s", "Any");
  }
  t.KWTSetCellVisible(BookingCell("CURRENT").c_str(), 0, mode_ != brenlo::dialogs::kBookingsOfDay ? 1 : 0);
  const std::string buts = BookingCell("BUTS");
  for (int i = 0; i < 6; ++i) {
    const std::string tag = t.TagGet(buts.c_str(), i);
    const bool dayOnly = tag == "PRINT" || tag == "NEXTDAY" || tag == "PREVDAY" || tag == "RANGE";
    const bool shown = tag == "NEW" ? offerNew : !dayOnly || mode_ == brenlo::dialogs::kBookingsOfDay;
    t.KWTSetCellVisible(buts.c_str(), i, shown ? 1 : 0);
  }
}

int CBookingList::Run(std::time_t date, int mode, int customer, int* newBooking) {
  ScreenTouch& t = TouchApi();
  if (!setUp_) {
    day_ = brenlo::dialogs::BookingDayStart(date);
    mode_ = mode;
    customer_ = customer;
    first_ = 0;
    Load();
    if (customer_ && rows_.empty()) return 0;
    static const char* const kHeads[] = {"Ref", "Date", "Time", "Name", "Info", "ID", "Cov.", "Dep."};
    for (int i = 0; i < 8; ++i) CellPrintf(BookingCell("HDR").c_str(), i, "%s", kHeads[i]);
    CellPrintf(BookingCell("TITLE").c_str(), 0, "%s", "Bookings list");
    CellPrintf(BookingCell("PROMPT").c_str(), 0, "%s", "Touch a line to view details");
    const std::string buts = BookingCell("BUTS");
    for (int i = 0; i < 6; ++i) {
      static const char* const kTags[] = {"CALENDAR", "PRINT", "NEXTDAY", "PREVDAY", "RANGE", "NEW"};
      static const char* const kCaptions[] = {"Select day", "Print", "next day", "prev day", "show all", "New"};
      const std::string tag = t.TagGet(buts.c_str(), i);
      for (int k = 0; k < 6; ++k)
        if (tag == kTags[k]) CellPrintf(buts.c_str(), i, "%s", kCaptions[k]);
    }
    setUp_ = true;
  }
  TouchShowPanel("BOOKINGLIST2", 0);
  int chosen = 0;
  for (;;) {
    Show(newBooking != nullptr);
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != "BOOKINGLIST2") continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    const std::string tag = cell == "BUTS" || cell == "RCOL" ? t.TagGet(BookingCell(cell.c_str()).c_str(), n) : std::string();
    if (cell == "CLOSE") break;
    if (tag == "PREVDAY" || tag == "NEXTDAY") {
      day_ = brenlo::dialogs::BookingDayStep(day_, tag == "NEXTDAY" ? 1 : -1);
    } else if (tag == "CALENDAR") {
      int64_t at = day_;
      if (!CDateTimeSelector(1).Run(&at)) continue;
      mode_ = brenlo::dialogs::kBookingsOfDay;
      day_ = brenlo::dialogs::BookingDayStart(static_cast<std::time_t>(at));
    } else if (tag == "PRINT") {
      PrintDay();
      continue;
    } else if (tag == "NEW" && newBooking) {
      *newBooking = 1;
      break;
    } else if (tag == "RANGE" && mode_ == brenlo::dialogs::kBookingsOfDay) {
      mode_ = brenlo::dialogs::kBookingsFromDay;
      day_ = brenlo::dialogs::BookingDayStart(std::time(nullptr));
    } else if (cell == "CURRENT") {
      if (mode_ == brenlo::dialogs::kBookingsFromDay) {
        mode_ = brenlo::dialogs::kBookingsAll;
      } else if (mode_ == brenlo::dialogs::kBookingsAll) {
        mode_ = brenlo::dialogs::kBookingsFromDay;
        day_ = brenlo::dialogs::BookingDayStart(std::time(nullptr));
      }
    } else if (tag == "PGUP" || tag == "PGDN" || tag == "TOP" || tag == "BOT") {
      if (tag == "PGDN") PageDown();
      else if (tag == "BOT") Bottom();
      else {
        first_ = tag == "TOP" ? 0 : std::max(0, first_ - brenlo::dialogs::kBookingListRows);
        Load();
      }
      continue;
    } else if (cell == "GRID1") {
      const int row = n / kListColumns;
      if (row >= 0 && row < static_cast<int>(rows_.size())) {
        chosen = rows_[static_cast<size_t>(row)].booking.BookID;
        break;
      }
      continue;
    } else {
      continue;
    }
    first_ = 0;
    Load();
  }
  RemovePanel("BOOKINGLIST2");
  return chosen;
}

int CBookingList::RunToday(int mode, int customer, int* newBooking) { return Run(std::time(nullptr), mode, customer, newBooking); }

void CBookingList::PrintDay() { brenlo::dialogs::BookingListPrintDay(day_); }
