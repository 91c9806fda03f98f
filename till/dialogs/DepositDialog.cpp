/*
 * Runs the deposit screen, which takes a new deposit or finds one by its ID for payment, refund,
 * showing or a query. Execute resets the state, enables the fields for the mode and opens the
 * panel; the input and touch handlers then work until ended_ is set. stage_ is 0 during entry and
 * 1 once a deposit is created or accepted; handlers change stage_ and customer_, and OnRefresh
 * redraws what depends on them. A booking made before its deposit exists waits in pending_ until
 * CreateFromDialog has the deposit's ID. result_ is 1 only when the operator finished with Done or
 * Close.
 */
#include "till/dialogs/DepositDialog.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/accounts/CustomerChanges.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/dialogs/DepositList.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

// -1 means the setting has not been read yet; CustomerOld then reads it once and keeps it here.
std::atomic<int> g_customerOld{-1};

bool CustomerOld() {
  int v = g_customerOld;
  if (v < 0) {
    v = 0;
    IniGetInt(nullptr, "DEPOSITCUSTOMEROLD", &v);
    g_customerOld = v;
  }
  return v != 0;
}

bool IsTitle(const std::string& word) {
  static const char* const kTitles[] = {"MR", "MR.", "MRS", "MRS.", "MISS", "MS",  "MS.",
                                        "MX", "MX.", "LORD", "DR", "DR.",  "SIR", "LADY"};
  for (const char* t : kTitles)
    if (brenlo::text::EqualNoCase(word, t)) return true;
  return false;
}

}  // namespace

// Makes the next split read the setting again, for use after the settings have changed.
void DepositSplitNameReset() { g_customerOld = -1; }

// Splits at blanks and commas, and a run of them makes no empty word. "Mr John Smith" gives title
// Mr, first John, last Smith. The three results are cleared first, so an empty name leaves all of
// them empty.
void DepositSplitName(const std::string& name, std::string& title, std::string& first, std::string& last) {
  title.clear();
  first.clear();
  last.clear();
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, which would otherwise never be pushed.
  for (char c : name + " ") {
    if (c == ',' || c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (words.empty()) return;
  // With the setting on, the first word is the first name and the second the last name, with no
  // test for a title.
  if (CustomerOld()) {
    first = words[0];
    if (words.size() > 1) last = words[1];
    return;
  }
  if (words.size() == 1) {
    last = std::string(brenlo::text::TrimBlanks(name));
    return;
  }
  // A title followed by one word takes that word as the last name: "Mrs Jones" has no first name.
  if (IsTitle(words[0])) {
    title = words[0];
    if (words.size() == 2) {
      last = words[1];
    } else {
      first = words[1];
      last = words[2];
    }
    return;
  }
  first = words[0];
  // Without a title the second and third words form the last name: "Anna van Dyk" gives first
  // Anna, last "van Dyk".
  last = words.size() == 2 ? words[1] : words[1] + " " + words[2];
}

namespace {

constexpr const char* kDepositPanel = "DEPOSIT";
constexpr const char* kDepositTitle = "${N} Customer Deposits";

std::string DepositCell(const char* name) { return std::string(kDepositPanel) + "." + name; }

void DepositShow(const char* name, int number, bool on) { TouchApi().KWTSetCellVisible(DepositCell(name).c_str(), number, on ? 1 : 0); }

std::string DepositStamp(const SYSTEMTIME& t) {
  return Format("%02d/%02d/%04d  %02d:%02d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute);
}

bool CustomersEnabled() { return CfgSysInt("CustomersEnable") != 0; }

// The confirmed status has no case because StatusChecked accepts it before asking for a text. The
// mode matters only for a refunded deposit.
const char* DepositStatusRefusal(int32_t status, int mode) {
  switch (status) {
    case kDepositInvalid: return "This deposit is invalid";
    case kDepositUnpaid: return "This deposit has not been paid";
    case kDepositCancelled: return "This deposit has been cancelled";
    case kDepositUsed: return "This deposit has been used";
    case kDepositRefunded:
      return mode == CDepositDialog::kForRefund ? "This deposit has already been refunded" : "This deposit has been refunded!";
    default: return "This deposit is invalid";
  }
}

}  // namespace

// The four tables run in the order of the field enum and must be changed together. Each item's
// values points into this object's own values_, so the item and the code here work on the same
// text.
CDepositDialog::CDepositDialog() {
  const char* names[kFields] = {"NAME", "AMOUNT", "DETAILS", "ID"};
  const int counts[kFields] = {1, 1, 4, 1};
  const int lengths[kFields] = {40, 9, 40, 12};
  const int types[kFields] = {'A', 'M', 'A', 'N'};
  for (int i = 0; i < kFields; ++i) {
    items_[i].page = 1;
    items_[i].name = names[i];
    items_[i].count = counts[i];
    items_[i].maxLength = lengths[i];
    items_[i].type = types[i];
    items_[i].values = values_[i];
  }
  items_[kId].next = kName;
  padTextItem_ = kId;
  deposit_ = DepositEmpty();
  product_ = DepositEmpty();
}

// With a customer given the name is locked, so entry starts at the amount. Showing a deposit
// enables no field, hence -1.
int CDepositDialog::InitialItem() {
  if (mode_ == kEnter) return customer_ ? kAmount : kName;
  return mode_ == kShow ? -1 : kId;
}

// Joins the four lines with newlines and strips blanks and newlines from the end only. The lines
// "cake", "", "two tiers", "" keep the empty line in the middle and lose the last one.
// LoadToDialog splits the text again at the newlines.
std::string CDepositDialog::JoinedDetails() {
  std::string joined;
  for (int i = 0; i < 4; ++i) {
    if (i) joined += '\n';
    joined += GetText(kDetails, i);
  }
  while (!joined.empty() && (joined.back() == ' ' || joined.back() == '\n')) joined.pop_back();
  return joined;
}

// Takes the prompt and the two captions from mode and stage. What the buttons do is decided
// separately in OnCellTouched, so both places must change together.
void CDepositDialog::LayOut() {
  const char* prompt = "";
  const char* buttons[2] = {"Cancel", "Next"};
  const bool confirmed = stage_ == 1;
  switch (mode_) {
    case kEnter:
      prompt = confirmed ? "Press Done to close" : "Enter information and press Next";
      buttons[1] = confirmed ? "Done" : "Next";
      break;
    case kForPayment:
    case kForRefund:
      prompt = confirmed ? "Press Done to close" : "Enter Deposit ID and press Next";
      if (confirmed) buttons[0] = "Back", buttons[1] = "Done";
      break;
    case kShow:
      prompt = "press Close";
      buttons[0] = "Print", buttons[1] = "Close";
      break;
    default:
      prompt = "Enter ID and press Return";
      buttons[0] = "Print", buttons[1] = "Close";
      break;
  }
  CellPrintf(DepositCell("PROMPT").c_str(), 0, "%s", prompt);
  for (int i = 0; i < 2; ++i) CellPrintf(DepositCell("BUTS").c_str(), i, "%s", buttons[i]);
  // Remembers the stage drawn, so that OnRefresh lays out again only after stage_ has moved.
  laidOut_ = stage_;
}

// A customer number fixes the name: it is taken from the customer record and the field is locked.
// Without one, the field is opened again only while a new deposit is being entered.
void CDepositDialog::ShowCustomer() {
  const std::string cell = DepositCell("CUSTID");
  if (customer_ > 0) {
    CCustomer1 c;
    const std::string name = c.Equ(customer_) ? c.GetDisplayName(items_[kName].maxLength, 0) : std::string();
    CellPrintf(cell.c_str(), 0, "%d ", customer_);
    SetText(kName, name.c_str(), 0);
    EnableItem(kName, 0);
  } else {
    CellPrintf(cell.c_str(), 0, "%s", "--- ");
    if (mode_ == kEnter && stage_ == 0) EnableItem(kName, 1);
  }
  shownCustomer_ = customer_;
}

// The handlers just set stage_ or customer_; the comparison here brings the screen into line, so
// they need not draw it themselves.
void CDepositDialog::OnRefresh() {
  if (stage_ != laidOut_) LayOut();
  if (customer_ != shownCustomer_) ShowCustomer();
}

// Checks the entries, requests the deposit and then stores a waiting booking. False means that no
// deposit was made and the operator has been told why.
bool CDepositDialog::CreateFromDialog() {
  // Starts from an empty record, so a second try carries nothing over from a failed one. Only the
  // VAT rate, VAT band and PLU come from the product given to Execute.
  deposit_ = DepositEmpty();
  deposit_.VatRate = product_.VatRate;
  deposit_.VatBand = product_.VatBand;
  deposit_.Plu = product_.Plu;
  const std::string name(brenlo::text::TrimBlanks(GetText(kName, 0)));
  if (name.empty()) {
    GlobalMsgBox().MessageOk(kDepositTitle, "%s", "Customer Name has not been entered");
    return false;
  }
  DepositSetText(deposit_.CustomerName, name);
  if (customer_ >= 1) deposit_.CustomerID = customer_;
  DepositSetText(deposit_.Description, JoinedDetails());
  deposit_.BookID = booking_;
  const std::string amount = GetText(kAmount, 0);
  const double value = std::atof(amount.c_str());
  // atof gives 0 for text that is not a number, so such text is refused here too.
  if (amount.empty() || value == 0) {
    GlobalMsgBox().MessageOk(kDepositTitle, "%s", "The amount may not be zero!");
    return false;
  }
  // The small addition makes up for binary fractions before the cut to whole hundredths: 0.29 *
  // 100 comes out just under 29 and would be cut to 28.
  deposit_.Value = static_cast<int32_t>(value * 100 + 0.00000001);
  deposit_.SrvNo = CurrentServerGet().number;
  deposit_.IssueType = 0;
  if (!CDepositControl::RequestNew(deposit_)) {
    const int error = CDepositControl::GetLastError();
    CellPrintf(DepositCell("PROMPT").c_str(), 0, "RequestNew error %d", error);
    GlobalMsgBox().MessageOk(kDepositTitle, "Deposit RequestNew error %d", error);
    return false;
  }
  // The booking needs the deposit's ID, which exists only now. Once saved, its own number is
  // written back to the deposit, so that each refers to the other.
  if (hasPending_) {
    pending_.DepositID = deposit_.ID;
    std::string error;
    if (BookingSave(pending_, true, error)) {
      booking_ = pending_.BookID;
      deposit_.BookID = booking_;
      CDepositControl::SetBookingID(deposit_.ID, booking_);
      hasPending_ = false;
    } else {
      // A booking that cannot be stored does not undo the deposit, which has already been created;
      // the reason goes to the log.
      LogPrintf("DepositCreateFromDialog: booking not stored: %s", error.c_str());
    }
  }
  return true;
}

// Queries into a local record, so a number that is not found leaves deposit_ and the fields as
// they were.
bool CDepositDialog::LoadToDialog(int32_t number) {
  deposit_def d = DepositEmpty();
  d.ID = number;
  if (!CDepositControl::Query(d)) {
    GlobalMsgBox().MessageOk(kDepositTitle, "Could not find ID %d (%d)", number, CDepositControl::GetLastError());
    return false;
  }
  deposit_ = d;
  customer_ = d.CustomerID;
  SetText(kName, d.CustomerName, 0);
  SetInt(kId, d.ID, 0);
  SetAmount(kAmount, d.Value, 0);
  const std::string details(d.Description);
  size_t from = 0;
  // Shares the stored text out over the four lines. Once no newline is left, from becomes npos and
  // the remaining lines are emptied, which removes text of a deposit shown before.
  for (int i = 0; i < 4; ++i) {
    const size_t end = from == std::string::npos ? std::string::npos : details.find('\n', from);
    SetText(kDetails, from == std::string::npos ? "" : details.substr(from, end == std::string::npos ? end : end - from).c_str(), i);
    from = end == std::string::npos ? end : end + 1;
  }
  CellPrintf(DepositCell("DATTIM").c_str(), 0, "%s", DepositStamp(d.CreationTime).c_str());
  CellPrintf(DepositCell("STATUS").c_str(), 0, "%s", DepositStatusText(d.Status));
  ShowBooking(&deposit_);
  return true;
}

bool CDepositDialog::LookUp() {
  const int32_t number = static_cast<int32_t>(std::atol(GetText(kId, 0).c_str()));
  // An early notice for payment only. Nothing is reserved here; DepositReserveForPayment does that
  // after the dialog has closed.
  if (mode_ == kForPayment) {
    int holder = 0;
    if (CDepositControl::IsReserved(number, g_TillNo, holder)) {
      GlobalMsgBox().MessageOk(kDepositTitle, "This deposit is being used at till %d!", holder);
      return false;
    }
  }
  return LoadToDialog(number);
}

// Only a confirmed deposit moves on to stage 1. The ID is then locked, so the number on the screen
// stays that of the deposit accepted. A refused deposit remains shown at stage 0, where another ID
// can be entered.
bool CDepositDialog::StatusChecked() {
  if (!LookUp()) return false;
  if (deposit_.Status == kDepositConfirmed) {
    stage_ = 1;
    EnableItem(kId, 0);
    DepositShow("DATTIM", 0, true);
    DepositShow("STATUS", 0, true);
    return true;
  }
  GlobalMsgBox().MessageOk(kDepositTitle, "%s", DepositStatusRefusal(deposit_.Status, mode_));
  return false;
}

// Returns to the entry of an ID. The record and the customer are cleared along with the fields, so
// nothing of the deposit just left can be accepted by Done.
void CDepositDialog::Back() {
  stage_ = 0;
  for (int i = 0; i < kFields; ++i)
    for (int j = 0; j < items_[i].count; ++j) {
      values_[i][j].clear();
      ShowValue(i, j);
    }
  deposit_ = DepositEmpty();
  customer_ = 0;
  EnableItem(kId, 1);
  Select(kId, 0);
  DepositShow("DATTIM", 0, false);
  DepositShow("STATUS", 0, false);
}

// True lets Next go on. The check applies only when deposits work with bookings and no customer is
// chosen yet.
bool CDepositDialog::CustomerCheck() {
  if (!DepositWithBooking() || customer_ > 0) return true;
  const std::string name = GetText(kName, 0);
  if (brenlo::text::TrimBlanks(name).empty()) {
    GlobalMsgBox().MessageOk(kDepositTitle, "%s", "Customer name has not been entered!");
    return false;
  }
  std::string title, first, last;
  DepositSplitName(name, title, first, last);
  // The names are bound as quoted literals: a name with a quote (O'Brien) is found, never run as SQL.
  CCustomer1 c;
  // Compares last and first name among active customers; the title split off above plays no part.
  const std::string sql = Format("SELECT * FROM %s WHERE [LastName]=%s AND [FirstName]=%s AND [Active]<>0 ", c.get_Name().c_str(),
                                 brenlo::sql::QuoteLiteral(last).c_str(), brenlo::sql::QuoteLiteral(first).c_str());
  // No match is no error: CustomerCreate adds the customer afterwards. If the operator declines a
  // match, false keeps the screen open so that the name can be changed.
  if (!c.OpenGet(sql.c_str())) return true;
  if (!GlobalMsgBox().AskYesNo(kDepositTitle, "Customer already exists (ID=%d)\nAccept existing customer?", c.m_Rec.ID)) return false;
  customer_ = c.m_Rec.ID;
  return true;
}

// A booking made or waiting satisfies the check. Otherwise 2 lets the operator go on without one,
// 3 demands one, and other values ask nothing.
bool CDepositDialog::BookingCheck() {
  if (booking_ || hasPending_) return true;
  const int with = DepositWithBooking();
  if (with == 2) return GlobalMsgBox().AskYesNo(kDepositTitle, "%s", "No booking has been made\nContinue without?");
  if (with == 3) {
    GlobalMsgBox().MessageOk(kDepositTitle, "%s", "No booking has been made. You must make a booking");
    return false;
  }
  return true;
}

// Does nothing when a customer is already known, so it can be called from both BookingCreate and
// Next without adding the customer twice.
void CDepositDialog::CustomerCreate() {
  if (!DepositWithBooking() || customer_ > 0) return;
  customer_def record{};
  record.Active = 1;
  record.CreditLimit = CfgSysInt("CustomerCreditLimitDefault");
  DepositSplitName(GetText(kName, 0), record.Title, record.FirstName, record.LastName);
  std::string error;
  // Update takes the record as new, and record.ID is then read as the customer's number.
  if (CCustomerControl1::Update(record, true, error)) {
    customer_ = record.ID;
  } else {
    GlobalMsgBox().MessageOk(kDepositTitle, "%s", error.c_str());
  }
}

// With a record, its stored booking is shown; with null, the one belonging to the entry in
// progress, either waiting in pending_ or given by number.
void CDepositDialog::ShowBooking(const deposit_def* record) {
  const bool withTime = DepositWithBookingTime();
  auto stamp = [withTime](std::time_t at) {
    const SYSTEMTIME t = brenlo::opdb::LocalSystemTime(at);
    return withTime ? Format("%02d/%02d/%04d  %02d:%02d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute)
                    : Format("%02d/%02d/%04d", t.wDay, t.wMonth, t.wYear);
  };
  std::string date;
  int shown = 0;
  if (record && record->BookID) {
    shown = record->BookID;
    CBooking b;
    if (b.SelectByBookID(record->BookID)) date = stamp(b.TimePoint);
    else LogPrintf("CDepositControl::ShowBooking depid=%d bookid=%d not found", record->ID, record->BookID);
  } else if (!record && hasPending_) {
    // A waiting booking has no number yet, so its date appears beside " none ".
    date = stamp(pending_.TimePoint);
  } else if (!record && booking_) {
    shown = booking_;
    CBooking b;
    if (b.SelectByBookID(booking_)) date = stamp(b.TimePoint);
  }
  if (shown) CellPrintf(DepositCell("BOOKID").c_str(), 0, "%d", shown);
  else CellPrintf(DepositCell("BOOKID").c_str(), 0, "%s", " none ");
  CellPrintf(DepositCell("BOOKDATE").c_str(), 0, "%s", date.c_str());
  DepositShow("BOOKDATE", 0, !date.empty());
  const std::string but = DepositCell("BOOKBUT");
  if (!DepositWithBooking()) {
    CellPrintf(but.c_str(), 0, "%s", "");
    TouchApi().KWTSetTag(but.c_str(), 0, "");
    DepositShow("BOOKBUT", 0, false);
    return;
  }
  const bool has = (record && record->BookID) || (!record && (booking_ || hasPending_));
  CellPrintf(but.c_str(), 0, "%s", has ? "Remove..." : "Create...");
  // The tag, not the caption, tells OnCellTouched what the button does, so both are set together.
  TouchApi().KWTSetTag(but.c_str(), 0, has ? "BookManage" : "BookCreate");
  const bool loaded = deposit_.ID != 0;
  // During entry the button offers only a first booking and disappears once there is one. When
  // showing or querying it needs a loaded deposit to act on.
  DepositShow("BOOKBUT", 0, (mode_ == kEnter && !booking_ && !hasPending_) || ((mode_ == kShow || mode_ == kQuery) && loaded));
}

void CDepositDialog::BookingCreate() {
  // The customer comes first, because the booking takes its customer number from customer_ below.
  if (customer_ <= 0) CustomerCreate();
  const SYSTEMTIME today = brenlo::opdb::LocalSystemTime(std::time(nullptr));
  // The limit is the start of today, so a time earlier today is still accepted.
  const std::time_t todayStart = brenlo::opdb::LocalTimeMake(today.wYear, today.wMonth, today.wDay);
  int64_t at = 0;
  for (;;) {
    GlobalMsgBox().Set(kDepositTitle, nullptr, nullptr, nullptr, "%s", "New Booking\nChoose a date");
    // Each round starts again at noon today. The date selector keeps that hour, and the time
    // selector then keeps the chosen day and changes only hour and minute.
    at = brenlo::opdb::LocalTimeMake(today.wYear, today.wMonth, today.wDay, 12, 0);
    const int chosen = CDateTimeSelector(1).Run(&at);
    GlobalMsgBox().Close();
    if (!chosen) return;
    if (DepositWithBookingTime()) {
      GlobalMsgBox().Set(kDepositTitle, nullptr, nullptr, nullptr, "%s", "Choose the time");
      const int timed = CDateTimeSelector(0).Run(&at);
      GlobalMsgBox().Close();
      if (!timed) return;
    }
    if (at >= todayStart) break;
    GlobalMsgBox().MessageOk(kDepositTitle, "%s", "You may not select a date before now!");
  }
  // Without booking times the booking is kept at midnight of its day: noon on 14 May becomes 00:00
  // on 14 May. This comes after the test against the start of today, which such a time also
  // passes.
  if (!DepositWithBookingTime()) {
    const SYSTEMTIME day = brenlo::opdb::LocalSystemTime(static_cast<std::time_t>(at));
    at = brenlo::opdb::LocalTimeMake(day.wYear, day.wMonth, day.wDay);
  }
  pending_ = CBookingBase{};
  pending_.CustomerID = customer_;
  pending_.TimePoint = static_cast<std::time_t>(at);
  pending_.MadeBy = CurrentServerGet().number;
  pending_.Info = JoinedDetails();
  hasPending_ = true;
  // Here the deposit already exists, so the booking is saved and linked at once. During entry it
  // stays in pending_ for CreateFromDialog.
  if (mode_ != kEnter && deposit_.ID) {
    pending_.DepositID = deposit_.ID;
    std::string error;
    if (BookingSave(pending_, true, error) && CDepositControl::SetBookingID(deposit_.ID, pending_.BookID))
      deposit_.BookID = pending_.BookID;
    hasPending_ = false;
  }
  ShowBooking(mode_ == kEnter ? nullptr : &deposit_);
}

// Both checks come before anything is stored, so a refusal there leaves no new customer behind
// from this step. The customer is made before the deposit, which records the customer's number.
void CDepositDialog::Next() {
  if (!CustomerCheck() || !BookingCheck()) return;
  CustomerCreate();
  CellPrintf(DepositCell("PROMPT").c_str(), 0, "%s", "Please wait...");
  if (!CreateFromDialog()) {
    laidOut_ = -1;   // the prompt again, unless it shows the failure
    if (CDepositControl::GetLastError() == 0) LayOut();
    return;
  }
  SetInt(kId, deposit_.ID, 0);
  // The deposit now exists, so its fields are locked and the ID, hidden during entry, is shown.
  // Stage 1 turns the Next button into Done.
  for (int i = 0; i < kFields; ++i) EnableItem(i, 0);
  items_[kId].visible = 1;
  DepositShow("IDLAB", 0, true);
  DepositShow("ID", 0, true);
  stage_ = 1;
  ShowBooking(nullptr);
}

int CDepositDialog::OnInput(const InputEvent* e) {
  const bool lookUpMode = mode_ == kForPayment || mode_ == kQuery || mode_ == kForRefund;
  const bool onId = CurrentItem() == kId && IsItemEnabled(kId);
  const bool enter = e->code == 13 || e->code == 10;
  // Enter or a scan in the ID field looks the deposit up directly, without the Next button. It
  // only shows the deposit; for payment or refund, Next must still check its status.
  if (lookUpMode && onId && (enter || e->code == kCodeScanned)) {
    if (e->code == kCodeScanned) {
      // Scanned text arrives in the number pad's buffer. It is cut to the field's 12 characters
      // and the buffer is cleared, so it is not left for the next input.
      values_[kId][0] = NumPad().text.substr(0, static_cast<size_t>(items_[kId].maxLength));
      ShowValue(kId, 0);
      NumPad().Clear();
    }
    // A query starts with its buttons hidden; they appear with the first deposit found, when there
    // is something to print.
    if (LookUp() && mode_ == kQuery) DepositShow("BUTS", 0, true);
    return ended_ ? 0 : 1;
  }
  if (enter && mode_ != kEnter && mode_ != kShow) return 1;
  const int more = CKWDlg::OnInput(e);
  // An end that comes from the base class counts as a cancel. An end by the buttons is carried in
  // ended_ and keeps the result they set.
  if (!more) result_ = 0;
  return ended_ ? 0 : more;
}

// Handles the panel's own cells after the base class has seen the touch. It returns 1 throughout;
// the end of the dialog is signalled by ended_, which OnInput turns into 0.
int CDepositDialog::OnCellTouched(const std::string& cell, int number, int* item) {
  CKWDlg::OnCellTouched(cell, number, item);
  if (cell == "AMTSET") {
    if (!IsItemEnabled(kAmount)) return 1;
    static const int kAdd[] = {0, 5, 10, 20, 50};
    if (number < 0 || number > 4) return 1;
    // Amounts are in hundredths, so the steps are multiplied by 100: 2.50 and a touch on cell 2
    // give 250 + 1000 = 1250. Cell 0 sets the amount back to zero.
    SetAmount(kAmount, number == 0 ? 0 : GetAmount(kAmount) + kAdd[number] * 100L, 0);
    return 1;
  }
  if (cell == "DETCLEAR") {
    if (!IsItemEnabled(kDetails)) return 1;
    for (int i = 0; i < 4; ++i) {
      // The cell works as a switch: the first touch saves the four lines and empties them, the
      // next puts the saved text back.
      if (detailsCleared_) {
        SetText(kDetails, savedDetails_[i].c_str(), i);
      } else {
        savedDetails_[i] = GetText(kDetails, i);
        SetText(kDetails, "", i);
      }
    }
    detailsCleared_ = !detailsCleared_;
    return 1;
  }
  if (cell == "BOOKSHOW") {
    const std::string at = DepositCell("BOOKSHOW");
    // The tag holds which view comes next. The booking's lines are only printed over the detail
    // cells and the field's values stay untouched, so ShowValue can bring the details back.
    if (TouchApi().TagGet(at.c_str(), 0) == "InfoShow") {
      for (int i = 0; i < 4; ++i) ShowValue(kDetails, i);
      CellPrintf(at.c_str(), 0, "%s", "Show\nbooking");
      TouchApi().KWTSetTag(at.c_str(), 0, "BookShow");
      return 1;
    }
    std::string lines[4];
    CBooking b;
    const int32_t shown = deposit_.BookID ? deposit_.BookID : booking_;
    if (b.SelectByBookID(shown)) {
      lines[0] = Format("BOOKING REF: %d", shown);
      lines[1] = EnglishTimeText(b.TimePoint, "%A %d/%b/%Y %H:%M");
      CCustomer1 c;
      lines[2] = c.Equ(b.CustomerID) ? c.GetDisplayName(40, 0) : Format("Unknown Customer ID (%d)", b.CustomerID);
    } else {
      lines[0] = Format("Unknown booking ref (%d)", shown);
    }
    const std::string details = DepositCell("DETAILS");
    for (int i = 0; i < 4; ++i) CellPrintf(details.c_str(), i, "%s", lines[i].c_str());
    CellPrintf(at.c_str(), 0, "%s", "Show\ndetails");
    TouchApi().KWTSetTag(at.c_str(), 0, "InfoShow");
    return 1;
  }
  if (cell == "BOOKBUT") {
    const std::string tag = TouchApi().TagGet(DepositCell("BOOKBUT").c_str(), 0);
    if (tag == "BookManage") {
      if (!GlobalMsgBox().AskYesNo(kDepositTitle, "%s", "Remove booking from deposit?")) return 1;
      // Only the link from the deposit is removed; the booking itself is not deleted here.
      if (deposit_.ID && CDepositControl::SetBookingID(deposit_.ID, 0)) deposit_.BookID = 0;
      booking_ = 0;
      hasPending_ = false;
      ShowBooking(deposit_.ID ? &deposit_ : nullptr);
    } else if (tag == "BookCreate") {
      BookingCreate();
    }
    return 1;
  }
  if (cell == "SEARCHNAME" || cell == "SEARCHID" || cell == "CUSTNEW") {
    int chosen = 0;
    if (cell == "SEARCHNAME") {
      customer_def key{};
      std::string title;
      // The typed name, split into its parts, serves as the search key; the title is left out.
      DepositSplitName(GetText(kName, 0), title, key.FirstName, key.LastName);
      chosen = CustomerSearch(key, CCustomerSearchList::kByName);
    } else {
      // If this dialog owns the keyboard, it gives it up while the customer screen runs and opens
      // it again afterwards. keyboardOwned_ is set only if that opening succeeds.
      const bool keyboard = OwnsKeyboard();
      if (keyboard) AlphaKbClose();
      keyboardOwned_ = 0;
      CustomerDialog(cell == "SEARCHID" ? CCustomerControl1::kView : CCustomerControl1::kNew1, chosen);
      if (keyboard) keyboardOwned_ = AlphaKbOpen() == 0;
      redraw_ = 1;
    }
    // A cancelled choice leaves the customer as it was. For a new one, OnRefresh fills in the name
    // and locks it.
    if (chosen >= 1) customer_ = chosen;
    return 1;
  }
  if (cell != "BUTS") return 1;
  if (number == 0) {
    switch (mode_) {
      case kEnter:
        if (!GlobalMsgBox().AskYesNo(kDepositTitle, "%s", "Cancel Deposit Entry?")) return 1;
        // At stage 1 the deposit has already been created, so a cancel must mark it as cancelled;
        // before that there is nothing to undo.
        if (stage_ == 1) CDepositControl::SetStatus(deposit_.ID, kDepositCancelled, 0);
        ended_ = true;
        break;
      case kForPayment:
      case kForRefund:
        // For a payment or refund the first button reads Back once a deposit is accepted. It
        // returns to the ID and does not end the dialog.
        if (stage_ == 1) {
          Back();
          break;
        }
        if (!GlobalMsgBox().AskYesNo(kDepositTitle, "%s", mode_ == kForPayment ? "Cancel Deposit Payment?" : "Cancel Deposit Refund?"))
          return 1;
        ended_ = true;
        break;
      default:
        if (deposit_.ID) DepositReport(deposit_);
        break;
    }
    return 1;
  }
  if (number != 1) return 1;
  if (mode_ == kShow || mode_ == kQuery) {
    result_ = 1;
    ended_ = true;
  } else if (stage_ == 1) {
    // The export waits for Done, so a deposit cancelled after its creation is not exported from
    // here.
    if (mode_ == kEnter) DepositCreatedExport(static_cast<uint32_t>(deposit_.ID));
    result_ = 1;
    ended_ = true;
  } else if (mode_ == kEnter) {
    Next();
  } else {
    StatusChecked();
  }
  return 1;
}

// Returns 1 when finished and 0 when cancelled or not opened; number is changed only on 1. All
// state is reset first, so one dialog object can be run again.
int CDepositDialog::Execute(int mode, int32_t& number, int customer, int booking, const deposit_def& product) {
  if (!DepositsAllowed(false)) return 0;
  mode_ = mode;
  product_ = product;
  customer_ = customer;
  booking_ = booking;
  hasPending_ = false;
  stage_ = 0;
  // -1 matches no stage and no customer number in use, so the first OnRefresh draws both.
  laidOut_ = shownCustomer_ = -1;
  result_ = 0;
  ended_ = false;
  deposit_ = DepositEmpty();
  CScannerEnable scanning;
  ScreenTouch& t = TouchApi();
  KWTRect keyboardAt{};
  // The keyboard's place is noted before the panel opens and restored at the end, so other screens
  // find it where it was.
  const bool keyboardKnown = t.KWTGetRect("ALPHAKB", &keyboardAt) != 0;
  // All fields start disabled and the mode then opens its own: name, amount and details for entry,
  // the ID for a search, none for showing.
  for (int i = 0; i < kFields; ++i) items_[i].enabled = 0, items_[i].visible = 1;
  if (mode == kEnter) {
    items_[kName].enabled = customer ? 0 : 1;
    items_[kAmount].enabled = items_[kDetails].enabled = 1;
    items_[kId].visible = 0;
  } else if (mode != kShow) {
    items_[kId].enabled = 1;
  }
  if (!Open(kDepositPanel, mode == kShow ? 0 : 1, 0)) return 0;
  if (mode != kShow && !OwnsKeyboard()) {
    GlobalMsgBox().MessageOk("Deposit Control", "%s", "Error in KWTKBCreate");
    return 0;
  }
  CellPrintf(DepositCell("TITLE").c_str(), 0, "%s Customer Deposits", "Pexon POS");
  const bool customers = CustomersEnabled();
  DepositShow("CUSTLAB", 0, customers);
  DepositShow("CUSTID", 0, customers);
  CellPrintf(DepositCell("CUSTLAB").c_str(), 0, "%s", "Customer No:");
  CellPrintf(DepositCell("IDLAB").c_str(), 0, "%s", "Deposit ID:");
  // The search buttons make sense only for a new deposit that came without a customer, and only
  // when customers are switched on.
  const bool buttons = mode == kEnter && !customer && customers;
  const char* const captions[] = {"name..", "id..", "new.."};
  const char* const cells[] = {"SEARCHNAME", "SEARCHID", "CUSTNEW"};
  for (int i = 0; i < 3; ++i) {
    CellPrintf(DepositCell(cells[i]).c_str(), 0, "%s", captions[i]);
    DepositShow(cells[i], 0, buttons);
    t.KWTCellEnable(DepositCell(cells[i]).c_str(), 0, buttons ? 1 : 0);
  }
  for (int i = 0; i < 5; ++i) DepositShow("AMTSET", i, mode == kEnter);
  DepositShow("DETCLEAR", 0, mode == kEnter);
  for (const char* c : {"DATTIM", "STATUS"}) {
    CellPrintf(DepositCell(c).c_str(), 0, "%s", "");
    t.KWTCellBackColor(DepositCell(c).c_str(), 0, DisabledColour());
    DepositShow(c, 0, mode == kShow || mode == kQuery);
  }
  ShowBooking(nullptr);
  // The panel must be open before this, because loading writes straight into its cells.
  if (mode == kShow && !LoadToDialog(number)) return 0;
  DepositShow("IDLAB", 0, mode != kEnter);
  DepositShow("BUTS", 0, mode != kQuery);
  DepositShow("BOOKSHOW", 0, booking != 0);
  t.KWTSetTag(DepositCell("BOOKSHOW").c_str(), 0, "BookShow");
  Run();
  RemovePanel(kDepositPanel);
  if (OwnsKeyboard()) AlphaKbClose();
  keyboardOwned_ = 0;
  if (keyboardKnown) TouchMoveToXY("ALPHAKB", keyboardAt.left, keyboardAt.top, 0);
  if (result_) number = deposit_.ID;
  return result_;
}

int DepositDialog(int mode, int32_t& number, int customer, int booking) {
  CDepositDialog dialog;
  return dialog.Execute(mode, number, customer, booking, DepositEmpty());
}

int DepositDialogRun(int mode, int32_t& number) { return DepositDialog(mode, number, 0, 0); }

// Lets the operator choose a deposit and then reserves it for this till. amount and number are
// written only when both steps succeed.
int DepositReserveForPayment(int32_t& amount, int32_t& number) {
  if (!DepositsAllowed(false)) return 0;
  CDepositDialog dialog;
  int32_t chosen = 0;
  if (!dialog.Execute(CDepositDialog::kForPayment, chosen, 0, 0, DepositEmpty()) || chosen == 0) return 0;
  int holder = 0;
  // The dialog only looked at the reservation, and another till may have taken the deposit since,
  // so this call decides. On failure holder tells whether this till or another one has it.
  if (!CDepositControl::Reserve(chosen, g_TillNo, holder)) {
    if (holder == g_TillNo) GlobalMsgBox().MessageOk(kDepositTitle, "Deposit %d is in use\nat this till!", chosen);
    else GlobalMsgBox().MessageOk(kDepositTitle, "Deposit %d is in use\nat till %d!", chosen, holder);
    return 0;
  }
  // The dialog object still holds the accepted deposit after Execute has returned, so its value
  // needs no second query.
  amount = dialog.Deposit().Value;
  number = chosen;
  return 1;
}
