/*
 * Turns one script command into one dialog run and prints the outcome as plain lines. A command
 * typically reads its arguments from the rest of the line, wraps the dialog call in a lambda for
 * RunDialog, then prints the result with texts read back from the screen's cells. With an engine
 * screen open the dialog is played through DialogEngineRun; otherwise it is called directly on the
 * in-memory screen, whose input has to be queued beforehand. DialogScreenReady must come before
 * any dialog, as it hooks the record of enabled flags and installs the dialogs' wiring. Function
 * names not handled here go on to DialogScriptSiteCommand.
 */
#include "till/dialogs/tools/DialogScript.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "devices/DevPanel5/BuzzerRecord.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/dialogs/AccountStatement.h"
#include "till/base/ToolHousekeeping.h"
#include "till/interfaces/Install.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/AttendanceEdit.h"
#include "till/dialogs/BookingsManager.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/dialogs/DepositDialog.h"
#include "till/dialogs/DepositList.h"
#include "till/dialogs/Diagnostics.h"
#include "till/dialogs/Install.h"
#include "till/dialogs/KWDlg.h"
#include "till/dialogs/LiveReport.h"
#include "till/dialogs/PLUEdit.h"
#include "till/dialogs/PaidInOut.h"
#include "till/dialogs/ProductPick.h"
#include "till/dialogs/tools/DialogEngine.h"
#include "till/dialogs/tools/DialogScriptSite.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/transaction/Transaction.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::screen::testing::Fake;

namespace {

int KbCreate(const char*) { return 1; }
int KbDone(const char*) { return 1; }

// What the dialogs last set of each cell's enabled flag ("PANEL.GROUP[n]"): the engine's C face has
// no read of it.
std::mutex g_EnabledLock;
// Filled by RecordedCellEnable and read by CellEnabled, both under g_EnabledLock. It is not
// emptied between commands, so a flag set by one dialog is still found after a later one unless
// that one sets it again.
std::map<std::string, bool> g_Enabled;
// The function that RecordedCellEnable replaced in the touch table. It is null until
// DialogScreenReady sets it, which happens before the hook goes in, so the hook can call it
// without a test.
decltype(ScreenTouch::KWTCellEnable) g_CellEnable = nullptr;

// Takes the place of KWTCellEnable in the touch table: it notes the flag, then passes the call on
// unchanged. Cell 0 of "DATEPICK.OK" is kept under the key "DATEPICK.OK[0]", and any flag other
// than 0 counts as enabled.
void RecordedCellEnable(const char* address, int cell, int flag) {
  {
    std::lock_guard<std::mutex> hold(g_EnabledLock);
    g_Enabled[brenlo::text::Format("%s[%d]", address, cell)] = flag != 0;
  }
  // Called after the inner block has released the lock, so the screen's own function never runs
  // with g_EnabledLock held.
  g_CellEnable(address, cell, flag);
}

// Builds the same key as RecordedCellEnable; the two formats must stay alike or the lookup finds
// nothing.
bool CellEnabled(const std::string& address, int cell) {
  std::lock_guard<std::mutex> hold(g_EnabledLock);
  auto it = g_Enabled.find(brenlo::text::Format("%s[%d]", address.c_str(), cell));
  // A cell whose flag was never set counts as enabled.
  return it == g_Enabled.end() || it->second;
}

std::string CellText(const std::string& address, int cell) { return TouchApi().CellGetText(address.c_str(), cell, 0); }

// Once per screen: the in-memory one gets the dialogs' panels and keyboard functions; both get the
// record of enabled flags and the dialogs' own wiring (the management menu's diagnostics, the live report).
void DialogScreenReady() {
  // Works on the live function table, so the changes made here are what the dialogs call from then
  // on.
  ScreenTouch& t = TouchApi();
  if (!brenlo::dialogs::DialogEngineOpened()) {
    t.KWTKBCreate = KbCreate;
    t.KWTKBClose = KbDone;
    t.KWTKBLock = KbDone;
    // ALPHAKB marks the whole set: when a test or the driver has already called DialogPanelsAdd,
    // the panels are not added again.
    if (!Fake().Panel("ALPHAKB")) DialogPanelsAdd();
  }
  // Hooks only when the table does not already hold the recorder. Without this test a second
  // command would save the recorder as its own target, and RecordedCellEnable would call itself
  // without end. A table that holds another function again, as after a change of screen, is hooked
  // afresh.
  if (t.KWTCellEnable != &RecordedCellEnable) {
    g_CellEnable = t.KWTCellEnable;
    t.KWTCellEnable = &RecordedCellEnable;
  }
  // The comma expression runs Install when this line is first reached, and the static keeps later
  // commands from repeating it.
  static const bool installed = (brenlo::dialogs::Install(), true);
  (void)installed;
}

// Runs a dialog: on the real engine while the script's input steps are played, on the in-memory screen
// straight on the input queued before it.
bool RunDialog(const std::function<void()>& dialog, std::ostream& out) {
  // The callers' lambdas capture locals by reference and those locals are read straight after this
  // call, so the dialog has to be over by the time this returns.
  if (brenlo::dialogs::DialogEngineOpened()) return brenlo::dialogs::DialogEngineRun(dialog, out);
  dialog();
  return true;
}

// Gives noon of a YYYY-MM-DD date in local time, or -1 when three numbers cannot be read.
// "2026-03-05" is turned into year 126, month 2, day 5, since tm counts years from 1900 and months
// from 0.
int64_t LocalTime(const std::string& date) {
  std::tm tm{};
  if (std::sscanf(date.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return -1;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // Noon is the base the time command counts from, so this 12 and the 12 in its hour sum must
  // change together.
  tm.tm_hour = 12;
  // A negative value lets mktime work out whether summer time applies on that date.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// Names a key code so that it prints on one line: 8, 27 and 13 become B, E and R, 32 to 126 the
// character itself, and any other code its decimal number, so 200 prints as "200".
std::string KeyName(uint16_t code) {
  if (code == 8) return "B";
  if (code == 27) return "E";
  if (code == 13) return "R";
  if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
  return std::to_string(code);
}

// The one-shot beeps since the last call, as " beep N" each.
std::string TakeBeeps() {
  std::string out;
  for (const auto& c : brenlo::devpanel5::RecordedBuzzCalls())
    if (c.kind == brenlo::devpanel5::BuzzKind::OneShot) out += " beep " + std::to_string(c.durationMs);
  // Clearing the record makes each call report only what came after the one before. It drops the
  // calls of other kinds too, which the loop above passed over.
  brenlo::devpanel5::ClearRecordedBuzzCalls();
  return out;
}

// A form of four items on "KWDLG" (a text, a number, a money amount and a second text) that prints what
// happens: in "amount" mode the amount after every key; otherwise every input with the cursor's item,
// and every item left and entered.
class ScriptDlg : public CKWDlg {
 public:
  // Fills four parallel columns into the item table: name, type, length and the string that holds
  // the text. Only the length of PRICE comes from the caller, which is how the amount command
  // tries different limits.
  ScriptDlg(std::ostream& out, bool amountMode, int priceLength) : out_(out), amountMode_(amountMode) {
    const char* names[] = {"DESC", "NUM", "PRICE", "EXTRA"};
    const int types[] = {'A', 'N', 'M', 'A'};
    const int lengths[] = {10, 3, priceLength, 5};
    for (int i = 0; i < 4; ++i) {
      table_[i].page = 1;
      table_[i].name = names[i];
      table_[i].type = types[i];
      table_[i].maxLength = lengths[i];
      // The table points into this same object's values_, so a ScriptDlg must stay where it was
      // built: in a copy the items would still refer to the strings of the first one.
      table_[i].values = &values_[i];
    }
  }
  KWDlgItem* Items() override { return table_; }
  // Index 2 is PRICE, the item whose text OnInput watches.
  int InitialItem() override { return 2; }
  // Takes effect through the table that Items hands out; the kwdlg command calls it before Open,
  // so the form opens with the item already disabled.
  void Disable(int item) { table_[item].enabled = 0; }
  // Lets the base class handle the input first and prints afterwards, so the line shows the state
  // the input led to. The base's answer is returned untouched, which leaves the run of the dialog
  // as it would be without the printing.
  int OnInput(const InputEvent* e) override {
    // Copied before the base class acts, because a key counts as refused when the price text is
    // the same afterwards.
    const std::string before = values_[2];
    const int more = CKWDlg::OnInput(e);
    if (amountMode_) {
      // A cancel prints no line in amount mode, so beeps recorded up to then stay in the record
      // until the next TakeBeeps.
      if (e->code != kCodeCancel)
        out_ << "amount " << KeyName(e->code) << " " << CellText("KWDLG.PRICE", 0)
             << (values_[2] == before ? " refused" : "") << TakeBeeps() << "\n";
    } else {
      out_ << "kwdlg input " << KeyName(e->code) << " item " << CurrentItem() << " price "
           << CellText("KWDLG.PRICE", 0) << "\n";
    }
    return more;
  }
  void OnLeaveItem(int item, int value) override {
    if (!amountMode_) out_ << "kwdlg leave " << item << "/" << value << "\n";
  }
  void OnEnterItem(int item, int value) override {
    if (!amountMode_) out_ << "kwdlg enter " << item << "/" << value << "\n";
  }

 private:
  std::ostream& out_;
  bool amountMode_;
  KWDlgItem table_[5];
  std::string values_[4];
};

// Turns the script's letters into control characters, as a command word cannot hold them: "12B3"
// becomes 1, 2, Backspace, 3. Other characters pass as they are.
std::string AmountKeys(const std::string& keys) {
  std::string out;
  for (char c : keys) out.push_back(c == 'B' ? '\b' : c == 'E' ? '\x1b' : c);
  return out;
}

}  // namespace

// Group names and cell counts have to match what the dialogs address, and the results printed by
// DialogScriptRun read some of the same cells. A count written as a product is a grid laid out
// flat: 22 * 7 gives GRDEPS 154 cells.
void DialogPanelsAdd() {
  Fake().AddPanel("ALPHAKB", {0, 400, 1024, 700}, {{"", 40}});
  Fake().AddPanel("ALPHAIN", {0, 360, 1024, 400}, {{"LINE", 1}});
  Fake().AddPanel("KWDLG", {0, 0, 600, 300}, {{"DESC", 1}, {"NUM", 1}, {"PRICE", 1}, {"EXTRA", 1}, {"LABEL", 1}});
  Fake().AddPanel("DATEPICK", {200, 100, 800, 600},
                  {{"TITLE", 1}, {"MONTH", 1}, {"DAYS", 42}, {"OK", 1}, {"CANCEL", 1}, {"NEXT", 1}, {"PREV", 1}});
  Fake().AddPanel("TIMEPICK", {200, 100, 800, 600},
                  {{"TITLE", 1}, {"HOURS", 24}, {"MINS", 12}, {"LABHOUR", 1}, {"RESULT", 1}, {"OK", 1}, {"CANCEL", 1}});
  Fake().AddPanel("PRODPICK", {0, 0, 600, 300}, {{"K", 5}, {"SCROLL", 2}});
  Fake().AddPanel("CUSTDET", {0, 0, 800, 600},
                  {{"IDNO", 1}, {"LNAME", 1}, {"FNAME", 1}, {"CTITLE", 1}, {"CREDITLIMIT", 1}, {"ADDRESS", 3}, {"POSTCODE", 1},
                   {"TEL", 3}, {"EMAIL", 1}, {"INFO", 3}, {"TITLE", 1}, {"PROMPT", 1}, {"BUTS", 4}, {"TITSEL", 1}, {"CUSTTYPE", 1}});
  Fake().AddPanel("DEPOSIT", {100, 0, 900, 400},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"BUTS", 2}, {"NAME", 1}, {"AMOUNT", 1}, {"DETAILS", 4}, {"ID", 1},
                   {"CUSTLAB", 1}, {"CUSTID", 1}, {"IDLAB", 1}, {"SEARCHNAME", 1}, {"SEARCHID", 1}, {"CUSTNEW", 1},
                   {"AMTSET", 5}, {"DETCLEAR", 1}, {"DATTIM", 1}, {"STATUS", 1}, {"BOOKID", 1}, {"BOOKDATE", 1},
                   {"BOOKBUT", 1}, {"BOOKSHOW", 1}});
  Fake().AddPanel("DEPOSITLIST", {0, 0, 1024, 700},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"COL0", 1}, {"COL1", 1}, {"COL2", 1}, {"COL3", 1}, {"COL4", 1}, {"COL5", 1},
                   {"COL6", 1}, {"RCOL", 4}, {"GRDEPS", 22 * 7}, {"BUTS", 2}, {"FILTER", 1}});
  const char* const pages[] = {"TOP", "PGUP", "PGDN", "BOT"};
  // Tags are set after AddPanel because Cell's result is used at once, so the panel and the group
  // must exist by then.
  for (int i = 0; i < 4; ++i) Fake().Cell("DEPOSITLIST.RCOL", i)->tag = pages[i];
  Fake().AddPanel("LOYUSERENTRY", {100, 0, 900, 300},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"LABLASTNAME", 1}, {"LABFIRSTNAME", 1}, {"LABPC", 1}, {"TXTLASTNAME", 1},
                   {"TXTFIRSTNAME", 1}, {"TXTPC", 1}, {"SEARCH", 1}, {"CANCEL", 1}});
  Fake().AddPanel("LOYUSERLIST", {100, 0, 900, 600},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"COL1", 1}, {"COL2", 1}, {"COL3", 1}, {"COL4", 1}, {"GR_LIST", 40},
                   {"RCOL", 3}, {"BUTS", 1}});
  const char* const memberPages[] = {"TOP", "PGUP", "PGDN"};
  for (int i = 0; i < 3; ++i) Fake().Cell("LOYUSERLIST.RCOL", i)->tag = memberPages[i];
  Fake().Cell("LOYUSERLIST.BUTS", 0)->tag = "CANCEL";
  Fake().AddPanel("SL_MAIN", {20, 8, 1004, 760},
                  {{"TITLE", 1}, {"ID", 1}, {"NAME", 1}, {"POSTCODE", 1}, {"BUTSEARCH", 1}, {"LABPROMPT", 1}, {"POINTS", 1},
                   {"LABPAGE", 1}, {"LABHEADER", 1}, {"GRIDFAM", 48}, {"GRIDSEL", 40}, {"PG", 2}, {"LABPTSAVAIL", 1},
                   {"PTSAVAIL", 1}, {"LABPTSUSED", 1}, {"PTSUSED", 1}, {"LABTOPAY", 1}, {"TOPAY", 1}, {"BUTCANCEL", 1},
                   {"BUTPRINT", 1}, {"BUTCHECKIN", 1}});
  // The grid's two sides multiply to the group's cell count: 8 by 6 covers the 48 cells of
  // GRIDFAM, 8 by 5 the 40 of GRIDSEL.
  Fake().AddGrid("SL_MAIN.GRIDFAM", 8, 6);
  Fake().AddGrid("SL_MAIN.GRIDSEL", 8, 5);
  Fake().Cell("SL_MAIN.PG", 0)->tag = "PGUP";
  Fake().Cell("SL_MAIN.PG", 1)->tag = "PGDN";
  Fake().AddPanel("FLOORPICK", {0, 0, 300, 400}, {{"TITLE", 1}, {"K", 7}});
  Fake().AddPanel("ATTENDANCE", {100, 50, 900, 550},
                  {{"TITLE", 1}, {"DATETIME", 1}, {"SERVERNO", 1}, {"SERVERNAME", 1}, {"TOTALTEXT", 1}, {"TOTALTIME", 1},
                   {"STATUS", 1}, {"PROMPT", 1}, {"BUTS", 3}});
  Fake().AddPanel("ATTENDEDIT", {50, 20, 950, 680},
                  {{"TITLE", 1}, {"DATE", 1}, {"SERVER", 1}, {"PROMPT", 1}, {"COL1", 9}, {"COL2", 9}, {"COL3", 9},
                   {"COL4", 9}, {"BUTS", 4}, {"BUTS1", 2}, {"PAGE", 2}});
  Fake().AddPanel("ATTENDREPDATES", {100, 50, 900, 550},
                  {{"TITLE", 1}, {"DATESTART", 1}, {"DATEEND", 1}, {"STARTBUTS", 4}, {"ENDBUTS", 4}, {"ENDSTART", 1}, {"BUTS", 2}});
  Fake().AddPanel("BOOKINGLIST2", {0, 0, 1024, 700},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"HDR", 8}, {"GRID1", 21 * 9}, {"RCOL", 4}, {"BUTS", 6}, {"CLOSE", 1},
                   {"CURRENT", 1}, {"TOTCOV", 1}, {"TOTDEP", 1}, {"SELDATE", 1}, {"SELCUST", 1}});
  const char* const bookingButtons[] = {"CALENDAR", "PRINT", "NEXTDAY", "PREVDAY", "RANGE", "NEW"};
  for (int i = 0; i < 6; ++i) Fake().Cell("BOOKINGLIST2.BUTS", i)->tag = bookingButtons[i];
  for (int i = 0; i < 4; ++i) Fake().Cell("BOOKINGLIST2.RCOL", i)->tag = pages[i];
  Fake().AddPanel("ACVIEW", {0, 0, 1024, 700},
                  {{"TITLE", 1}, {"LABLIMIT", 1}, {"LIMIT", 1}, {"FINALBAL", 1}, {"PROMPT", 1}, {"REF", 6}, {"CODE", 6},
                   {"DATTIM", 6}, {"AMOUNT", 6}, {"BALANCE", 6}, {"STATUS", 6}, {"BUTS", 1}, {"RCOL", 4}, {"CLOSE", 1}});
  // This panel has its own order, with the page keys before TOP and BOT, so the shared pages array
  // cannot serve here.
  const char* const statementPages[] = {"PGUP", "PGDN", "TOP", "BOT"};
  for (int i = 0; i < 4; ++i) Fake().Cell("ACVIEW.RCOL", i)->tag = statementPages[i];
  Fake().AddPanel("BOOKING2", {0, 0, 1024, 700},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"REF", 1}, {"CUSTID", 1}, {"CUSTNAME", 1}, {"DURATION", 1}, {"COVERS", 1},
                   {"LOCATION", 1}, {"INFO", 3}, {"DEPREQ", 1}, {"DATE", 1}, {"TIME", 1}, {"DATESEL", 1}, {"TIMESEL", 1},
                   {"DEPOSITBUT", 1}, {"DURUPDN", 2}, {"CUSTSELECT", 3}, {"DATEMADELAB", 1}, {"DATEMADE", 1},
                   {"MADEBYLAB", 1}, {"MADEBY", 1}, {"STATUS", 1}, {"DEPOSIT", 1}, {"DEPPAID", 1}, {"SPECIALSCNT", 1},
                   {"DEPMANAGE", 1}, {"DEALBUT", 1}, {"VIEWDAY", 1}, {"BUTS", 4}});
  Fake().AddPanel("BOOKINGDEALS", {0, 0, 1024, 700},
                  {{"TITLE", 1}, {"LABDEALSHDR", 1}, {"LABSRCHDR", 1}, {"PROMPT", 1}, {"GRIDSEL", 16}, {"GRIDSRC", 20},
                   {"BUTS", 5}, {"PAGE", 2}, {"SCROLL", 2}});
  const char* const dealButtons[] = {"PLUS", "MMS", "PROMOS", "PACKAGES", "CLOSE"};
  for (int i = 0; i < 5; ++i) Fake().Cell("BOOKINGDEALS.BUTS", i)->tag = dealButtons[i];
  Fake().Cell("BOOKINGDEALS.PAGE", 0)->tag = "UP";
  Fake().Cell("BOOKINGDEALS.PAGE", 1)->tag = "DOWN";
  Fake().AddPanel("BOOKINGSVIEW", {0, 0, 1024, 700},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"DATE", 1}, {"GRIDBV", 14 * 3}, {"BUTS", 3}, {"DATESEL", 1}, {"TIMESEL", 1},
                   {"PIN", 1}, {"TIMEBEFORE", 1}, {"TIMEAFTER", 1}, {"DAYPREV", 1}, {"DAYNEXT", 1}});
  Fake().AddPanel("BOOKINGDEPMAN", {0, 0, 1024, 600},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"BDEPGRHDR", 1}, {"BDEPNAME", 1}, {"BDEPWHEN", 1}, {"BDEPCOV", 1},
                   {"BDEPREQ", 1}, {"BDEPTOTN", 1}, {"BDEPTOTAMT", 1}, {"GRIDDEPS", 8 * 5}, {"UP", 1}, {"DOWN", 1}, {"BUTS", 3}});
  Fake().AddPanel("PAIDIO_NEW", {100, 100, 600, 500},
                  {{"TITLE", 1}, {"HDR1", 1}, {"HDR2", 1}, {"HDR3", 1}, {"COL0", 6}, {"COL1", 6}, {"COL2", 6},
                   {"COL3", 6}, {"PAGE", 2}, {"CLOSE", 1}, {"CANCEL", 1}});
  Fake().AddPanel("PLULEARN", {0, 0, 800, 300},
                  {{"TITLE", 1}, {"PLU", 1}, {"DPTNAME", 1}, {"DPTTOG", 2}, {"VATTOG", 2}, {"PBTOG", 2},
                   {"LABPRCBAND", 1}, {"PROMPT", 1}, {"MSG", 1}, {"BUTS", 3}, {"PLUDESC", 1}, {"DPTNO", 1},
                   {"VATBAND", 1}, {"PRICE", 1}});
}

// In a build without the touch engine DialogEngineOpen refuses whatever file is given, and its
// reason is printed here.
bool DialogScriptUseScreen(const std::string& screenFile, std::ostream& out) {
  std::string error;
  if (brenlo::dialogs::DialogEngineOpen(screenFile, error)) return true;
  out << "cannot open the touch engine: " << error << "\n";
  return false;
}

void DialogScriptCloseScreen() { brenlo::dialogs::DialogEngineClose(); }

// With no engine open the line is not consumed: 0 tells the caller that it may still be something
// else.
int DialogScriptInput(const std::string& line, std::ostream& out) {
  if (!brenlo::dialogs::DialogEngineOpened()) return 0;
  return brenlo::dialogs::DialogEngineQueue(line, out);
}

// The text is joined once and kept in a static string, so the returned pointer stays valid for
// later calls. The site commands come from DialogScriptSiteHelp, between the dialogs and the input
// lines.
const char* DialogScriptHelp() {
  static const std::string help =
      std::string(
          "  dialog amount MAXLEN KEYS    the amount editor, one line per key (B Backspace, E Escape)\n"
          "  dialog kwdlg                 a form whose fresh amount is 12.34 (EXTRA disabled): its inputs\n"
          "  dialog text MAXLEN           text entry on the keyboard\n"
          "  dialog date YYYY-MM-DD       date selector\n"
          "  dialog time YYYY-MM-DD HH:MM time selector\n"
          "  dialog pick                  product pick list: its rows and the product chosen\n"
          "  dialog picklist TEXT         the pick list's rows for a typed text\n"
          "  dialog paidout | paidin      paid in/out screen\n"
          "  dialog plu PLU               PLU learn or edit\n"
          "  dialog livereport TILL       the live report file for a till\n"
          "  dialog liveshow              the live report shown (printed) as the management menu asks\n"
          "  dialog diagnostics           the diagnostics menu, as the management menu opens it\n"
          "  dialog customer MODE         the customer details screen in a mode: done or cancelled, the number\n"
          "  dialog deposit MODE          the deposit dialog in a mode: its result and the deposit's number\n"
          "  dialog depositlist           the list of every deposit, until it is closed\n"
          "  dialog attclock SRV          the attendance clock for server SRV (no password): its result\n"
          "  dialog attedit MGR           the T&A manager menu's Edit for the managing server MGR: the server,\n"
          "                               the date, then the day editor until it is left: its result\n"
          "  dialog statement customer|room N MODE  an account's statement (customers 0 view, 1 pay; rooms 1\n"
          "                               pay, 2 transfer): closed or refused, the event chosen\n"
          "  dialog bookings [CHOICE]     the bookings manager, from its menu or a choice of it (1 to 7)\n"
          "  dialog hotelshow ROOM        a room's hotel account chosen and its details (HOTELSHOW) until one\n"
          "                               input: 0 for Done, else -1; the occupant and booking reference\n"
          "  dialog roomcharge T METHOD   sale T (decimal, or hexadecimal after 0x) paid with room method METHOD\n"
          "                               through the hotel interface in use (the Innsite or Micros link's\n"
          "                               HOTELACC and HOTELPICK; the housekeeping runs the link): its result\n") +
      DialogScriptSiteHelp() +
      "  With --screen the dialogs run on the real touch engine; these lines then wait their turn:\n"
      "  touch PANEL.GROUP CELL | keys TEXT (\\r Enter, \\b Backspace, \\e Escape) | answer CAPTION (a box\n"
      "  button or picker choice) | post CODE [VALUE] | until PANEL.GROUP CELL TEXT | text PANEL.GROUP CELL |\n"
      "  listtouch N ROW (row ROW of item list N) | pause MS\n";
  return help.c_str();
}

// Arguments are read with >>, which leaves a variable untouched when the line has ended, so the
// starting values below serve as defaults. The result line is printed even when the steps could
// not all be played; that shows only in the return value.
bool DialogScriptRun(const std::string& command, std::ostream& out) {
  DialogScreenReady();
  std::istringstream in(command);
  std::string function;
  in >> function;
  // Cleared before the dialog and again at the end, so a closing state left by one command does
  // not reach the next.
  KWTouch().closing = false;
  bool played = true;
  if (function == "amount") {
    int maxLength = 0;
    std::string keys;
    in >> maxLength >> keys;
    // The keys must be waiting before the dialog starts, on either screen. They fit one input line
    // because they were read as a single word without blanks.
    if (brenlo::dialogs::DialogEngineOpened()) DialogScriptInput("keys " + AmountKeys(keys), out);
    else Fake().Keys(AmountKeys(keys));
    // Throws away beeps left from earlier commands, which would otherwise be printed with the
    // first key.
    TakeBeeps();
    played = RunDialog(
        [&] {
          ScriptDlg dlg(out, true, maxLength);
          dlg.Open("KWDLG", 0, 0);
          dlg.Run();
        },
        out);
  } else if (function == "kwdlg") {
    played = RunDialog(
        [&] {
          ScriptDlg dlg(out, false, 7);
          dlg.Disable(3);
          dlg.Open("KWDLG", 0, 0);
          // Set after Open and before Run: 1234 is the amount in pence, so the opening line shows
          // the fresh 12.34 before any key arrives.
          dlg.SetAmount(2, 1234, 0);
          out << "kwdlg open item " << dlg.CurrentItem() << " price " << CellText("KWDLG.PRICE", 0) << "\n";
          const int result = dlg.Run();
          out << "kwdlg run " << result << "\n";
        },
        out);
  } else if (function == "text") {
    int maxLength = 40;
    in >> maxLength;
    // One byte more than the limit leaves room for the closing zero: 40 characters need 41 bytes.
    // The buffer starts as zeros, so it prints as empty text when nothing is entered.
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, 0);
    int result = 0;
    played = RunDialog([&] { result = AlphaInput(buffer.data(), maxLength, 0, 0); }, out);
    out << "text " << result << " " << buffer.data() << "\n";
  } else if (function == "date" || function == "time") {
    std::string date, clock;
    in >> date >> clock;
    int64_t t = LocalTime(date);
    int hour = 12, minute = 0;
    // Moves from noon to the wanted time: 14:30 adds 2 * 3600 + 30 * 60 = 9000 seconds, 09:15 adds
    // -3 * 3600 + 15 * 60 = -9900. Without a readable HH:MM the time stays at noon.
    if (std::sscanf(clock.c_str(), "%d:%d", &hour, &minute) == 2) t += (hour - 12) * 3600 + minute * 60;
    int result = 0;
    played = RunDialog(
        [&] {
          // The selector gets the address of t and works on it, so the lines after the run print
          // the time as the dialog left it, along with its result.
          CDateTimeSelector selector(function == "date" ? 1 : 2);
          result = selector.Run(&t);
        },
        out);
    std::tm tm{};
    std::time_t tt = static_cast<std::time_t>(t);
    localtime_r(&tt, &tm);
    if (function == "date")
      out << "date " << result << " " << brenlo::text::Format("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)
          << " month " << CellText("DATEPICK.MONTH", 0) << " ok " << (CellEnabled("DATEPICK.OK", 0) ? "enabled" : "disabled")
          << "\n";
    else
      out << "time " << result << " " << brenlo::text::Format("%02d:%02d", tm.tm_hour, tm.tm_min) << " result "
          << CellText("TIMEPICK.RESULT", 0) << "\n";
  } else if (function == "pick") {
    uint64_t plu = 0;
    played = RunDialog([&] { plu = ProductPick(); }, out);
    for (int i = 0; i < 5; ++i) out << "row " << i << " [" << CellText("PRODPICK.K", i) << "]\n";
    out << "pick " << plu << "\n";
  } else if (function == "picklist") {
    std::string text;
    in >> text;
    // Fills the rows without opening a dialog, so no input is played and played keeps its starting
    // value of true.
    CProductPick pick;
    pick.Fill(pick.FromText(text));
    for (int i = 0; i < 5; ++i) out << "row " << i << " [" << CellText("PRODPICK.K", i) << "]\n";
  } else if (function == "paidout" || function == "paidin") {
    played = RunDialog([&] { PaidInOut(function == "paidin"); }, out);
    out << function << " done\n";
  } else if (function == "plu") {
    unsigned long long plu = 0;
    in >> plu;
    CProduct product;
    product.m_Rec.PLU = plu;
    int result = 0;
    played = RunDialog([&] { result = CPLUEdit::Run(product); }, out);
    out << "plu " << result << " " << product.GetDescription() << " title " << CellText("PLULEARN.TITLE", 0) << "\n";
  } else if (function == "livereport") {
    // Without an argument the report is made for this till itself.
    int till = g_TillNo;
    in >> till;
    CLiveReport report;
    out << "livereport " << report.Make(till) << " " << LiveReportPath(till) << "\n";
  } else if (function == "liveshow") {
    int result = 0;
    // The hook is read on each run, after DialogScreenReady has done the installing. A hook that
    // is not set gives result 0 instead of a call.
    const auto show = PaymentHooksGet().day.liveReportShow;
    played = RunDialog([&] { result = show ? show() : 0; }, out);
    out << "liveshow " << result << "\n";
  } else if (function == "diagnostics") {
    const auto diagnostics = PaymentHooksGet().menu.diagnostics;
    played = RunDialog([&] { if (diagnostics) diagnostics(); }, out);
    out << "diagnostics " << (diagnostics ? "done" : "not installed") << "\n";
  } else if (function == "customer") {
    int mode = 0, number = 0;
    in >> mode;
    bool done = false;
    played = RunDialog([&] { done = CustomerDialog(mode, number); }, out);
    out << "customer " << (done ? "done " : "cancelled ") << number << "\n";
  } else if (function == "deposit") {
    int mode = 0;
    int32_t number = 0;
    in >> mode;
    int result = 0;
    played = RunDialog([&] { result = DepositDialogRun(mode, number); }, out);
    out << "deposit " << result << " " << number << "\n";
  } else if (function == "hotelshow") {
    // The account details of a room charge: the room's account chosen (the list when it has several),
    // then HOTELSHOW until one input.
    int room = 0;
    in >> room;
    CHotelStd& hotel = CHotelStd::Instance();
    int result = -1;
    played = RunDialog(
        [&] {
          hotel.SetRoom(room);
          // The details are asked for only once an account is chosen, which SelectAccount reports
          // as 0. A failed choice and a details screen left without Done both end as -1.
          if (hotel.SelectAccount() == 0) result = hotel.ConfirmAccount() ? 0 : -1;
        },
        out);
    out << "hotelshow " << result << " " << CellText("HOTELSHOW.COL2", 2) << " " << CellText("HOTELSHOW.COL2", 4) << "\n";
  } else if (function == "roomcharge") {
    std::string number;
    int method = 0;
    in >> number >> method;
    const bool hex = number.rfind("0x", 0) == 0 || number.rfind("0X", 0) == 0;
    char* end = nullptr;
    const unsigned long trn = std::strtoul(number.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    CTransaction sale(static_cast<uint32_t>(trn));
    // The tests run from left to right, so the sale is loaded only for a usable number and method.
    // strtoul stops at the first character it cannot use: "12x" leaves end on the x and is
    // refused. An empty text would leave end on its closing zero, hence the separate test.
    if (number.empty() || *end != '\0' || method < 1 || !sale.Load()) {
      out << "roomcharge no sale " << number << "\n";
    } else {
      payment3_def payment{};
      // The script counts methods from 1 and the payment record from 0, so METHOD 1 is stored as
      // 0.
      payment.PayMeth = method - 1;
      payment.pymtype = 4;
      // Tender and amount are both the balance due, so the charge covers the whole of what is
      // still owed on the sale.
      payment.Tender = payment.Amount = sale.GetBalanceDue();
      int result = -1;
      brenlo::interfaces::Install();   // the hotel links' housekeeping slots, as the till's start fills them
      played = RunDialog(
          [&] {
            // Lives inside the lambda, so it is there for the whole of RoomTender and gone when
            // the dialog ends.
            ToolHousekeeping work;   // the link's line and files, as the till's work thread runs them
            result = RoomTender(sale, payment);
          },
          out);
      out << "roomcharge " << result << "\n";
    }
  } else if (function == "attclock" || function == "attedit") {
    int server = 0;
    in >> server;
    int result = 0;
    const bool clock = function == "attclock";
    played = RunDialog([&] { result = clock ? AttendanceClock(server, 0) : AttendanceEdit(server); }, out);
    out << function << " " << result << "\n";
  } else if (function == "depositlist") {
    played = RunDialog([] { brenlo::dialogs::DepositList(-1); }, out);
    out << "depositlist closed\n";
  } else if (function == "statement") {
    std::string kind;
    int number = 0, mode = 0;
    in >> kind >> number >> mode;
    int32_t chosen = 0;
    bool done = false;
    played = RunDialog([&] {
      // Only the word "room" picks the room statement; any other kind is taken as a customer.
      done = kind == "room" ? RoomStatement(number, mode, false, &chosen) : CustomerStatement(number, mode, false, &chosen);
    }, out);
    out << "statement " << (done ? "closed" : "refused") << " chosen=" << chosen << "\n";
  } else if (function == "bookings") {
    int preset = 0;
    in >> preset;
    played = RunDialog([&] { BookingsManager(preset); }, out);
    out << "bookings closed\n";
  } else if (!DialogScriptSiteCommand(function, in, out)) {
    return false;
  }
  // Reached by every command that was recognised; an unknown one has returned above, and the next
  // command's own clearing covers it.
  KWTouch().closing = false;
  return played;
}
