#include "till/dialogs/BookingDeposits.h"

#include <algorithm>
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Customer.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/base/MoneyFormat.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/TillDBConn.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

constexpr const char* kDepManPanel = "BOOKINGDEPMAN";
constexpr const char* kBookingBoxTitle = "${N} Booking";

std::string DepManCell(const char* name) { return std::string(kDepManPanel) + "." + name; }

std::string Money(int32_t pence) { return brenlo::printing::ScreenMoneyText(pence); }

const char* StatusWords(int32_t status) {
  switch (status) {
    case kDepositUnpaid: return "has not been paid";
    case kDepositConfirmed: return "is confirmed";
    case kDepositCancelled: return "has been cancelled";
    case kDepositUsed: return "has been used";
    case kDepositRefunded: return "has been refunded";
    default: return "???";
  }
}

void ShowPage(const BookingDepositPage& page) {
  ScreenTouch& t = TouchApi();
  const std::string grid = DepManCell("GRIDDEPS");
  const auto& rows = page.Rows();
  for (int r = 0; r < kBookingDepositRows; ++r) {
    const bool filled = r < static_cast<int>(rows.size());
    std::string cells[5];
    if (filled) {
      const deposit_def& d = rows[static_cast<size_t>(r)];
      CCustomer1 c;
      cells[0] = Format("%d", d.ID);
      cells[1] = Format("%02d.%02d.%04d", d.CreationTime.wDay, d.CreationTime.wMonth, d.CreationTime.wYear);
      cells[2] = Format("%02d:%02d", d.CreationTime.wHour, d.CreationTime.wMinute);
      cells[3] = d.CustomerID && c.Equ(d.CustomerID) ? c.GetDisplayName(0, 0) : std::string(d.CustomerName);
      cells[4] = Money(d.Value);
    }
    for (int c = 0; c < 5; ++c) {
      const int cell = r * 5 + c;
      CellPrintf(grid.c_str(), cell, "%s", cells[c].c_str());
      t.KWTCellEnable(grid.c_str(), cell, filled ? 1 : 0);
      if (filled) t.KWTCellForeColor(grid.c_str(), cell, rows[static_cast<size_t>(r)].Status == kDepositConfirmed ? 0 : 3);
      if (c == 0) t.KWTCellBackColor(grid.c_str(), cell, 47);
    }
  }
}

}  // namespace

bool BookingDepositPage::Load(const char* condition, int32_t from, bool ascending, std::vector<deposit_def>& out, int most) {
  out.clear();
  CDeposits rs;
  const std::string sql = Format("SELECT * FROM [CustomerDeposits] WHERE [BookID]=%d AND [Status]<>%d AND [ID]%s%d ORDER BY [ID]%s",
                                 booking_, kDepositInvalid, condition, from, ascending ? "" : " DESC");
  if (!rs.IsConnected()) return false;
  for (int ok = rs.MoveFirst(sql.c_str()); ok && static_cast<int>(out.size()) < most; ok = rs.MoveNext(1)) out.push_back(rs.Record());
  return true;
}

void BookingDepositPage::Flags() {
  std::vector<deposit_def> probe;
  nothingNewer_ = rows_.empty() || (Load(">", rows_.front().ID, true, probe, 1) && probe.empty());
  nothingOlder_ = static_cast<int>(rows_.size()) < kBookingDepositRows || (Load("<", rows_.back().ID, false, probe, 1) && probe.empty());
}

bool BookingDepositPage::First() {
  std::vector<deposit_def> read;
  if (!Load("<", 2147483647, false, read, kBookingDepositRows)) return false;
  rows_ = std::move(read);
  Flags();
  return true;
}

void BookingDepositPage::Older() {
  if (nothingOlder_) return;
  if (static_cast<int>(rows_.size()) < kBookingDepositRows) {
    nothingOlder_ = true;
    return;
  }
  std::vector<deposit_def> read;
  if (!Load("<", rows_.back().ID, false, read, kBookingDepositRows) || read.empty()) return;
  rows_ = std::move(read);
  Flags();
}

void BookingDepositPage::Newer() {
  if (nothingNewer_ || rows_.empty()) return;
  std::vector<deposit_def> newer;
  if (!Load(">", rows_.front().ID, true, newer, kBookingDepositRows)) return;
  if (newer.empty()) {
    First();
    return;
  }
  // The newer rows on top, newest first; the page filled from below with the older ones.
  std::reverse(newer.begin(), newer.end());
  for (const deposit_def& d : rows_)
    if (static_cast<int>(newer.size()) < kBookingDepositRows) newer.push_back(d);
  rows_ = std::move(newer);
  Flags();
}

bool BookingDepositsDialog(const CBookingBase& booking) {
  if (booking.CustomerID == 0) {
    GlobalMsgBox().MessageOk(kBookingBoxTitle, "%s", "First specify customer");
    return false;
  }
  CCustomer1 customer;
  if (!customer.Equ(booking.CustomerID)) {
    GlobalMsgBox().MessageOk(kBookingBoxTitle, "%s", "Invalid customer number");
    return false;
  }
  ScreenTouch& t = TouchApi();
  CellPrintf(DepManCell("TITLE").c_str(), 0, "%s", "Booking Deposits");
  CellPrintf(DepManCell("BDEPGRHDR").c_str(), 0, "%13sDate              Time         Name %80s Amount", "", "");
  CellPrintf(DepManCell("BDEPNAME").c_str(), 0, "%s", customer.GetDisplayName(50, 0).c_str());
  CellPrintf(DepManCell("BDEPWHEN").c_str(), 0, "%s", EnglishTimeText(booking.TimePoint, "%A %d/%b/%Y %H:%M").c_str());
  CellPrintf(DepManCell("BDEPCOV").c_str(), 0, "%d", booking.Covers);
  CellPrintf(DepManCell("BDEPREQ").c_str(), 0, "%s", Money(booking.DepositRequired * 100).c_str());
  const char* const tags[] = {"NEWBOOKER", "NEWOTHER", "CLOSE"};
  const char* const captions[] = {"New\n(booker)", "New\n(other)", "Close"};
  for (int i = 0; i < 3; ++i) {
    t.KWTSetTag(DepManCell("BUTS").c_str(), i, tags[i]);
    CellPrintf(DepManCell("BUTS").c_str(), i, "%s", captions[i]);
  }
  t.KWTSetCellVisible(DepManCell("PROMPT").c_str(), 0, 0);
  BookingDepositPage page(booking.BookID);
  auto show = [&] {
    TouchShowPanel(kDepManPanel, 0);
    page.First();
    ShowPage(page);
    int count = 0;
    int32_t total = 0;
    BookingDepositTotals(booking.BookID, count, total);
    CellPrintf(DepManCell("BDEPTOTN").c_str(), 0, "%d ", count);
    CellPrintf(DepManCell("BDEPTOTAMT").c_str(), 0, "%s ", Money(total).c_str());
  };
  show();
  for (;;) {
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kDepManPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    const std::string tag = cell == "BUTS" ? t.TagGet(DepManCell("BUTS").c_str(), n) : std::string();
    if (tag == "CLOSE") break;
    if (cell == "UP" || cell == "DOWN") {
      if (cell == "UP") page.Newer();
      else page.Older();
      ShowPage(page);
    } else if (cell == "GRIDDEPS") {
      const int row = n / 5;
      if (row >= 0 && row < static_cast<int>(page.Rows().size())) {
        const deposit_def& d = page.Rows()[static_cast<size_t>(row)];
        if (d.Status != kDepositInvalid) GlobalMsgBox().MessageOk(kBookingBoxTitle, "Deposit %d %s", d.ID, StatusWords(d.Status));
      }
    } else if (tag == "NEWBOOKER" || tag == "NEWOTHER") {
      RemovePanel(kDepManPanel);
      auto sell = DialogHooksGet().newBookingDeposit;
      if (sell && sell(booking.BookID, tag == "NEWBOOKER" ? booking.CustomerID : 0)) break;
      show();
    }
  }
  RemovePanel(kDepManPanel);
  const int master = GetDataMasterTill();
  if (master != g_TillNo) DBConnClose(master);
  if (g_AlphaKbOpen) AlphaKbClose();
  return true;
}

}  // namespace brenlo::dialogs
