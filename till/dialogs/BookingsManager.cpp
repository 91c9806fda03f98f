#include "till/dialogs/BookingsManager.h"

#include <cstring>
#include <memory>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/accounts/BackedUpTables.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/transaction/Transaction.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/BookingDeals.h"
#include "till/dialogs/BookingDeposits.h"
#include "till/dialogs/BookingList.h"
#include "till/dialogs/BookingsOverview.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/TouchFacade.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kManagerPanel = "BOOKING2";
constexpr const char* kManagerTitle = "${N} Customer Bookings";
// A picked time may lie this far before now (seconds).
constexpr std::time_t kPastAllowance = 30 * 60;

std::string ManagerCell(const char* name) { return std::string(kManagerPanel) + "." + name; }

// The dialog kept while a deposit sold from it is being paid.
std::unique_ptr<CBookingControl1>& KeptDialog() {
  static std::unique_ptr<CBookingControl1> kept;
  return kept;
}

bool ManagerAllowed(int function) {
  auto ok = DialogHooksGet().serverFunctionLevelOk;
  return ok && ok(CurrentServerGet().number, function);
}

int ManagerSetting(const char* key, int preset) {
  int v = preset;
  IniGetInt(nullptr, key, &v);
  return v;
}

bool SameBooking(const CBookingBase& a, const CBookingBase& b) {
  if (a.BookID != b.BookID || a.CustomerID != b.CustomerID || a.DepositID != b.DepositID || a.TimePoint != b.TimePoint ||
      a.Duration != b.Duration || a.Covers != b.Covers || a.Location != b.Location || a.Info != b.Info ||
      a.DepositRequired != b.DepositRequired || a.Status != b.Status || a.TrnnoUse != b.TrnnoUse)
    return false;
  for (int i = 0; i < kBookingDeals; ++i)
    if (a.DealType[i] != b.DealType[i] || a.DealID[i] != b.DealID[i]) return false;
  return true;
}

std::string ManagerTimeText(std::time_t t, const char* format) { return t ? EnglishTimeText(t, format) : std::string(); }

bool BookingToday(std::time_t t) { return t != 0 && brenlo::dialogs::BookingDayStart(t) == brenlo::dialogs::BookingDayStart(std::time(nullptr)); }

// The text of a customer search: the name typed up to its last comma.
customer_def ManagerNameSearch(const std::string& typed) {
  customer_def key{};
  const size_t comma = typed.rfind(',');
  key.LastName = brenlo::text::TrimBlanks(comma == std::string::npos ? typed : typed.substr(0, comma));
  return key;
}

struct ManagerModeRow {
  const char* word;
  const char* captions[4];   // null: hidden
  const char* tags[4];
  const char* prompt;
};
const ManagerModeRow kManagerModes[] = {
    {"Edit", {"Cancel", nullptr, "Use", "Next"}, {"CANCEL", "", "USE", "NEXT"}, "Enter Booking Ref or Customer id/name and press Next"},
    {"Edit", {"Close", "Cancel\nBooking", "Use", "Update"}, {"CLOSE", "CANCELBOOKING", "USE", "UPDATE"},
     "Enter details and press Update when finished, or Delete"},
    {"View", {"Close", nullptr, "Use", "Next"}, {"CANCEL", "", "USE", "NEXT"}, "Enter Booking Ref or Customer id/name and press Next"},
    {"View", {"Close", "Re-activate", "Use", nullptr}, {"CLOSE", "CANCELBOOKING", "USE", ""}, "Press Close when finished"},
    {"New", {"Cancel", nullptr, nullptr, "Create"}, {"CANCEL", "", "", "UPDATE"}, "Enter details and press Create when finished"},
};

}  // namespace

const char* BookingStatusText(int32_t status) {
  switch (status) {
    case 0: return "New";
    case kBookingBooked: return "Pending";
    case kBookingInUse: return "In use";
    case kBookingUsed: return "Used";
    case kBookingCancelled: return "Cancelled";
    default: return "";
  }
}

CBookingControl1::CBookingControl1() {
  const char* names[kItems] = {"REF", "CUSTID", "CUSTNAME", "DURATION", "COVERS", "LOCATION", "INFO", "DEPREQ"};
  const int lengths[kItems] = {6, 9, 45, 4, 3, 60, 50, 5};
  const int types[kItems] = {'N', 'N', 'A', 'N', 'N', 'A', 'A', 'N'};
  for (int i = 0; i < kItems; ++i) {
    items_[i].page = 1;
    items_[i].name = names[i];
    items_[i].count = i == kInfo ? 3 : 1;
    items_[i].maxLength = lengths[i];
    items_[i].type = types[i];
    items_[i].values = values_[i];
  }
}

void CBookingControl1::ItemsToBooking() {
  booking_.CustomerID = GetInt(kCustId);
  booking_.Covers = GetInt(kCovers);
  booking_.Location = GetText(kLocation, 0);
  std::string info = GetText(kInfo, 0) + "\n" + GetText(kInfo, 1) + "\n" + GetText(kInfo, 2);
  while (!info.empty() && (info.back() == ' ' || info.back() == '\n')) info.pop_back();
  booking_.Info = info;
  booking_.DepositRequired = GetInt(kDepReq);
  booking_.Duration = GetInt(kDuration);
}

void CBookingControl1::BookingToItems() {
  SetInt(kRef, booking_.BookID, 0);
  SetInt(kCustId, booking_.CustomerID, 0);
  SetInt(kDuration, booking_.Duration, 0);
  SetInt(kCovers, booking_.Covers, 0);
  SetText(kLocation, booking_.Location.c_str(), 0);
  size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t nl = booking_.Info.find('\n', from);
    SetText(kInfo, from == std::string::npos ? "" : booking_.Info.substr(from, nl == std::string::npos ? std::string::npos : nl - from).c_str(), i);
    from = nl == std::string::npos ? std::string::npos : nl + 1;
  }
  SetInt(kDepReq, booking_.DepositRequired, 0);
  shownCustomer_ = -1;
  shown_.clear();
}

void CBookingControl1::SetMode(int mode) {
  mode_ = mode;
  shownMode_ = -1;
}

void CBookingControl1::SetRef(int32_t bookId) { SetInt(kRef, bookId, 0); }

void CBookingControl1::ShowMode() {
  ScreenTouch& t = TouchApi();
  const ManagerModeRow& m = kManagerModes[mode_ - 1];
  CellPrintf(ManagerCell("TITLE").c_str(), 0, "%s Bookings Manager (%s)", "Pexon POS", m.word);
  const bool search = mode_ == kModeEditSearch || mode_ == kModeViewSearch;
  const bool details = mode_ == kModeEdit || mode_ == kModeNew;
  for (int i = 0; i < kItems; ++i) {
    const bool key = i == kRef || i == kCustId || i == kCustName;
    bool on = search ? key : details && !key;
    if (mode_ == kModeNew && (i == kCustId || i == kCustName)) on = true;
    EnableItem(i, on ? 1 : 0);
  }
  const std::string buts = ManagerCell("BUTS");
  for (int i = 0; i < 4; ++i) {
    const char* caption = m.captions[i];
    if (i == 1 && mode_ == kModeEdit) caption = created_ ? nullptr : booking_.Status == kBookingCancelled ? "Re-activate" : "Cancel\nBooking";
    if (i == 1 && mode_ == kModeView && booking_.Status != kBookingCancelled) caption = nullptr;
    t.KWTSetCellVisible(buts.c_str(), i, caption ? 1 : 0);
    if (!caption) continue;
    CellPrintf(buts.c_str(), i, "%s", caption);
    t.KWTSetTag(buts.c_str(), i, m.tags[i]);
  }
  CellPrintf(ManagerCell("PROMPT").c_str(), 0, "%s",
             mode_ == kModeEdit && created_ ? "Review and modify and press Update or Close when finished" : m.prompt);
  t.KWTCellEnable(ManagerCell("DEPMANAGE").c_str(), 0, mode_ <= kModeEdit ? 1 : 0);
  for (int i = 0; i < 3; ++i) t.KWTSetCellVisible(ManagerCell("CUSTSELECT").c_str(), i, mode_ == kModeNew ? 1 : 0);
  for (const char* c : {"DATESEL", "TIMESEL"}) t.KWTSetCellVisible(ManagerCell(c).c_str(), 0, details ? 1 : 0);
  for (int i = 0; i < 2; ++i) t.KWTSetCellVisible(ManagerCell("DURUPDN").c_str(), i, details ? 1 : 0);
  for (const char* c : {"DATE", "TIME"}) t.KWTCellBackColor(ManagerCell(c).c_str(), 0, details ? EnabledColour() : DisabledColour());
  shownMode_ = mode_;
}

void CBookingControl1::OnRefresh() {
  ScreenTouch& t = TouchApi();
  // The customer: a new number is looked up.
  const int32_t customer = GetInt(kCustId);
  if (customer != shownCustomer_) {
    shownCustomer_ = customer;
    CCustomer1 c;
    if (customer == 0) {
      if (mode_ != kModeEditSearch && mode_ != kModeViewSearch) SetText(kCustName, "", 0);
    } else if (c.Equ(customer)) {
      SetText(kCustName, c.GetDisplayName(50, 0).c_str(), 0);
      Select(kCovers, 0);
    } else {
      SetText(kCustName, "", 0);
      GlobalMsgBox().MessageOk(kManagerTitle, "%s", "Invalid customer number");
    }
  }
  if (mode_ != shownMode_) ShowMode();
  EnableItem(kCustId, mode_ == kModeNew || mode_ == kModeEditSearch || mode_ == kModeViewSearch ? 1 : 0);
  if (mode_ == kModeNew) EnableItem(kCustName, customer == 0 ? 1 : 0);
  int count = 0;
  int32_t total = 0;
  std::string deposit;
  if (booking_.DepositID) {
    CDeposits d;
    if (d.MoveFirst(Format("SELECT * FROM [%s] WHERE [ID]=%d", d.TableName().c_str(), booking_.DepositID).c_str()))
      deposit = Format("%d  %s", booking_.DepositID, brenlo::printing::ScreenMoneyStr(d.Value).c_str());
  }
  if (booking_.BookID) BookingDepositsPaid(booking_.BookID, count, total);
  const std::string state = Format("%lld|%d|%d|%d|%d|%s|%d|%d|%d", static_cast<long long>(booking_.TimePoint),
                                   booking_.Status, BookingDealCount(booking_), count, total, deposit.c_str(), booking_.MadeBy,
                                   static_cast<int>(booking_.TimeMade), mode_);
  if (state == shown_) return;
  shown_ = state;
  CellPrintf(ManagerCell("DATE").c_str(), 0, "%s", ManagerTimeText(booking_.TimePoint, "%a %d %b %Y").c_str());
  CellPrintf(ManagerCell("TIME").c_str(), 0, "%s", ManagerTimeText(booking_.TimePoint, "%H:%M").c_str());
  CellPrintf(ManagerCell("STATUS").c_str(), 0, "%s", BookingStatusText(booking_.Status));
  CellPrintf(ManagerCell("SPECIALSCNT").c_str(), 0, "%d", BookingDealCount(booking_));
  CellPrintf(ManagerCell("DEPOSIT").c_str(), 0, "%s", deposit.c_str());
  CellPrintf(ManagerCell("DEPPAID").c_str(), 0, "%s (%d)", brenlo::printing::ScreenMoneyStr(total).c_str(), count);
  CellPrintf(ManagerCell("DATEMADE").c_str(), 0, "%s", ManagerTimeText(booking_.TimeMade, "%d.%m.%Y %H:%M").c_str());
  if (booking_.MadeBy) {
    CServer s;
    const std::string name = s.Equ(booking_.MadeBy) ? brenlo::text::TrimRight(std::string(s.m_Rec.Name, strnlen(s.m_Rec.Name, sizeof s.m_Rec.Name))) : "???";
    CellPrintf(ManagerCell("MADEBY").c_str(), 0, "%d %s", booking_.MadeBy, name.c_str());
  } else {
    CellPrintf(ManagerCell("MADEBY").c_str(), 0, "%s", "");
  }
  // Use: a pending booking of today; Un-Use: the booking the open table sale is using.
  const std::string buts = ManagerCell("BUTS");
  if (mode_ != kModeNew) {
    CTransaction* sale = DialogHooksGet().currentTran ? DialogHooksGet().currentTran() : nullptr;
    const bool open = DialogHooksGet().tranIsOpen && DialogHooksGet().tranIsOpen();
    const bool ours = open && sale && booking_.Status == kBookingInUse && booking_.BookID != 0 &&
                      sale->head.TrnNo == booking_.TrnnoUse && static_cast<int32_t>(sale->head.BookingID) == booking_.BookID;
    CellPrintf(buts.c_str(), 2, "%s", ours ? "Un-Use" : "Use");
    t.KWTSetTag(buts.c_str(), 2, ours ? "UNUSE" : "USE");
    t.KWTCellEnable(buts.c_str(), 2, ours || (booking_.Status == kBookingBooked && BookingToday(booking_.TimePoint)) ? 1 : 0);
  }
}

int CBookingControl1::OnInput(const InputEvent* e) {
  if (e->code == kCodeCancel) {
    // A closing till ends the dialog whatever it holds.
    if (KWTouch().closing || BookingCloseCheck(*this)) return 0;
    return 1;
  }
  const int more = CKWDlg::OnInput(e);
  return ended_ ? 0 : more;
}

void CBookingControl1::Next() {
  int32_t number = GetInt(kRef);
  if (number == 0) {
    int32_t customer = GetInt(kCustId);
    if (customer == 0) {
      const std::string typed = GetText(kCustName, 0);
      if (brenlo::text::TrimBlanks(typed).empty()) return;
      customer = CustomerSearchByName(ManagerNameSearch(typed));
      if (customer <= 0) return;
    }
    const int chosen = BookingList(brenlo::dialogs::kBookingsAll, customer, nullptr);
    if (chosen < 0) {
      GlobalMsgBox().MessageOk(kManagerTitle, "%s", "No bookings found");
      SetInt(kCustId, 0, 0);
      return;
    }
    if (chosen == 0) return;
    number = chosen;
  }
  CBookingBase found;
  if (!BookingLoad(number, found)) {
    TouchApi().KWTSetCellVisible(ManagerCell("BUTS").c_str(), 1, 0);
    GlobalMsgBox().MessageOk(kManagerTitle, "Booking %d not found", number);
    return;
  }
  booking_ = found;
  KeepSaved();
  BookingToItems();
  SetMode(mode_ == kModeEditSearch && booking_.Status == kBookingBooked ? kModeEdit : kModeView);
  redraw_ = 1;
}

void CBookingControl1::ChooseTime(bool date) {
  int64_t at = booking_.TimePoint ? booking_.TimePoint : std::time(nullptr);
  if (!CDateTimeSelector(date ? 1 : 0).Run(&at)) return;
  if (date && booking_.TimePoint) {
    // A new date keeps the booking's time of day.
    std::tm keep{}, chosen{};
    const std::time_t was = booking_.TimePoint, picked = static_cast<std::time_t>(at);
    localtime_r(&was, &keep);
    localtime_r(&picked, &chosen);
    chosen.tm_hour = keep.tm_hour;
    chosen.tm_min = keep.tm_min;
    chosen.tm_sec = 0;
    chosen.tm_isdst = -1;
    at = std::mktime(&chosen);
  }
  if (static_cast<std::time_t>(at) < std::time(nullptr) - kPastAllowance) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "You may not select a time before now!");
    return;
  }
  booking_.TimePoint = static_cast<std::time_t>(at);
  redraw_ = 1;
}

void CBookingControl1::ViewDay() {
  std::time_t at = booking_.TimePoint ? booking_.TimePoint : std::time(nullptr);
  const bool pick = mode_ == kModeEdit || mode_ == kModeNew;
  const bool chosen = BookingDayViewScreen(at, pick);
  redraw_ = 1;
  if (!pick || !chosen) return;
  if (at < std::time(nullptr) - kPastAllowance) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "You may not select a time before now!");
    return;
  }
  if (booking_.TimePoint && brenlo::dialogs::BookingDayStart(at) != brenlo::dialogs::BookingDayStart(booking_.TimePoint) &&
      !GlobalMsgBox().AskYesNo(kManagerTitle, "Change date from\n%s\nto\n%s?",
                               ManagerTimeText(booking_.TimePoint, "%A %d/%b/%Y").c_str(), ManagerTimeText(at, "%A %d/%b/%Y").c_str()))
    return;
  booking_.TimePoint = at;
}

void CBookingControl1::ManageDeposits() {
  if (booking_.CustomerID == 0) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "First select a customer");
  } else if (booking_.TimePoint == 0) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "First set a booking date");
  } else if (booking_.BookID == 0) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "First update to create booking");
  } else {
    RemovePanel(kManagerPanel);
    BookingDepositsManage(booking_);
    if (BookingManagerActive()) {
      // A deposit of the booking is being sold: the dialog waits for its payment.
      suspended_ = true;
      ended_ = true;
      return;
    }
    TouchShowPanel(kManagerPanel, 0);
    redraw_ = 1;
    shown_.clear();
  }
}

void CBookingControl1::UseOrRelease(bool use) {
  auto hook = DialogHooksGet().bookingUse;
  if (!hook) {
    if (LogOnce("BookingUse")) LogPrintf("BookingUse: bookings are not used at tables on this till");
    return;
  }
  if (!hook(booking_, use)) return;
  std::string error;
  if (!BookingSave(booking_, false, error)) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", error.c_str());
    return;
  }
  KeepSaved();
  usedAtTable_ = true;
  ended_ = true;
}

int CBookingControl1::OnCellTouched(const std::string& cell, int number, int* item) {
  CKWDlg::OnCellTouched(cell, number, item);
  const bool details = mode_ == kModeEdit || mode_ == kModeNew;
  if (cell == "BUTS") {
    ItemsToBooking();
    const std::string tag = TouchApi().TagGet(ManagerCell("BUTS").c_str(), number);
    if (tag == "UPDATE") {
      if (BookingValidate(*this) && BookingDialogSave(*this)) {
        if (mode_ == kModeNew) {
          created_ = true;
          SetMode(kModeEdit);
        } else {
          ended_ = true;
        }
      }
    } else if (tag == "CLOSE" || tag == "CANCEL") {
      if (BookingCloseCheck(*this)) ended_ = true;
    } else if (tag == "CANCELBOOKING") {
      const bool keyboard = OwnsKeyboard();
      if (keyboard) AlphaKbClose();
      BookingCancelOrReactivate(*this);
      if (keyboard) keyboardOwned_ = AlphaKbOpen() == 0;
      shownMode_ = -1;
    } else if (tag == "NEXT") {
      Next();
    } else if (tag == "USE" || tag == "UNUSE") {
      UseOrRelease(tag == "USE");
    }
  } else if (cell == "CUSTSELECT" && mode_ == kModeNew) {
    int chosen = 0;
    const bool keyboard = OwnsKeyboard();
    if (keyboard) AlphaKbClose();
    if (number == 0) chosen = CustomerSearchByName(ManagerNameSearch(GetText(kCustName, 0)));
    else CustomerDialog(number == 1 ? CCustomerControl1::kView : CCustomerControl1::kNew1, chosen);
    if (keyboard) keyboardOwned_ = AlphaKbOpen() == 0;
    if (chosen >= 1) SetInt(kCustId, chosen, 0);
    redraw_ = 1;
  } else if ((cell == "DATESEL" || cell == "TIMESEL") && details) {
    ChooseTime(cell == "DATESEL");
  } else if (cell == "VIEWDAY") {
    ViewDay();
  } else if (cell == "DEPMANAGE" && mode_ <= kModeEdit) {
    ItemsToBooking();
    ManageDeposits();
  } else if (cell == "DURUPDN" && details) {
    const int minutes = GetInt(kDuration) + (number == 0 ? 10 : -10);
    SetInt(kDuration, minutes < 0 ? 0 : minutes, 0);
  } else if (cell == "DEALBUT") {
    ItemsToBooking();
    RemovePanel(kManagerPanel);
    BookingDealsDialog(booking_, mode_ == kModeView);
    TouchShowPanel(kManagerPanel, 0);
    redraw_ = 1;
    shown_.clear();
  }
  return 1;
}

bool CBookingControl1::Run(int kind, int32_t bookId, const std::time_t* at) {
  const int function = kind == kNew ? 424 : kind == kView ? 426 : 425;
  if (!ManagerAllowed(function)) return false;
  kind_ = kind;
  ended_ = usedAtTable_ = created_ = false;
  booking_ = CBookingBase{};
  booking_.Status = 0;
  if (kind == kNew && !BookingNewStart(*this, at, -1)) return false;
  mode_ = kind == kNew ? kModeNew : kind == kView ? (bookId ? kModeView : kModeViewSearch) : (bookId ? kModeEdit : kModeEditSearch);
  CellPrintf(ManagerCell("DATEMADELAB").c_str(), 0, "%s", "Date made:");
  CellPrintf(ManagerCell("MADEBYLAB").c_str(), 0, "%s", "by:");
  const char* selects[] = {"search\nname..", "search\nid..", "new.."};
  for (int i = 0; i < 3; ++i) CellPrintf(ManagerCell("CUSTSELECT").c_str(), i, "%s", selects[i]);
  if (!Open(kManagerPanel, mode_ == kModeView ? 0 : 1, 0)) return false;
  for (int i = 0; i < kItems; ++i) EnableItem(i, mode_ == kModeView ? 0 : 1);
  if (kind == kNew) {
    booking_.Duration = CfgSysInt("BookingDurationDefault");
  } else if (bookId) {
    if (!BookingLoad(bookId, booking_)) {
      GlobalMsgBox().MessageOk(kManagerTitle, "Booking no. %d not found!", bookId);
      RemovePanel(kManagerPanel);
      return false;
    }
  }
  KeepSaved();
  BookingToItems();
  SetMode(mode_);
  RunDialog();
  return true;
}

void CBookingControl1::RunDialog() {
  CKWDlg::Run();
  if (OwnsKeyboard()) AlphaKbClose();
  keyboardOwned_ = 0;
  RemovePanel(kManagerPanel);
  InputSleepMs(100);
}

void CBookingControl1::Resume() {
  ended_ = suspended_ = false;
  if (!Open(kManagerPanel, mode_ == kModeView ? 0 : 1, 1)) return;
  // The deposits are shown again: the payment may have confirmed one.
  shown_.clear();
  shownCustomer_ = -1;
  SetMode(mode_);
  RunDialog();
}

bool BookingValidate(CBookingControl1& dialog) {
  const char* wrong = BookingValidate(dialog.Booking(), std::time(nullptr));
  if (!wrong) return true;
  GlobalMsgBox().MessageOk(kManagerTitle, "%s", wrong);
  return false;
}

bool BookingDialogSave(CBookingControl1& dialog) {
  CBookingBase& b = dialog.Booking();
  const bool isNew = dialog.Mode() == CBookingControl1::kModeNew;
  if (isNew) b.MadeBy = CurrentServerGet().number;
  std::string error;
  if (!BookingSave(b, isNew, error)) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", error.c_str());
    return false;
  }
  dialog.SetRef(b.BookID);
  dialog.KeepSaved();
  return true;
}

bool BookingCancelOrReactivate(CBookingControl1& dialog) {
  CBookingBase& b = dialog.Booking();
  if (!ManagerAllowed(433)) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "Not authorised");
    return true;
  }
  if (b.Status == 0 || b.Status == kBookingInUse || b.Status == kBookingUsed) {
    GlobalMsgBox().MessageOk(kManagerTitle, "%s", "Only pending bookings may be cancelled");
    return true;
  }
  const bool cancelled = b.Status == kBookingCancelled;
  if (!GlobalMsgBox().AskYesNo(kManagerTitle, "%s", cancelled ? "Reactivate this cancelled booking?" : "Cancel this booking?"))
    return true;
  b.Status = cancelled ? kBookingBooked : kBookingCancelled;
  std::string error;
  if (BookingSave(b, false, error)) dialog.KeepSaved();
  else GlobalMsgBox().MessageOk(kManagerTitle, "%s", error.c_str());
  return true;
}

bool BookingCloseCheck(CBookingControl1& dialog) {
  if (dialog.Kind() == CBookingControl1::kView || SameBooking(dialog.Booking(), dialog.Saved())) return true;
  const int answer = GlobalMsgBox().AskChoice(kManagerTitle, "Yes", "No", "Cancel", "%s", "Save changes before close?");
  if (answer == 0) {
    if (BookingValidate(dialog)) BookingDialogSave(dialog);
    return true;
  }
  return answer == 1;
}

bool BookingNewStart(CBookingControl1& dialog, const std::time_t* at, int options) {
  CBookingBase& b = dialog.Booking();
  if (options < 0) options = ManagerSetting("BM_NEWOPTS", 3);
  if (at) {
    b.TimePoint = *at;
  } else {
    PromptBox().Set(kManagerTitle, nullptr, nullptr, nullptr, "%s", "New Booking\nChoose a date");
    const std::time_t today = brenlo::dialogs::BookingDayStart(std::time(nullptr));
    int64_t chosen = std::time(nullptr);
    for (;;) {
      if (!CDateTimeSelector(1).Run(&chosen)) {
        PromptBox().Close();
        return false;
      }
      if (brenlo::dialogs::BookingDayStart(static_cast<std::time_t>(chosen)) >= today) break;
    }
    PromptBox().Close();
    b.TimePoint = static_cast<std::time_t>(chosen);
    if (options & 1) {
      std::time_t picked = b.TimePoint;
      if (BookingDayViewScreen(picked, true) && picked >= std::time(nullptr) - kPastAllowance) b.TimePoint = picked;
    }
  }
  if (options & 2) {
    CNumPad::Saver saver;
    NumPad().Clear();
    PromptBox().Set(kManagerTitle, nullptr, "OK", nullptr, "%s", "Enter number of covers");
    NumPad().acceptButtons = true;
    NumPad().Run(3, 0);
    NumPad().acceptButtons = false;
    PromptBox().Close();
    if (!NumPad().text.empty()) b.Covers = NumPad().value;
  }
  return true;
}

int BookingMenu() {
  static const char* const captions[] = {"View/Edit all", "New", "Edit", "View", "View/Edit today", "Overview", "Exit", nullptr};
  PickerRequest request;
  request.captions = captions;
  request.title = kManagerTitle;
  return PickerChoose(request);
}

void BookingsManager(int preset) {
  if (!ManagerAllowed(426)) return;
  const bool edit = ManagerAllowed(425);
  const bool stayDown = ManagerSetting("BMMENUSTAYDOWN", 1) != 0;
  bool leave = false;
  do {
    const int choice = preset ? preset : BookingMenu();
    auto kept = std::make_unique<CBookingControl1>();
    CBookingControl1& dialog = *kept;
    switch (choice) {
      case 1:
      case 5: {
        int fresh = 0;
        CBookingList list;
        const int chosen = choice == 1 ? list.Run(0, brenlo::dialogs::kBookingsAll, 0, &fresh)
                                       : list.RunToday(brenlo::dialogs::kBookingsOfDay, 0, &fresh);
        if (fresh) {
          dialog.Run(CBookingControl1::kNew, 0);
        } else if (chosen > 0) {
          CBookingBase b;
          const bool pending = BookingLoad(chosen, b) && b.Status == kBookingBooked;
          if (edit && !pending)
            GlobalMsgBox().MessageOk(kManagerTitle, "%s", "Booking does not have Status 'Pending' and may be viewed, not edited");
          dialog.Run(edit && pending ? CBookingControl1::kEdit : CBookingControl1::kView, chosen);
        }
        break;
      }
      case 2: dialog.Run(CBookingControl1::kNew, 0); break;
      case 3: dialog.Run(CBookingControl1::kEdit, 0); break;
      case 4: dialog.Run(CBookingControl1::kView, 0); break;
      case 6: {
        std::time_t at = std::time(nullptr);
        int fresh = 0;
        if (BookingDayOverview(at, &fresh)) dialog.Run(CBookingControl1::kNew, 0, &at);
        break;
      }
      default: leave = true; break;
    }
    if (dialog.UsedAtTable()) leave = true;
    if (dialog.Suspended()) {
      KeptDialog() = std::move(kept);
      leave = true;
    }
    InputSleepMs(200);
  } while (!preset && stayDown && !leave && !KWTouch().closing);
  InputSleepMs(200);
}

void BookingsManagerResume() {
  std::unique_ptr<CBookingControl1>& kept = KeptDialog();
  BookingManagerWaitEnd();
  if (!kept) return;
  InputSleepMs(100);
  kept->Resume();
  if (!kept->Suspended()) kept.reset();
}
