// The account statement screen of customers and rooms: the rows, their codes, colours and status
// texts, the paging over the events (customers: from the last settlement; rooms: one stay at a time),
// and the touches that view receipts, print bills and reports, and choose a balance to pay.
#include "till/dialogs/AccountStatement.h"

#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/TranHistory.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

constexpr const char* kTitle = "${N} Customer Accounts";
constexpr const char* kPanel = "ACVIEW";
// The largest event ID stands for no upper limit: as the end of a stay it means that no later stay
// follows, and as the starting point of Back it reaches the newest events.
constexpr int32_t kNoneAbove = 2147483647;

// One title for the whole process, shown by AccountBillAndPayQuestion. The statement does not set
// it itself, so a caller does that through AccountTitleSet beforehand.
std::string& AccountTitle() {
  static std::string title;
  return title;
}

std::string Cell(const char* name) { return std::string(kPanel) + "." + name; }

// 1205 becomes "12.05 "; the trailing blank is part of the text.
std::string Pence(int32_t pence) { return Format("%.2f ", pence / 100.0); }

std::string Money(int32_t pence) { return brenlo::printing::ScreenMoneyStr(pence); }

// True for the events that move money and so have a receipt to view, as opposed to the opening and
// closing of a stay.
bool Posting(const accountEvent_def& e) { return e.EventType == kEventCharge || e.EventType == kEventReceived; }

// The bill or report printer of the statement: this till's bill printer, or the printer its per-till
// setting of that name gives.
brenlo::spooler::SpoolJob* StatementJob() {
  std::string printer;
  CfgTillGetString("PrBil", printer);
  printer = brenlo::text::TrimRight(printer);
  std::string other;
  if (!printer.empty() && IniGetString(nullptr, printer.c_str(), other) && !brenlo::text::TrimBlanks(other).empty())
    printer = brenlo::text::TrimBlanks(other);
  // Without a printer the user is told here, so the caller just returns on null.
  if (printer.empty()) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "No bill printer");
    return nullptr;
  }
  // Switched on before the job is opened; PrintAccount switches it off after the job is closed or
  // cancelled.
  brenlo::spooler::SpoolAskDestination(1);
  return brenlo::spooler::spoolw_open(printer.c_str());
}

// The account's events after `after` up to `upto` (0 no limit) on the statement's printer.
void PrintAccount(int32_t type, int32_t account, int32_t after, int32_t upto, bool withSales) {
  brenlo::spooler::SpoolJob* job = StatementJob();
  if (!job) return;
  // An opened job must end in one of these two ways. Cancelling keeps a bill that could not be
  // built from being finished as if it were complete.
  if (CAccounts::AggregateBill(job, type, account, after, upto, withSales)) brenlo::spooler::spoolw_close(job, 1);
  else brenlo::spooler::spoolw_cancel(job);
  brenlo::spooler::SpoolAskDestination(0);
}

// The statement of one account on the panel: its page of rows and the paging.
class Statement {
 public:
  Statement(int32_t type, int32_t account, int mode, bool whole)
      : type_(type), account_(account), mode_(mode), whole_(whole) {
    const int cells = TouchApi().KWTGetCells(Cell("REF").c_str());
    // Cell 0 of each column is its heading, so 16 cells give 15 rows. With one cell or none there
    // are no rows.
    rows_ = cells > 1 ? cells - 1 : 0;
    if (rows_ > 100) rows_ = 100;
  }

  bool Run(int32_t* chosen);

 private:
  bool Room() const { return type_ == kAccountRoom; }
  void First();
  void Fore(int32_t after);
  void Back(int32_t before);
  void Stay(int32_t from);
  void Show();
  void ShowHead();
  void EndPrompt();
  // The newest event for PAYFULL and TRANSFER; false, with the message, when there is nothing to pay.
  bool Newest(accountEvent_def& e, const char* nothing);

  int32_t type_, account_;
  int mode_;
  bool whole_;
  int rows_ = 0;
  // The events shown, in ascending ID: PGUP continues from the first one and PGDN from the last.
  std::vector<accountEvent_def> page_;
  int more_ = 0;
  // While set, a touch in the Balance column prints a report from that row on. The REPORT button
  // toggles it.
  bool reportSelect_ = false;
  int32_t stayFrom_ = 0, stayBelow_ = kNoneAbove;   // rooms: the stay shown, [from, below)
};

// Loads the page that follows the event `after`, which is itself excluded. For rooms the end of
// the stay is the limit, and the first ID wanted is passed instead, hence after + 1. The page is
// replaced even when nothing was found.
void Statement::Fore(int32_t after) {
  std::vector<accountEvent_def> rows(static_cast<size_t>(rows_));
  int more = 0;
  const int n = Room() ? CAccountEvents::FetchEventsPeriod(type_, account_, rows.data(), stayBelow_, rows_, &more, after + 1)
                       : CAccountEvents::FetchEvents(type_, account_, rows.data(), rows_, &more, after, 0);
  rows.resize(static_cast<size_t>(n));
  page_ = rows;
  more_ = more;
}

// Loads the page that ends just before the event `before`. For rooms stayFrom_ is the lower limit,
// so paging back does not run into the stay before.
void Statement::Back(int32_t before) {
  std::vector<accountEvent_def> rows(static_cast<size_t>(rows_));
  int more = 0;
  const int n = Room() ? CAccountEvents::FetchEventsPeriodBack(type_, account_, rows.data(), stayFrom_, rows_, &more, before)
                       : CAccountEvents::FetchEventsBack(type_, account_, rows.data(), rows_, &more, before);
  if (n == 0) return;   // nothing before: the page stays
  rows.resize(static_cast<size_t>(n));
  page_ = rows;
  more_ = 1;
}

// Moves a room's statement to the stay that begins with event `from`. With stays opened at events
// 40 and 75, Stay(40) covers 40 to 74, and Fore(39) starts the page at 40. Both bounds must be set
// before Fore, which reads stayBelow_.
void Statement::Stay(int32_t from) {
  stayFrom_ = from;
  stayBelow_ = whole_ ? kNoneAbove : CAccountEvents::FetchPeriodIDFore(type_, account_, from);
  Fore(from - 1);
}

void Statement::First() {
  if (Room()) {
    // The newest stay; a room never opened (or the whole history) from its first event.
    const int32_t opened = whole_ ? 0 : CAccountEvents::FetchPeriodIDBack(type_, account_, kNoneAbove);
    Stay(opened);
    return;
  }
  // Fore leaves out the event it is given, so one less is passed to include the starting event: a
  // recent ID of 120 starts the page at 120. The whole history starts from -1.
  Fore(whole_ ? -1 : CAccountEvents::FetchRecentID(type_, account_) - 1);
}

// Fills what stays the same while the panel is open, so Run calls it once. A room's title is left
// to Show, because the customer can differ from one stay to another.
void Statement::ShowHead() {
  ScreenTouch& t = TouchApi();
  const char* heads[] = {"Ref", " Code", " Date/Time", " Amount ", "Balance", "Status"};
  const char* columns[] = {"REF", "CODE", "DATTIM", "AMOUNT", "BALANCE", "STATUS"};
  for (int c = 0; c < 6; ++c) CellPrintf(Cell(columns[c]).c_str(), 0, "%s", heads[c]);
  // The first and last page keys carry their pictures (the till's image resources).
  const std::string pages = Cell("RCOL");
  for (int i = 0; i < t.KWTGetCells(pages.c_str()); ++i) {
    const std::string tag = t.TagGet(pages.c_str(), i);
    if (tag == "TOP" || tag == "BOT")
      t.KWTSetImageFromResource(pages.c_str(), i, 2, t.KWTGethInstance(), (Room() ? 236 : 182) + (tag == "BOT" ? 1 : 0));
  }
  const std::string buts = Cell("BUTS");
  if (Room()) {
    const bool transfer = mode_ == kStatementTransfer;
    t.KWTSetCellVisible(Cell("LABLIMIT").c_str(), 0, transfer ? 0 : 1);
    t.KWTSetCellVisible(Cell("LIMIT").c_str(), 0, transfer ? 0 : 1);
    CellPrintf(Cell("LABLIMIT").c_str(), 0, "%s", "Limit:");
    // FetchLastEvent finds the account by the type and number set here and fills in the rest.
    // XInfo1 then holds the customer, who has a say in the room's credit limit; a room without
    // events passes 0.
    accountEvent_def last{};
    last.AccountType = kAccountRoom;
    last.AccountID = account_;
    const int32_t customer = CAccountEvents::FetchLastEvent(last) ? last.XInfo1 : 0;
    CellPrintf(Cell("LIMIT").c_str(), 0, "%s", Money(RoomCreditLimit(account_, customer)).c_str());
    CellPrintf(buts.c_str(), 0, "%s", transfer ? "Transfer room" : "Print bill\n and pay");
    // Run acts on the tag and not on the caption, so the two must be changed together.
    t.KWTSetTag(buts.c_str(), 0, transfer ? "TRANSFER" : "PAYFULL");
    CellPrintf(Cell("PROMPT").c_str(), 0, "%s", "Touch Ref column to view individual receipt");
    return;
  }
  CCustomer1 c;
  // The result is not tested, as CustomerStatement has already found this customer before the
  // panel is built.
  c.Equ(account_);
  CellPrintf(Cell("TITLE").c_str(), 0, "Account: %s", c.GetDisplayName(0, 0).c_str());
  CellPrintf(Cell("LABLIMIT").c_str(), 0, "%s", "Limit:");
  CellPrintf(Cell("LIMIT").c_str(), 0, "%s", brenlo::printing::FormatMoneyStr(c.m_Rec.CreditLimit, 0, 0).c_str());
  const bool pay = mode_ == kStatementPay;
  CellPrintf(buts.c_str(), 0, "%s", pay ? "Pay in full\nor print Bill" : "Print report");
  t.KWTSetTag(buts.c_str(), 0, pay ? "PAYFULL" : "REPORT");
  EndPrompt();
}

// The customers' prompt, on its own because the REPORT button changes it while the panel is open.
// Rooms set theirs in ShowHead and have no such button.
void Statement::EndPrompt() {
  const char* prompt = mode_ == kStatementPay
                           ? "Touch Ref column to view individual receipt, or\nBalance column to view aggregate bill, or "
                             "'Pay in Full/Bill'"
                       : reportSelect_ ? "Touch Ref column to view individual receipt, or\nBalance column for start of report"
                                       : "Touch Ref column to view individual receipt";
  CellPrintf(Cell("PROMPT").c_str(), 0, "%s", prompt);
}

void Statement::Show() {
  ScreenTouch& t = TouchApi();
  const char* columns[] = {"REF", "CODE", "DATTIM", "AMOUNT", "BALANCE", "STATUS"};
  // Pay mode: the balances from the first charge still open on are offered.
  bool open = false;
  for (int r = 0; r < rows_; ++r) {
    const int cell = r + 1;
    if (r >= static_cast<int>(page_.size())) {
      // Rows past the end of a short page are blanked and disabled, or the text of the page shown
      // before would stay there and could be touched.
      for (const char* c : columns) {
        CellPrintf(Cell(c).c_str(), cell, "%s", "");
        t.KWTCellEnable(Cell(c).c_str(), cell, 0);
      }
      continue;
    }
    const accountEvent_def& e = page_[static_cast<size_t>(r)];
    const brenlo::dialogs::StatementRow row = brenlo::dialogs::StatementRowOf(e, Room());
    // The order of the texts must match that of columns.
    const std::string* texts[] = {&row.ref, &row.code, &row.when, &row.amount, &row.balance, &row.status};
    for (int c = 0; c < 6; ++c) CellPrintf(Cell(columns[c]).c_str(), cell, "%s", texts[c]->c_str());
    t.KWTCellForeColor(Cell("AMOUNT").c_str(), cell, row.amountColour);
    // A customer's events can all be viewed, a room's only when they are postings. Run repeats the
    // test before it opens the receipt.
    t.KWTCellEnable(Cell("REF").c_str(), cell, !Room() || Posting(e) ? 1 : 0);
    if (e.EventType == kEventCharge && e.AmountOpen != 0) open = true;
    bool balance = false;
    // The Balance column cannot be touched for rooms; for customers it is for paying or, outside
    // pay mode, for choosing the start of a report.
    if (!Room() && Posting(e)) balance = mode_ == kStatementPay ? open : reportSelect_;
    t.KWTCellEnable(Cell("BALANCE").c_str(), cell, balance ? 1 : 0);
  }
  int32_t shown = 0;
  if (Room()) {
    std::string title = Format("Room %d account", account_);
    CCustomer1 c;
    // The name comes from the first event on the page, where an XInfo1 of 0 means no customer.
    if (!page_.empty() && page_[0].XInfo1 != 0 && c.Equ(page_[0].XInfo1))
      title = Format("Room %d account (%s)", account_, c.GetDisplayName(0, 0).c_str());
    CellPrintf(Cell("TITLE").c_str(), 0, "%s", title.c_str());
    // The current stay: the room's balance; an earlier one: what it ended on.
    if (stayBelow_ == kNoneAbove) {
      shown = RoomBalance(account_);
    } else {
      accountEvent_def end[1];
      int more = 0;
      // Going back one event from the start of the next stay gives the last event of this one; for
      // a stay of events 40 to 74 the search starts below 75.
      shown = CAccountEvents::FetchEventsPeriodBack(type_, account_, end, stayFrom_, 1, &more, stayBelow_) ? end[0].BalanceAfter : 0;
    }
    CellPrintf(Cell("FINALBAL").c_str(), 0, "%s ", Money(shown).c_str());
    int zero = 0;
    IniGetInt(nullptr, "ROOMACBILLZERO", &zero);
    accountEvent_def last{};
    last.AccountType = kAccountRoom;
    last.AccountID = account_;
    // With ROOMACBILLZERO set, the button depends on the balance shown being above zero. Otherwise
    // it depends on the room's last event having status 1, whatever that balance is.
    const bool enabled = zero ? shown > 0 : CAccountEvents::FetchLastEvent(last) && last.Status == 1;
    t.KWTCellEnable(Cell("BUTS").c_str(), 0, enabled ? 1 : 0);
  } else {
    CellPrintf(Cell("FINALBAL").c_str(), 0, "%s", Pence(CustomerBalance(account_)).c_str());
  }
}

// Type and account are filled in before the fetch, because FetchLastEvent looks the event up by
// them.
bool Statement::Newest(accountEvent_def& e, const char* nothing) {
  e = accountEvent_def{};
  e.AccountType = type_;
  e.AccountID = account_;
  if (!CAccountEvents::FetchLastEvent(e)) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "No data available");
    return false;
  }
  int zero = 0;
  if (Room()) IniGetInt(nullptr, "ROOMACBILLZERO", &zero);
  // A zero balance is refused for customers in each case, but for rooms only when ROOMACBILLZERO
  // is set, in step with the button in Show.
  if ((!Room() || zero) && e.BalanceAfter == 0) {
    GlobalMsgBox().MessageOk(kTitle, "The balance is zero\n%s", nothing);
    return false;
  }
  return true;
}

// Draws the page, waits for one event, acts on it and draws again, until the panel is closed or an
// event is chosen. The result is true either way, so callers must look at chosen, where 0 means
// that nothing was picked.
bool Statement::Run(int32_t* chosen) {
  if (chosen) *chosen = 0;
  ScreenTouch& t = TouchApi();
  reportSelect_ = false;
  ShowHead();
  First();
  TouchShowPanel(kPanel, 0);
  for (;;) {
    Show();
    const InputEvent e = DialogWaitEvent();
    // A closing till ends the loop as well, but only when the wait came back without a code.
    if (e.code == kCodeCancel || (KWTouch().closing && e.code == 0)) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    // Buttons and page keys are told apart by their tags, since several share one cell name; a
    // touch elsewhere goes by the name of its cell.
    const std::string tag = cell == "BUTS" || cell == "RCOL" ? t.TagGet(Cell(cell.c_str()).c_str(), n) : cell;
    const int row = n - 1;
    // The heading gives row -1, and a blank row lies past the end of the page; both are ignored.
    const bool onRow = row >= 0 && row < static_cast<int>(page_.size());
    if (tag == "CLOSE") break;
    if (cell == "REF" && onRow) {
      if (!Room() || Posting(page_[static_cast<size_t>(row)])) AccountReceiptView(page_[static_cast<size_t>(row)]);
    } else if (cell == "BALANCE" && onRow && !Room()) {
      const accountEvent_def& r = page_[static_cast<size_t>(row)];
      if (reportSelect_) {
        // PrintAccount begins after the ID it is given, so one less includes the touched row: row
        // 57 passes 56. The 0 sets no upper limit.
        PrintAccount(type_, account_, r.ID - 1, 0, false);
      } else if (mode_ == kStatementPay && AccountBillAndPayQuestion(r)) {
        if (chosen) *chosen = r.ID;
        break;
      }
    } else if (tag == "PAYFULL") {
      // Paying in full means choosing the newest event, whose balance covers everything before it.
      accountEvent_def newest;
      if (Newest(newest, "Nothing to pay") && AccountBillAndPayQuestion(newest)) {
        if (chosen) *chosen = newest.ID;
        break;
      }
    } else if (tag == "TRANSFER") {
      accountEvent_def newest;
      if (Newest(newest, "Nothing to transfer")) {
        if (chosen) *chosen = newest.ID;
        break;
      }
    } else if (tag == "REPORT") {
      reportSelect_ = !reportSelect_;
      t.KWTCellPush(Cell("BUTS").c_str(), 0, reportSelect_ ? 1 : 0);
      EndPrompt();
    } else if (tag == "PGUP") {
      if (!page_.empty()) Back(page_.front().ID);
    } else if (tag == "PGDN") {
      // A page that is not full is taken as the end, whatever more_ says.
      if (static_cast<int>(page_.size()) == rows_ && more_) Fore(page_.back().ID);
    } else if (tag == "TOP") {
      // For customers TOP goes to the very first event, even when the statement opened at the last
      // settlement. For rooms it goes to the stay before.
      if (!Room()) {
        Fore(-1);
      } else {
        const int32_t before = CAccountEvents::FetchPeriodIDBack(type_, account_, stayFrom_);
        // Moves only to a stay that really begins earlier; 0 means there is none.
        if (before != 0 && before < stayFrom_) Stay(before);
      }
    } else if (tag == "BOT") {
      if (!Room()) {
        Back(kNoneAbove);
      } else {
        const int32_t next = CAccountEvents::FetchPeriodIDFore(type_, account_, stayFrom_);
        // On the last stay no later start is found, and the page stays as it is.
        if (next != kNoneAbove) Stay(next);
      }
    }
  }
  RemovePanel(kPanel);
  return true;
}

}  // namespace

namespace brenlo::dialogs {

StatementRow StatementRowOf(const accountEvent_def& e, bool room) {
  StatementRow r;
  // The amount is the change in the balance: from 1000 to 2550 pence it is 1550, shown as "15.50
  // ". Money received that lowers the balance comes out negative.
  const int32_t amount = e.BalanceAfter - e.BalanceBefore;
  r.ref = Format("%d ", e.ID);
  r.when = AccountEventLocalText(e.EventTime, "%d.%m.%Y %H:%M");
  r.amount = Pence(amount);
  r.balance = Pence(e.BalanceAfter);
  // The code letter and the amount's colour by event type; a customer's statement knows no stays.
  const char* code = "?";
  if (e.EventType == kEventCharge) {
    code = "C";
    // A charge that lowers a room's balance takes the colour of money received.
    r.amountColour = room && amount < 0 ? 3 : 1;
  } else if (e.EventType == kEventReceived) {
    code = "R";
    r.amountColour = 3;
  } else if (room && e.EventType == kEventRoomOpened) {
    code = "O";
    r.amountColour = 2;
  } else if (room && e.EventType == kEventRoomClosed) {
    code = "X";
  }
  r.code = std::string(code);
  if (!room) {
    if (e.EventType == kEventCharge)
      r.status = e.AmountOpen == 0 ? "paid " : e.AmountOpen == amount ? "open " : Pence(e.AmountOpen);
    return r;
  }
  if (e.EventType == kEventRoomOpened) {
    r.status = "opened";
  } else if ((Posting(e) || e.EventType == kEventRoomClosed) && e.Status == 0) {
    r.status = "closed ";
  } else if (e.EventType == kEventCharge && e.Status == 1) {
    // Unlike on a customer's statement, a charge that is open in full shows no status at all.
    r.status = e.AmountOpen == 0 ? "paid " : e.AmountOpen != amount ? Pence(e.AmountOpen) : std::string();
  }
  return r;
}

}  // namespace brenlo::dialogs

void AccountTitleSet(const std::string& title) { AccountTitle() = title; }

bool CustomerStatement(int32_t customer, int mode, bool wholeHistory, int32_t* chosen) {
  if (chosen) *chosen = 0;
  CCustomer1 c;
  if (!c.Equ(customer)) {
    GlobalMsgBox().MessageOk(kTitle, "Customer %d not found", customer);
    return false;
  }
  if (c.m_Rec.Temporary) {
    GlobalMsgBox().MessageOk(kTitle, "Customer %d is temporary\nAccount not available", customer);
    return false;
  }
  // Any mode other than pay becomes view, so the transfer mode of rooms cannot reach a customer's
  // statement.
  Statement s(kAccountCustomer, customer, mode == kStatementPay ? kStatementPay : kStatementView, wholeHistory);
  return s.Run(chosen);
}

bool RoomStatement(int32_t room, int mode, bool wholeHistory, int32_t* chosen) {
  // Any mode other than transfer becomes pay. The room number is not looked up here; a room
  // without events simply shows an empty page.
  Statement s(kAccountRoom, room, mode == kStatementTransfer ? kStatementTransfer : kStatementPay, wholeHistory);
  return s.Run(chosen);
}

// Lets the user pick an event on the statement and gives the balance after it as the amount to
// pay: picking an event with a balance of 2550 gives 2550 pence. Other account types are refused,
// and amount is left alone on a false.
bool AccountPayChoose(int32_t type, int32_t account, int32_t* amount) {
  int32_t chosen = 0;
  if (type == kAccountCustomer) CustomerStatement(account, kStatementPay, false, &chosen);
  else if (type == kAccountRoom) RoomStatement(account, kStatementPay, false, &chosen);
  else return false;
  if (chosen == 0) return false;
  CAccountEvents e;
  if (!e.Fetch(chosen)) {
    GlobalMsgBox().MessageOk(kTitle, "Could not retrieve data for ID %d", chosen);
    return false;
  }
  if (amount) *amount = e.BalanceAfter;
  return true;
}

// Printing is an extra: whatever is answered to the first question, the second one is asked, and
// it alone decides the result.
bool AccountBillAndPayQuestion(const accountEvent_def& row) {
  const std::string balance = Money(row.BalanceAfter);
  if (GlobalMsgBox().AskYesNo(kTitle, "%s\nSelected balance is %s\nPrint Bill?", AccountTitle().c_str(), balance.c_str())) {
    // The events after the last settlement (rooms: the stay's opening) up to and with the chosen row.
    const int32_t from = row.AccountType == kAccountRoom
                             ? CAccountEvents::FetchPeriodIDBack(row.AccountType, row.AccountID, row.ID + 1)
                             : CAccountEvents::FetchRecentID(row.AccountType, row.AccountID);
    // PrintAccount leaves out the event it starts from: with from at 40 and row 57 chosen, the
    // bill holds 41 to 57. A start that is missing or lies after the row becomes 0, which sets no
    // lower bound.
    PrintAccount(row.AccountType, row.AccountID, from > 0 && from <= row.ID ? from : 0, row.ID, true);
  }
  return GlobalMsgBox().AskYesNo(kTitle, "Proceed to payment of %s?", balance.c_str());
}

// Fetches the transaction's file by its number, loads it into a sale of its own and prints that,
// leaving the till's current sale out of it.
void AccountReceiptView(const accountEvent_def& row) {
  CTranHistory history;
  std::string path;
  if (!history.Fetch(static_cast<uint32_t>(row.Trnno), path)) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Could not fetch transaction file from master");
    return;
  }
  CTransaction sale(0);
  sale.SetNoSave(1);
  if (!sale.LoadFrom(path)) {
    GlobalMsgBox().MessageOk(kTitle, "Load %s failed (%d)", path.c_str(), sale.LastError);
  } else {
    // The print-state bytes of the header: the copy prints as a first receipt.
    auto* head = reinterpret_cast<uint8_t*>(&sale.head);
    head[42] = 0;
    head[43] = 0;
    brenlo::spooler::SpoolAskDestination(1);
    sale.PrintReceiptByMode(0);
    brenlo::spooler::SpoolAskDestination(0);
  }
  // Away from the master the fetched file is removed after use, also when it could not be loaded.
  // On the master it is left in place.
  if (!g_IsMaster) brenlo::file::FileRemove(path);
}
