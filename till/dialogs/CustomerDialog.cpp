/*
 * Runs the customer dialog, in which a customer is found, created, edited, viewed or picked, and
 * the menu that leads to it. The mode says why the dialog was opened and the state says what it is
 * asking for now. Input and buttons mostly just change the number or the state; OnRefresh then
 * notices that the number differs from the last one loaded, or the state from the last one laid
 * out, and loads the record or redraws the buttons. The end is told by two flags, one for closing
 * and one for whether the result counts.
 */
#include "till/dialogs/CustomerDialog.h"

#include <cstdlib>
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/dialogs/AccountStatement.h"
#include "till/dialogs/DialogHooks.h"
#include "till/payments/Payments.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kCustDetPanel = "CUSTDET";
constexpr const char* kCustBoxTitle = "${N} Customer Manager";

struct ModeInfo {
  int function;
  const char* caption;
};
// Pairs a mode with the function number the server must be allowed and the word shown in the
// title.
ModeInfo ModeOf(int mode) {
  switch (mode) {
    case 3: return {418, "Edit"};
    case 4: return {417, "Edit, select or new"};
    case 5:
    case 6: return {419, "View"};
    default: return {417, "New"};
  }
}

// The entry the cursor starts on in each mode, remembered for the process.
std::map<int, int>& Remembered() {
  static std::map<int, int> map;
  return map;
}

// The first reading of a key is kept for the life of the process, a 0 included, so a changed
// setting needs a restart.
int Setting(const char* key) {
  static std::map<std::string, int> read;
  const auto it = read.find(key);
  if (it != read.end()) return it->second;
  int v = 0;
  IniGetInt(nullptr, key, &v);
  read[key] = v;
  return v;
}

bool Allowed(int function) {
  auto ok = DialogHooksGet().serverFunctionLevelOk;
  // Without the hook installed the answer is no, and the dialog is refused.
  return ok && ok(CurrentServerGet().number, function);
}

// Set by CustomerMenu and read when viewing is laid out. Until the menu has run once, viewing
// offers no A/C button.
bool g_accountsSwitch = false;

}  // namespace

CCustomerControl1::Dialog::Dialog() {
  // These four arrays run in the order of the field constants; a new field needs its entry at the
  // same place in all of them.
  const char* names[kFields] = {"IDNO", "LNAME", "FNAME", "CTITLE", "CREDITLIMIT", "ADDRESS", "POSTCODE", "TEL", "EMAIL", "INFO"};
  const int counts[kFields] = {1, 1, 1, 1, 1, 3, 1, 3, 1, 3};
  const int lengths[kFields] = {8, 50, 50, 10, 8, 80, 10, 25, 80, 80};
  const int types[kFields] = {'N', 'A', 'A', 'A', 'M', 'A', 'A', 'A', 'A', 'A'};
  for (int i = 0; i < kFields; ++i) {
    items_[i].page = 1;
    items_[i].name = names[i];
    items_[i].count = counts[i];
    items_[i].maxLength = lengths[i];
    items_[i].type = types[i];
    // The items point into this object's own text storage, so the dialog must stay in place while
    // it is in use.
    items_[i].values = values_[i];
  }
}

void CCustomerControl1::Dialog::ResetRecord() {
  record_ = customer_def{};
  record_.Active = 1;
  // Depends on the state, which therefore has to be set before the record is reset.
  record_.Temporary = state_ == kOneOff ? 1 : 0;
  creditLimit_ = CfgSysInt("CustomerCreditLimitDefault");
  record_.CreditLimit = creditLimit_;
  // The defaults become the comparison copy as well, so a new record left untouched does not count
  // as changed.
  loaded_ = record_;
}

void CCustomerControl1::Dialog::ToEntries() {
  // The number comes from number_, not from the record, whose ID is still 0 for a new customer
  // with automatic numbering.
  SetInt(kIdNo, number_, 0);
  SetText(kLastName, record_.LastName.c_str(), 0);
  SetText(kFirstName, record_.FirstName.c_str(), 0);
  SetText(kTitle, record_.Title.c_str(), 0);
  SetAmount(kCreditLimit, creditLimit_, 0);
  const std::string* address[3] = {&record_.Address1, &record_.Address2, &record_.Address3};
  const std::string* tel[3] = {&record_.Tel1, &record_.Tel2, &record_.Tel3};
  const std::string* info[3] = {&record_.Info1, &record_.Info2, &record_.Info3};
  for (int i = 0; i < 3; ++i) {
    SetText(kAddress, address[i]->c_str(), i);
    SetText(kTel, tel[i]->c_str(), i);
    SetText(kInfo, info[i]->c_str(), i);
  }
  SetText(kPostcode, record_.Postcode.c_str(), 0);
  SetText(kEmail, record_.Email.c_str(), 0);
}

// Takes over what can be typed. The ID and the Active and Temporary marks have no entry here and
// keep their values in the record.
void CCustomerControl1::Dialog::FromEntries() {
  record_.LastName = GetText(kLastName, 0);
  record_.FirstName = GetText(kFirstName, 0);
  record_.Title = GetText(kTitle, 0);
  std::string* address[3] = {&record_.Address1, &record_.Address2, &record_.Address3};
  std::string* tel[3] = {&record_.Tel1, &record_.Tel2, &record_.Tel3};
  std::string* info[3] = {&record_.Info1, &record_.Info2, &record_.Info3};
  for (int i = 0; i < 3; ++i) {
    *address[i] = GetText(kAddress, i);
    *tel[i] = GetText(kTel, i);
    *info[i] = GetText(kInfo, i);
  }
  record_.Postcode = GetText(kPostcode, 0);
  record_.Email = GetText(kEmail, 0);
  creditLimit_ = static_cast<int32_t>(GetAmount(kCreditLimit));
  record_.CreditLimit = creditLimit_;
}

void CCustomerControl1::Dialog::ShowRecord() {
  ToEntries();
  CellPrintf("CUSTDET.CUSTTYPE", 0, "%s", record_.Temporary ? "One-off" : "");
}

// A null caption hides the button and a null tag empties its tag. OnCellTouched acts on the tag,
// so captions can change freely while tags must match the names tested there.
void CCustomerControl1::Dialog::Buttons(const char* const captions[4], const char* const tags[4]) {
  ScreenTouch& t = TouchApi();
  for (int i = 0; i < 4; ++i) {
    CellPrintf("CUSTDET.BUTS", i, "%s", captions[i] ? captions[i] : "");
    t.KWTSetTag("CUSTDET.BUTS", i, tags[i] ? tags[i] : "");
    t.KWTSetCellVisible("CUSTDET.BUTS", i, captions[i] ? 1 : 0);
  }
}

void CCustomerControl1::Dialog::LayOut(int state) {
  const bool tel = Setting("CUSTTELSEARCH") != 0;
  const bool automatic = CustomerNumbersAutomatic();
  // Entries are off unless the state switches them on, which leaves viewing with none to type in.
  bool on[kFields] = {};
  if (state == kFindEdit || state == kFindView) {
    on[kIdNo] = on[kLastName] = true;
    on[kTel] = tel;
  } else if (state == kNewNumber) {
    on[kIdNo] = true;
  } else if (state == kEditing || state == kNewDetails || state == kOneOff) {
    for (int i = kLastName; i < kFields; ++i) on[i] = true;
    // Overrides the loop above: the credit limit is open to servers with right 420, and never for
    // a one-off customer.
    on[kCreditLimit] = state != kOneOff && right420_;
  }
  for (int i = 0; i < kFields; ++i) EnableItem(i, on[i] ? 1 : 0);
  const char* prompt = "";
  switch (state) {
    case kFindEdit: {
      const char* c[4] = {"Cancel", nullptr, mode_ == kPick ? "New" : nullptr, "Next"};
      const char* g[4] = {"CANCEL", nullptr, mode_ == kPick ? "NEW" : nullptr, "NEXT"};
      Buttons(c, g);
      prompt = "Enter ID or partial last name and press Next";
      break;
    }
    case kEditing: {
      // Deleting is offered just where the system gives out the numbers.
      const char* c[4] = {"Cancel", automatic ? "Delete" : nullptr, nullptr, "Update"};
      const char* g[4] = {"CANCEL", automatic ? "DELETE" : nullptr, nullptr, "UPDATE"};
      Buttons(c, g);
      prompt = mode_ == kNew1 ? "Review and modify and press Update when finished"
               : automatic    ? "Enter details and press Update, or Delete"
                              : "Enter details and press Update";
      break;
    }
    case kFindView: {
      const char* c[4] = {"Close", nullptr, nullptr, "Next"};
      const char* g[4] = {"CLOSE", nullptr, nullptr, "NEXT"};
      Buttons(c, g);
      prompt = "Enter ID or partial last name and press Next";
      break;
    }
    case kViewing: {
      // Cancel appears when the caller gave the customer to view, so that the caller can tell a
      // refusal from Close.
      const char* c[4] = {mode_ == kViewGiven ? "Cancel" : nullptr, nullptr, g_accountsSwitch ? "A/C" : nullptr, "Close"};
      const char* g[4] = {mode_ == kViewGiven ? "CANCEL" : nullptr, nullptr, g_accountsSwitch ? "ACCOUNT" : nullptr, "CLOSE"};
      Buttons(c, g);
      prompt = "Press Close";
      break;
    }
    case kNewNumber: {
      const char* c[4] = {"Cancel", nullptr, nullptr, "Next"};
      const char* g[4] = {"CANCEL", nullptr, nullptr, "NEXT"};
      Buttons(c, g);
      prompt = "Enter Number and press Next";
      break;
    }
    case kNewDetails:
    case kOneOff: {
      const char* c[4] = {"Cancel", nullptr, nullptr, state == kOneOff ? "Done" : "Update"};
      const char* g[4] = {"CANCEL", nullptr, nullptr, "UPDATE"};
      Buttons(c, g);
      prompt = state == kOneOff ? "Enter details and press Done when finished" : "Enter details and press Update when finished";
      break;
    }
    default:
      break;
  }
  CellPrintf("CUSTDET.PROMPT", 0, "%s", prompt);
  // Remembered so that OnRefresh lays out again after a change of state and not on each refresh.
  laidOut_ = state;
}

bool CCustomerControl1::Dialog::Load(int number) {
  CCustomer1 c;
  // A number not found leaves the record and its comparison copy as they were.
  if (!c.Equ(number)) return false;
  record_ = c.m_Rec;
  loaded_ = record_;
  creditLimit_ = record_.CreditLimit;
  return true;
}

bool CCustomerControl1::Dialog::Changed() {
  // Asking has a side effect: the entries are written into the record before the comparison.
  FromEntries();
  return !(record_ == loaded_);
}

void CCustomerControl1::Dialog::OnRefresh() {
  const bool automatic = CustomerNumbersAutomatic();
  if (state_ == kNewNumber) nextUsable_ = GetInt(kIdNo) > 0;
  // Work is done when the number has changed since the last load. The NEW button uses this by
  // setting lastLoaded_ to -1, which forces a reset although the number is 0.
  if (number_ != lastLoaded_) {
    if (number_ == 0) {
      ResetRecord();
    } else if (automatic) {
      if (Load(number_)) {
        // Finding the customer moves the dialog on: a number typed while searching turns the
        // search into editing or viewing, and the layout below follows.
        if (state_ == kFindEdit) state_ = kEditing;
        if (state_ == kFindView) state_ = kViewing;
      } else {
        GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", "Invalid customer number");
        // Back to 0, which is also stored as the last one loaded, so the message is not repeated
        // on the next refresh.
        number_ = 0;
        ResetRecord();
      }
    } else {
      CCustomer1 c;
      const bool exists = c.Equ(number_) != 0;
      if (exists && state_ == kNewNumber) {
        GlobalMsgBox().MessageOk(kCustBoxTitle, "Customer %d already exists", number_);
        number_ = 0;
        ResetRecord();
      } else if (exists && state_ != kNewDetails) {
        // In kNewDetails neither this branch nor the last one applies, because the number there
        // belongs to a customer not saved yet.
        Load(number_);
        if (state_ == kFindEdit) state_ = kEditing;
        if (state_ == kFindView) state_ = kViewing;
      } else if (!exists && state_ == kNewNumber) {
        // The reset clears the ID, so the typed number is put back after it. Typing an unused 1234
        // gives an empty record with ID 1234 and opens the details.
        const int typed = number_;
        ResetRecord();
        record_.ID = typed;
        state_ = kNewDetails;
      } else if (!exists && state_ != kNewDetails) {
        GlobalMsgBox().MessageOk(kCustBoxTitle, "Customer %d does not exist", number_);
        number_ = 0;
        ResetRecord();
      }
    }
    ShowRecord();
    lastLoaded_ = number_;
  }
  // Comes after the load because the load may have changed the state.
  if (state_ != laidOut_) LayOut(state_);
}

void CCustomerControl1::Dialog::OnLeaveItem(int item, int) {
  // Just notes the number; the lookup is left to OnRefresh.
  if (item == kIdNo) number_ = GetInt(kIdNo);
}

int CCustomerControl1::Dialog::OnInput(const InputEvent* e) {
  // A customer card swiped replaces the text being entered by the customer number it carries.
  if (e->code == kCodeCardSwipe) {
    int customer = 0;
    const int item = CurrentItem(), value = CurrentValue();
    // The swipe goes into the current entry, provided that it is enabled; in the ID entry it also
    // becomes the number to load.
    if (CustomerSwipeParse(customer) == 1 && item >= 0 && item < kFields && IsItemEnabled(item) && value >= 0 &&
        value < items_[item].count) {
      values_[item][value] = std::to_string(customer);
      ShowValue(item, value);
      if (item == kIdNo) number_ = customer;
    }
    return ended_ ? 0 : 1;
  }
  const int more = CKWDlg::OnInput(e);
  // A 0 from the base class counts as giving up. Buttons end the dialog through ended_ instead,
  // since OnCellTouched returns 1 on all its paths, and so the cancelled_ they set can stand.
  if (!more) cancelled_ = true;
  return ended_ ? 0 : more;
}

bool CCustomerControl1::Dialog::SaveAsked() {
  if (state_ == kFindEdit || state_ == kFindView || state_ == kViewing || !Changed()) return true;
  const int answer = GlobalMsgBox().AskChoice(kCustBoxTitle, "Yes", "No", "Cancel", "%s", "Save changes before close?");
  // Cancel or no answer keeps the dialog open. Yes closes it if the save succeeds, and No drops
  // the changes.
  if (answer < 0 || answer == 2) return false;
  if (answer == 0) return DoUpdate();
  return true;
}

bool CCustomerControl1::Dialog::DoUpdate() {
  FromEntries();
  // With the setting at 0 a last name is required, and blanks alone do not pass.
  if (Setting("CUSTNAMEENTRYMODE") == 0 && brenlo::text::TrimBlanks(record_.LastName).empty()) {
    GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", "No name has been entered!");
    return false;
  }
  if (state_ == kOneOff) record_.Temporary = 1;
  std::string error;
  const bool isNew = state_ == kNewDetails || state_ == kOneOff;
  if (!CCustomerControl1::Update(record_, isNew, error)) {
    if (!error.empty()) GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", error.c_str());
    GlobalMsgBox().MessageOk(kCustBoxTitle, "Error occurred on Update (%d)", 0);
    return false;
  }
  // Both numbers are set together, or OnRefresh would take the saved customer for a new number and
  // load it again.
  number_ = lastLoaded_ = record_.ID;
  loaded_ = record_;
  return true;
}

int CCustomerControl1::Dialog::OnCellTouched(const std::string& cell, int number, int* item) {
  CKWDlg::OnCellTouched(cell, number, item);
  if (*item >= 0 && firstInput_ && items_[*item].enabled) Remembered()[mode_] = *item;
  if (cell == "TITSEL") {
    static const char* const titles[] = {"", "MR", "MS", "MRS", "MISS", "DR"};
    const std::string now = GetText(kTitle, 0);
    // Steps through the list and wraps round: MR gives MS, and DR gives the blank title. A title
    // not in the list also goes to blank.
    int next = 0;
    for (int i = 0; i < 6; ++i)
      if (brenlo::text::EqualNoCase(now, titles[i])) next = (i + 1) % 6;
    SetText(kTitle, titles[next], 0);
    return 1;
  }
  if (cell != "BUTS") return 1;
  // A button can be touched while an entry is still being typed, so the number and the limit are
  // read again before the tag is acted on.
  number_ = GetInt(kIdNo);
  creditLimit_ = static_cast<int32_t>(GetAmount(kCreditLimit));
  record_.CreditLimit = creditLimit_;
  SetAmount(kCreditLimit, creditLimit_, 0);
  const std::string tag = TouchApi().TagGet("CUSTDET.BUTS", number);
  if (tag == "CLOSE") {
    cancelled_ = false;
    ended_ = true;
  } else if (tag == "NEXT") {
    if (state_ == kNewNumber && !nextUsable_) return 1;   // a number above 0 first
    // A typed number wins over a search; with none, a telephone number is preferred to the name
    // where that search is switched on.
    if (GetText(kIdNo, 0).empty()) {
      customer_def key;
      int kind = CCustomerSearchList::kByName;
      if (Setting("CUSTTELSEARCH") && !GetText(kTel, 0).empty()) {
        kind = CCustomerSearchList::kByTel;
        key.Tel1 = GetText(kTel, 0);
      } else {
        key.LastName = GetText(kLastName, 0);
      }
      if (const int chosen = CustomerSearch(key, kind)) {
        SetInt(kIdNo, chosen, 0);
        // The chosen customer is loaded by the next refresh, in the same way as a typed number. A
        // choice of 0 changes nothing.
        number_ = chosen;
      }
    }
  } else if (tag == "ACCOUNT") {
    // The account's whole history, from the screen's customer.
    if (number_ > 0) CustomerStatement(number_, kStatementView, true, nullptr);
  } else if (tag == "DELETE") {
    if (!Allowed(421)) {
      GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", "Not authorised");
      return 1;
    }
    std::string error;
    if (!CustomerDelete(number_, error) && !error.empty()) GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", error.c_str());
    cancelled_ = false;
    ended_ = true;
  } else if (tag == "CANCEL") {
    // A number not yet accepted and a one-off customer are dropped without asking; the other
    // states go through the save question.
    if (state_ == kNewNumber || state_ == kOneOff || SaveAsked()) {
      cancelled_ = true;
      ended_ = true;
    }
  } else if (tag == "NEW") {
    if (SaveAsked()) {
      state_ = CustomerNumbersAutomatic() ? kNewDetails : kNewNumber;
      number_ = 0;
      // Number 0 may already be the last one loaded; -1 makes OnRefresh clear the record under the
      // new state.
      lastLoaded_ = -1;
    }
  } else if (tag == "UPDATE") {
    // Picking an unchanged customer accepts it without writing to the database.
    if (mode_ == kPick && state_ == kEditing && !Changed()) {
      cancelled_ = false;
      ended_ = true;
    } else if (DoUpdate()) {
      // A new customer with automatic numbers stays open to be reviewed under its new number.
      if (state_ == kNewDetails && CustomerNumbersAutomatic() && mode_ != kPick) {
        state_ = kEditing;
        // Needed here because DoUpdate has made both numbers equal, so OnRefresh would not redraw
        // the new ID.
        ShowRecord();
      } else {
        cancelled_ = false;
        ended_ = true;
      }
    }
  }
  return 1;
}

// The number is both input and output: 0 starts with a search or a new record, and the caller's
// value is replaced only if the dialog was not cancelled.
bool CCustomerControl1::Dialog::Execute(int mode, int& number) {
  mode_ = mode;
  const bool automatic = CustomerNumbersAutomatic();
  if (mode == kNewOneOff && !automatic) {
    GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", "Temporary customers not permitted with User Defined Customer Mode");
    return false;
  }
  // A card swiped or a code scanned while the dialog runs fills the entry being typed.
  CMcrArmGuard armed(true);
  CScannerEnable scanning;
  const ModeInfo info = ModeOf(mode);
  if (!Allowed(info.function)) {
    GlobalMsgBox().MessageOk(kCustBoxTitle, "%s", "Not authorised");
    return false;
  }
  right420_ = Allowed(420);
  switch (mode) {
    case kNew1:
    case kNew2: state_ = automatic ? kNewDetails : kNewNumber; break;
    case kEdit:
    case kPick: state_ = number ? kEditing : kFindEdit; break;
    case kView: state_ = number ? kViewing : kFindView; break;
    case kViewGiven: state_ = kViewing; break;
    default: state_ = kOneOff; break;
  }
  // An entry remembered for the mode wins over the defaults. Viewing a given customer then
  // overrides both, and what results is remembered in turn.
  const auto remembered = Remembered().find(mode);
  if (remembered != Remembered().end()) firstItem_ = remembered->second;
  else if ((mode == kNew1 || mode == kNew2 || mode == kPick) && !automatic) firstItem_ = kIdNo;
  else if (mode == kView && number) firstItem_ = -1;
  else firstItem_ = kLastName;
  if (mode == kViewGiven) firstItem_ = -1;
  Remembered()[mode] = firstItem_;
  // The one-off table: one telephone number, no credit limit, a shorter number.
  const bool oneOff = state_ == kOneOff;
  items_[kTel].count = oneOff ? 1 : 3;
  items_[kCreditLimit].visible = oneOff ? 0 : 1;
  items_[kIdNo].maxLength = oneOff ? 6 : 8;
  // For a one-off customer the three name entries lead straight to the address, and the telephone
  // leads back to the last name.
  for (int i : {kLastName, kFirstName, kTitle}) items_[i].next = oneOff ? kAddress : -1;
  items_[kTel].next = oneOff ? kLastName : -1;
  Open(kCustDetPanel, 1, 0);
  for (int v = 1; v < 3; ++v) TouchApi().KWTSetCellVisible("CUSTDET.TEL", v, oneOff ? 0 : 1);
  CellPrintf("CUSTDET.TITLE", 0, "%s Customer Manager (%s)", "Pexon POS", info.caption);
  if (number) {
    if (!Load(number)) {
      GlobalMsgBox().MessageOk(kCustBoxTitle, "Customer no. %d not found!", number);
      return false;
    }
    // Setting both numbers tells OnRefresh that the record is already loaded.
    number_ = lastLoaded_ = number;
  } else {
    ResetRecord();
    number_ = lastLoaded_ = 0;
  }
  ShowRecord();
  LayOut(state_);
  // Cancelled is the starting assumption; the buttons that finish the dialog clear it.
  cancelled_ = true;
  ended_ = false;
  Run();
  RemovePanel(kCustDetPanel);
  // A new customer has its number in the record after the save; number_ stands in when the record
  // has none.
  if (!cancelled_) number = record_.ID ? record_.ID : number_;
  return !cancelled_;
}

bool CustomerDialog(int mode, int& number) {
  CCustomerControl1::Dialog dialog;
  return dialog.Execute(mode, number);
}

int CustomerPick() {
  int number = 0;
  // Giving up leaves the current customer as it was and returns that one.
  if (!CustomerDialog(CCustomerControl1::kPick, number)) return static_cast<int>(CurrentCustomerGet());
  CurrentCustomerSet(static_cast<uint32_t>(number));
  return number;
}

bool CustomerView(int number) {
  int n = number;
  // Close makes the viewed customer the current one, while Cancel leaves the current one alone.
  if (!CustomerDialog(CCustomerControl1::kViewGiven, n)) return false;
  CurrentCustomerSet(static_cast<uint32_t>(number));
  return true;
}

bool CustomerAccountsSwitch() { return g_accountsSwitch; }

int CustomerMenu() {
  g_accountsSwitch = CfgSysInt("AccountsEnable") != 0;
  // The captions and the enabled flags go by position and the choice counts from 1, so choice 5 is
  // the fifth entry. With accounts off that entry is blank and disabled.
  const char* const captions[] = {"New", "Edit", "View", " ", g_accountsSwitch ? "Accounts Report" : " ", " ", "Exit", nullptr};
  const int enabled[] = {1, 1, 1, 0, g_accountsSwitch ? 1 : 0, 0, 1};
  for (;;) {
    PickerRequest request;
    request.captions = captions;
    request.enabled = enabled;
    request.title = "${N} Customer Manager";
    const int choice = PickerChoose(request);
    // Starts at 0 in each round, so Edit and View open with a search and nothing carries over from
    // the customer before.
    int number = 0;
    if (choice == 1) CustomerDialog(CCustomerControl1::kNew1, number);
    else if (choice == 2) CustomerDialog(CCustomerControl1::kEdit, number);
    else if (choice == 3) CustomerDialog(CCustomerControl1::kView, number);
    else if (choice == 5) CustomerBalanceReport(true);
    else return 0;
  }
}
