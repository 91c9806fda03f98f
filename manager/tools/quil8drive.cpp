// quil8drive: runs commands of the manager's session in one process, without windows, and prints
// what happens (events, boxes, results) as plain text. Not part of the manager; for tests and demos.
//
//   quil8drive --root R [--now "yyyy-mm-dd hh:mm"] "CMD ARGS" ...
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "db/DBConn.h"
#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "manager/catalogue/clsDepts.h"
#include "manager/lists/ListEngine.h"
#include "manager/lists/ListPicker.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/PluTree.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Scanner.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/core/clsDB.h"
#include "manager/tillconfig/clsCfgTill.h"
#include "manager/transfer/CDirDrill.h"
#include "manager/transfer/clsDataXfer.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

#ifdef QUIL8DRIVE_WINDOWS
#include "manager/tools/WindowDriver.h"
#endif

using namespace brenlo::manager;
#ifdef QUIL8DRIVE_WINDOWS
namespace drive = brenlo::manager::drive;
#endif
using brenlo::sql::Variant;

namespace {

// Printed by --help and -h, which leave main at once without running a command. The text and the
// chain of command names in main are not tied together, so a new command has to be entered in both
// places.
const char kHelp[] =
    "usage: quil8drive --root R [--now \"yyyy-mm-dd hh:mm\"] \"CMD ARGS\" ...\n"
    "Runs each argument as one command of one manager session (events enabled) and prints events as\n"
    "\"<Event> <text>\", boxes as \"Box: <text>\" and results. Boxes are answered Yes unless \"answer No\"\n"
    "came just before. Commands:\n"
    "  connstr VERSION INSTANCE SERVER   the four connection strings (password masked)\n"
    "  connect [SERVER]                  connect as start-up does, then live database and destination 1\n"
    "  login USER [PASSWORD]  logout  allowed CATEGORY OP\n"
    "  live  work  dest N [yyyymmdd]\n"
    "  add|edit TABLE KEY col=value ...  delete TABLE KEY     (TABLE: Depts or CfgTills)\n"
    "  exec FILE  workcopy [CANCEL_AFTER]  workapply [SPEC]  workclear\n"
    "  colours  dataload SOURCE PATH [FILE]  offercode CODE  defaults TABLE KEY\n"
    "  xfer-texts FOLDER OUTPUT   an empty work database, then the old texts of FOLDER's DATA (OrvoldSYS.TXT,\n"
    "                       Orvold.TXT, A8VAR.TXT) into its SysValues and their script appended to OUTPUT;\n"
    "                       each progress text printed as \"Msg <text>\" (the session stays on the work database)\n"
    "  xfer COMPONENT... FOLDER OUTPUT   the same for the old records of the import operations named, in\n"
    "                       the order given (COMPONENT the name after \"Import\": Prod, Srvr, Cfgsys, Cfgtill,\n"
    "                       Cfgprt, Table, Group, Dept, Plumod, Timeplans, Paymeth, Presets, Proms, Funcctrl,\n"
    "                       Mac, MM, Exch, Barc, ListsNScrns, Texts, Loyalty), read through libRelicload.so;\n"
    "                       then \"xfer COMPONENT 1\" or \"0\" for each\n"
    "  tillexec ROOT FILE   set ROOT's database up as a till's start does and run FILE through DBExecSQLFile\n"
    "  answer No|Yes\n"
    "  frame                loads the main window (offscreen); connect and login then act on its session\n"
    "  tool ID  vparam TEXT  dumpmenus  panels  grid  copyrow  pasterow\n"
  "  select [child] KEY   selects (and so opens) the row whose key columns show KEY (\"3,1\" for two\n"
  "                       keys; \"#N\" the Nth row); child: a row of the second band\n"
  "  addrow [child] COL=VALUE ...   types a new row into the grid's add row, then Enter writes it\n"
  "  setcell [child] KEY COL TEXT   changes a cell of a row in place (the text passes the table's filter)\n"
  "  cell [child] KEY COLUMN        a cell of a row as the grid shows it: cell \"<text>\"\n"
  "  delrow [child] KEY   the Delete key on a row (its question answered as \"answer\" says)\n"
    "  close                closes the current table (work form, wizard, then the adapter)\n"
    "  close FORM           closes a shown form\n"
    "  click FORM CONTROL[INDEX]      presses a button of a shown form\n"
    "  type FORM CONTROL[INDEX] TEXT  types the rest of the line into a box, or chooses it in a list or tabs\n"
    "                       (a list's entry also without the blanks around it: \"Off\" for \" Off\")\n"
    "  check FORM CONTROL[INDEX] 0|1  sets a check box as a click would\n"
  "  drop FORM TARGET PAYLOAD       drops on a control what a drag carries (a content label's index)\n"
    "  check FORM LIST KEY 0|1        ticks or clears an entry of a check-box list by its key (\"T4\"),\n"
    "                       or else by its first column\n"
    "  tree FORM CONTROL    a tree's nodes in tree order, a line each: depth, key, \"|\", text\n"
    "  ticks FORM TREE      a check-box tree's nodes in tree order, a line each: depth, key, \"|\", text,\n"
    "                       \"|\", tag, and \" [x]\" when ticked\n"
    "  tick FORM TREE KEY 0|1   ticks or clears a node at any depth as a click on its box does\n"
    "  selectrows KEY ...   selects the rows of the list with those keys in that order, as Ctrl-clicks\n"
    "                       (batch mode only)\n"
    "  settings SECTION KEY the user's saved setting: setting \"<value>\"\n"
    "  drag FORM CONTROL KEY FORM TARGET[INDEX]  presses a tree's node by its key, drags it and drops\n"
    "                       it on a control (the node's key is the dragged text)\n"
    "  scan CODE            a code as the barcode scanner delivers it to the main window\n"
    "  tab FORM KEY                   brings a tab to the front by its key, else its caption\n"
    "  updown FORM CONTROL[INDEX] up|down [hold MS]  an arrow pair's arrow pressed (held MS milliseconds)\n"
    "  hold FORM CONTROL[INDEX] MS  a button pressed for MS milliseconds, then released on it as a click\n"
    "  setitem FORM LIST KEY COLUMN TEXT  TEXT typed into cell COLUMN (0 the first) of row KEY of a form's list\n"
    "                       (a report list's cell through its window: double click, the text, Enter)\n"
    "  forms  controls FORM  the shown forms; a form's controls and values (passwords by length only)\n"
  "  list FORM COMBO      a combo's entries, one a line\n"
    "  wait SECONDS         lets events run (the scanner's input, timers)\n"
    "  pluselect PLU        the product picker's tree (the current PLU marked with *)\n"
    "  colourpick           each swatch: number, row, column, rectangle in twips (15 a pixel), tooltip\n"
    "  sql [BRENLOQUIL] STATEMENT     on a fresh connection to BRENLODB81 (or the users' database): a SELECT\n"
    "                       prints a line per row (values joined by \"|\", NULL as NULL, a Password as ****),\n"
    "                       others \"sql N rows\"\n"
    "  script NAME [FROM]   the lines of NAME in the current script folder from line FROM (CR LF as \\r\\n)\n"
    "  hover KEY COLUMN     the current table's hover text of a grid cell: tip \"<text>\" or tip none\n"
    "  enter N|cancel       answers the next number or list-number dialog (unanswered: cancelled)\n"
    "  dirdrill FOLDER [PATTERN] [0|1]  walks a folder (patterns \";\"-separated, default *.*; 0: not into\n"
    "                       subfolders) and prints NewFolder PATH, NewFile PATH, Done FILES FOLDERS\n"
    "  choose PATH|cancel   answers the next file or folder chooser (unanswered: cancelled)\n"
    "  touch PANEL CELL [shift] [secondary]   a touch on a cell of the open key-list preview, through the\n"
    "                       engine's queue (shift: Shift held; secondary: the secondary button)\n"
    "  calls                the touch engine's calls recorded since the last \"calls\", one a line\n"
    "                       (with --fake-engine)\n"
    "  grab FORM CONTROL|- FILE   a picture of a shown form's control (- the form) saved as a PNG file\n"
    "  menu ID              chooses the tool ID of the pop-up menu shown (the key-list editor's \"ID_Item\")\n"
    "  pick KEY|ok|cancel   answers the next action picker: the node KEY (\"KEY:6:4\") and OK, OK on the\n"
    "                       current action, or Cancel (unanswered: cancelled); given before what opens it\n"
    "  swatch N|cancel      answers the next colour picker with swatch N, given before the command that\n"
    "                       opens it (unanswered: closed with nothing chosen)\n"
    "  colour N|cancel      answers the next system colour dialog with the Windows colour number N\n"
    "                       (0x00BBGGRR, decimal or 0x hex), given before what opens it (unanswered: cancelled)\n"
    "  locale NAME          pins the regional settings (en_GB, en_US) for the windows opened after it:\n"
    "                       their weekday names and first day of the week\n"
    "  dblclick FORM CONTROL[INDEX]   a double click on a control of a shown form (a palette swatch)\n"
    "  clickitem FORM LIST KEY  clicks the row of a list whose key is KEY\n"
    "  dblclickitem FORM LIST KEY   double-clicks the row of a list whose key is KEY\n"
    "  header FORM LIST COLUMN  clicks a column header of a list (0 the first)\n"
    "  top FORM LIST        the list's top visible row and its current row: top KEY|TEXT, current KEY|TEXT\n"
    "  dragrow FORM TREE KEY FORM LIST ROW   drags a tree's node by its key and drops it on row ROW of a\n"
    "                       list (1 the first; 0 below the rows)\n"
    "  treeselect FORM TREE KEY ...   selects those nodes: a plain click on the first, Ctrl-clicks on the rest\n"
    "  treeclick FORM TREE KEY [shift] [ctrl]   a left click on the node with those keys held; the\n"
    "                       selection printed (shift: the nodes from the one last clicked to this one)\n"
    "  treemenu FORM TREE KEY   a right press on the node: the form's pop-up menu, its tools printed\n"
    "                       (then \"menu ID\" chooses one)\n"
    "  labeledit TEXT       ends the running label edit of a tree with TEXT, or answers the next one\n"
    "                       (given before what starts it, as enter)\n"
    "  dragnode FORM TREE KEY FORM TREE NODE   drags the tree's selection (or the node KEY when it is not\n"
    "                       selected) and drops it on the node NODE of a tree\n"
    "Option --share NAME=DIR (repeatable): the computer NAME's share \\\\NAME\\Tpro is the folder DIR.\n"
    "Option --fake-engine: the key-list editor draws on a recording engine, whose poll returns the touches.\n";

// Keeps a text with line ends on one output line, so that a line of output stays one event, box or
// row. The characters a, CR, LF, b come out as a\r\nb. A backslash in the text is not doubled, so
// the result is for reading and can't be turned back reliably.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// The folder and file choosers, answered by "choose" (unanswered: cancelled).
class DriveChoosers : public Choosers {
 public:
  // One queue for both folder and file choosers: answers are used up in the order in which the
  // dialogs open, whichever kind comes. An empty string in the queue is a cancel.
  std::deque<std::string> answers;
  // The start folder is ignored; the queued answer is taken as the chosen path without checking
  // that it exists.
  bool ChooseFolder(const std::string& title, const std::string& start, std::string& chosen) override {
    return Answer("Folder", title, chosen);
  }
  bool ChooseFile(const std::string& title, const std::string& start, std::string& chosen) override {
    return Answer("File", title, chosen);
  }
  // An optional rather than a plain number, because 0 is a real colour (black) and so can't stand
  // for a cancel.
  std::deque<std::optional<int32_t>> colours;   // the "colour" answers; none or empty: cancelled
  // On entry colour holds the current colour, and it is overwritten only when there is an answer.
  // With 255 queued and colour 0 this prints "Colour dialog: 0 -> 255", sets colour to 255 and
  // returns true; on a cancel the caller's value is left as it was.
  bool ChooseColour(int32_t& colour) override {
    const std::optional<int32_t> answer = colours.empty() ? std::nullopt : colours.front();
    if (!colours.empty()) colours.pop_front();
    // Printed before colour is overwritten, so the line shows the old value on the left and the
    // answer on the right.
    std::printf("Colour dialog: %d -> %s\n", colour, answer ? std::to_string(*answer).c_str() : "cancel");
    if (answer) colour = *answer;
    return answer.has_value();
  }
  // Withdraws the pointer main registered with SetChoosers, so that none to this object is left
  // behind when it goes out of scope.
  ~DriveChoosers() override { SetChoosers(nullptr); }

 private:
  // Takes the next queued path, or an empty one when the queue has run out. chosen is overwritten
  // in both cases, so after a cancel it is empty and no longer holds what the caller had put in
  // it; the result is true just for a path that is not empty.
  bool Answer(const char* kind, const std::string& title, std::string& chosen) {
    chosen = answers.empty() ? std::string() : answers.front();
    if (!answers.empty()) answers.pop_front();
    std::printf("%s: %s -> %s\n", kind, title.c_str(), chosen.empty() ? "cancel" : chosen.c_str());
    return !chosen.empty();
  }
};

// The colour picker, answered by "swatch" (unanswered: closed with nothing chosen).
class DriveColourPicker : public ColourChooser {
 public:
  // The "swatch" answers in order. 0 is free to mean that nothing was chosen, as the swatches are
  // numbered from 1.
  std::deque<int16_t> answers;
  // Ignores the last three arguments and answers from the queue. The number in brackets in the
  // output is the swatch selected before, the one after the arrow is the answer, 0 when closed
  // without a choice.
  int16_t PickColour(const std::string& title, int16_t selected, bool, long, long) override {
    const int16_t n = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) answers.pop_front();
    std::printf("Colour: %s (%d) -> %d\n", title.c_str(), selected, n);
    return n;
  }
  // As for the choosers: the registered pointer must not outlive the object.
  ~DriveColourPicker() override { SetColourPicker(nullptr); }
};

// The key-list editor's action picker, answered by "pick": a node's key clicked and OK, "ok" OK on
// the current action, "cancel" (also when unanswered) Cancel.
std::deque<std::string>& PickAnswers() {
  // A static inside a function rather than a member, because DriveActionPicker is handed over as a
  // plain function and has no object to keep the queue in. The "pick" command in main fills the
  // same queue.
  static std::deque<std::string> answers;
  return answers;
}

// Plays the user's part on a picker that is already filled: it takes one answer, clicks if a key
// was given, then confirms or cancels. An answer other than "cancel" or "ok" is taken as a node's
// key.
void DriveActionPicker(ListPicker& p) {
  // Copied by value, because the pop on the next line destroys the queue's front element.
  const std::string answer = PickAnswers().empty() ? "cancel" : PickAnswers().front();
  if (!PickAnswers().empty()) PickAnswers().pop_front();
  // Saved before the click, which can move currentKey; the output then shows the action before and
  // after.
  const std::string current = p.currentKey.empty() ? "(none)" : p.currentKey;
  if (answer == "cancel") {
    p.Cancel();
  } else {
    // "ok" confirms whatever is current, so it skips the click and goes straight to OK.
    if (answer != "ok") p.Click(answer);
    p.OK();
  }
  // The result is read from the picker and not from the answer: when bOK is not set after OK, "no
  // action" is printed even though a key was asked for.
  std::printf("Picker: %s%s -> %s\n", current.c_str(), p.bAllPlus ? " (all PLUs)" : "", p.bOK ? p.currentKey.c_str() : "no action");
}

// Stands in for the user at message boxes and number dialogs. A box answer is one setting that
// lasts for one box, while the numbers are a queue that waits until number dialogs use it up.
class DrivePrompter : public Prompter {
 public:
  // Holds for the next box only and then falls back to Yes. A box with just an OK button uses it
  // up too, so "answer No" has to come right before the command whose first box is the question.
  int nextAnswer = IDYES;
  std::deque<int16_t> numbers;   // the "enter" answers; none: the dialog is cancelled
  // Returns 0 for a cancelled or unanswered dialog, so 0 can't be told apart from a typed 0.
  // maxLength is not applied: a queued number is returned whatever its length.
  int16_t AskNumber(const std::string& caption, int maxLength) override {
    const int16_t n = numbers.empty() ? 0 : numbers.front();
    if (!numbers.empty()) numbers.pop_front();
    std::printf("Number: %s -> %d\n", caption.c_str(), n);
    return n;
  }
  // Goes through AskNumber, so both kinds of dialog draw on the same queue in the order they open
  // and print the same "Number:" line.
  int16_t AskListNumber() override { return AskNumber("Enter or select an unused list number", 4); }
  // Prints the text, then turns the one stored answer into a button that the box really has.
  int Box(const std::string& text, unsigned style) override {
    std::printf("Box: %s\n", Escape(text).c_str());
    int answer = nextAnswer;
    // Reset before the button set is looked at, so each box consumes the answer, including those
    // for which it makes no difference.
    nextAnswer = IDYES;
    // The low four bits of a Windows box style name the button set and the icon lies above them:
    // MB_OK | MB_ICONCRITICAL is 0x10, which leaves 0, MB_OK.
    unsigned buttons = style & 0xF;
    if (buttons == MB_OK) return IDOK;
    // This box has no Yes or No, so No becomes Cancel and Yes becomes OK.
    if (buttons == MB_OKCANCEL) return answer == IDNO ? IDCANCEL : IDOK;
    // The other button sets get Yes or No as stored. A box with a Cancel button next to Yes and No
    // therefore can't be cancelled from the command line.
    return answer;
  }
};

// Writes the session's events to the output as they happen and can ask for a running copy to be
// cancelled. main registers it with AddListener and has to remove it before it goes out of scope.
class DriveEvents : public clsDBEvents {
 public:
  // The number of checks to let pass before cancelling; 0 means that no check cancels.
  int cancelAfter = 0;
  // Counts the checks of all commands; "workcopy" sets it back to 0 so that its limit counts from
  // its own start.
  int checks = 0;
  void ProgressMsg(const std::string& t) override { std::printf("ProgressMsg %s\n", Escape(t).c_str()); }
  // Sets cancel from the check after the limit on. With cancelAfter 2 the first and second check
  // pass and the third sets cancel. cancel is not cleared otherwise, so a value set elsewhere
  // stays.
  void Check(bool& cancel) override {
    ++checks;
    if (cancelAfter > 0 && checks > cancelAfter) cancel = true;
  }
  void DBSet(const std::string& t) override { std::printf("DBSet %s\n", t.c_str()); }
  void ServerSet(const std::string& t) override { std::printf("ServerSet %s\n", t.c_str()); }
  void LogOnOff(bool& on) override { std::printf("LogOnOff %d\n", on ? 1 : 0); }
  void OutWhen(const std::string& t) override { std::printf("OutWhen %s\n", t.c_str()); }
};

// The string with the value of "Password=" shown as ****, every other character kept.
std::string Masked(const std::string& cs) {
  // Edits a copy, so the string that is used for connecting keeps its password.
  std::string out = cs;
  size_t p = 0;
  // The search runs on an upper-case copy made anew each turn, as out changes length with every
  // replacement. The position found there is used in out itself, which works because both have the
  // same length.
  while ((p = brenlo::text::ToUpper(out).find("PASSWORD=", p)) != std::string::npos) {
    // 9 is the length of "PASSWORD=". Moving past it also lets the next search start behind this
    // hit, without which the loop would find the same one for ever.
    p += 9;
    size_t e = out.find(';', p);
    // The value ends at the next semicolon, or at the end of the string when it is the last entry:
    // "User=x;Password=abc;Server=S" becomes "User=x;Password=****;Server=S".
    out.replace(p, (e == std::string::npos ? out.size() : e) - p, "****");
  }
  return out;
}

// Cuts a command line into words at blanks. A quote counts only where a word starts: "Name=Big
// shop" in quotes is one word, while Name="Big shop" gives the two words Name="Big and shop". An
// empty pair of quotes gives an empty word, which is how an empty argument is passed; there is no
// way to escape a quote.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    // Trailing blanks end here; without this test an empty word would be added for them.
    if (i >= s.size()) break;
    if (s[i] == '"') {
      size_t e = s.find('"', i + 1);
      // An unclosed quote takes the rest of the line. i then ends up one past the length, which
      // the loop condition catches.
      if (e == std::string::npos) e = s.size();
      // For "ab" at position 0 the closing quote is at 3, so 3 - 0 - 1 = 2 characters are taken
      // from position 1 and scanning goes on at 4.
      out.push_back(s.substr(i + 1, e - i - 1));
      i = e + 1;
      continue;
    }
    size_t b = i;
    while (i < s.size() && s[i] != ' ') ++i;
    out.push_back(s.substr(b, i - b));
  }
  return out;
}

// Puts the words from index from on back together with one blank between them, for arguments that
// run to the end of the line. Quotes that Split removed and runs of several blanks are not
// restored, so a text that needs them has to be one quoted word. Gives an empty string when there
// are no such words.
std::string Rest(const std::vector<std::string>& w, size_t from) {
  std::string out;
  for (size_t i = from; i < w.size(); ++i) out += (i > from ? " " : "") + w[i];
  return out;
}

// What Change needs to work on a table: the adapter that receives the record events, owned here,
// and the name of the table's numeric key column.
struct TableAdapter {
  std::unique_ptr<clsDBTable> adapter;
  std::string key;
};

// Chooses the adapter by table name, ignoring case. For an unknown table it returns false and
// leaves out untouched, so the adapter pointer in it stays null and must not be used.
bool AdapterFor(const std::string& table, TableAdapter& out) {
  if (brenlo::text::EqualNoCase(table, "Depts")) {
    out.adapter = std::make_unique<clsDepts>();
    out.key = "DptNo";
  } else if (brenlo::text::EqualNoCase(table, "CfgTills")) {
    out.adapter = std::make_unique<clsCfgTill>();
    out.key = "TillNo";
  } else {
    return false;
  }
  return true;
}

// Just the capitals NULL give a database null: "Name=NULL" clears the column to null, "Name=null"
// stores the four letters, and "Name=" passes an empty text.
Variant ValueOf(const std::string& text) {
  if (text == "NULL") return Variant::Null();
  return Variant::FromText(text);
}

// A record change through a data control whose events go to the table's adapter.
void Change(clsDB& db, const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (w.size() < 3) {
    std::printf("usage: %s TABLE KEY col=value ...\n", verb.c_str());
    return;
  }
  TableAdapter t;
  if (!AdapterFor(w[1], t)) {
    std::printf("%s: no adapter for table %s\n", verb.c_str(), w[1].c_str());
    return;
  }
  // The key must be a whole number, as it goes into the WHERE clause without quotes.
  long long key = 0;
  if (!brenlo::text::ParseInt(w[2], key)) {
    std::printf("%s: key %s is not a number\n", verb.c_str(), w[2].c_str());
    return;
  }
  if (!Module1().SharedConnection) {
    std::printf("%s: not connected\n", verb.c_str());
    return;
  }
  // Makes the adapter the current table for as long as the change runs. It has to be withdrawn
  // before this function returns, because the adapter is destroyed together with t.
  SetCurrentTable(t.adapter.get());
  ado::DataControl dc;
  // The table name has passed AdapterFor and the key is written from the parsed number, giving for
  // example SELECT * FROM Depts WHERE DptNo=5.
  dc.RecordSource = "SELECT * FROM " + w[1] + " WHERE " + t.key + "=" + std::to_string(key);
  // The handlers capture t by reference. t is declared before dc, so dc and its handlers are
  // destroyed first and can't call into an adapter that is gone.
  dc.OnWillChangeRecord = [&](int reason, long count, int& status, ado::Recordset& rs) {
    t.adapter->WillChangeRecord(reason, count, status, rs);
  };
  dc.OnRecordChangeComplete = [&](int reason, long count, const brenlo::sql::SqlError* e, int& status, ado::Recordset& rs) {
    t.adapter->RecordChangeComplete(reason, count, e, status, rs);
  };
  try {
    dc.Refresh(Module1().SharedConnection.get());
    ado::Recordset& rs = *dc.Recordset();
    if (verb == "delete") {
      // Thrown instead of printed, so that an unknown key ends in the same "failed" line as an
      // error from the database.
      if (rs.IsEOF()) throw brenlo::sql::SqlError(brenlo::sql::kErrBof, "no such row");
      rs.Delete();
    } else {
      if (verb == "add") {
        rs.AddNew();
        // The order gives the precedence, as a later Put replaces an earlier value: first the
        // column defaults, then the key from the command, then the columns typed on the command
        // line.
        FillColumnDefaults(w[1], t.key, rs);
        rs.Put(t.key, Variant::FromI8(key));
      } else if (rs.IsEOF()) {
        throw brenlo::sql::SqlError(brenlo::sql::kErrBof, "no such row");
      }
      for (size_t i = 3; i < w.size(); ++i) {
        // Cut at the first equals sign, so a value may contain more of them: "Name=a=b" puts "a=b"
        // into Name. A word without one is skipped silently.
        size_t eq = w[i].find('=');
        if (eq == std::string::npos) continue;
        rs.Put(w[i].substr(0, eq), ValueOf(w[i].substr(eq + 1)));
      }
      rs.Update();
    }
    std::printf("%s %s %lld done\n", verb.c_str(), w[1].c_str(), key);
  } catch (const std::exception& e) {
    // The error ends here, so main prints no second message for it and carries on with the next
    // command.
    std::printf("%s %s %lld failed: %s\n", verb.c_str(), w[1].c_str(), key, e.what());
  }
  // Reached after success and after a caught failure alike, while the adapter still exists.
  SetCurrentTable(nullptr);
}

void TillExec(const std::vector<std::string>& w) {
  if (w.size() < 3) {
    std::printf("usage: tillexec ROOT FILE\n");
    return;
  }
  // The second root is reached as another computer's share, on a connection of its own.
  brenlo::paths::SetShareRoot("QUIL8TILLEXEC", w[1]);
  // Stays 0 when the connection can't be made, so "tillexec 0" is printed for that as well.
  int ok = 0;
  {
    // The name has to be the one given to SetShareRoot above, as that is what leads to ROOT. The
    // object lives in a block of its own, so its use of the connection has ended before the result
    // is printed.
    CUseConnection use("QUIL8TILLEXEC");
    if (use.IsConnOK()) {
      // The database is set up and given its data before the file runs, as the file's statements
      // may rely on both.
      DBSetupDB();
      DBSetMustHaveData();
      DBSetFixedData();
      ok = DBExecSQLFile(w[2].c_str());
    }
  }
  std::printf("tillexec %d\n", ok);
}

// The main grid of the driver: the list's rows as text, widths in twips.
class TextGrid : public MemoryGrid {
 public:
  // Does nothing without a list or with an empty one. An empty recordset is at its beginning and
  // its end at once, and moving to the first row would be an error there.
  void GotoFirstRow() override {
    if (list && !(list->IsBOF() && list->IsEOF())) list->MoveFirst();
  }
  // Prints the main band as text: the widths, the column names, then the rows. A null list means
  // that the grid is hidden.
  void Print() {
    if (!list) {
      std::printf("grid hidden\n");
      return;
    }
    std::string head, w;
    for (int i = 0; i < list->FieldCount(); ++i) {
      head += (i ? "|" : "") + list->Fields(i).Name;
      // 15 twips make a pixel, so a width of 1500 is printed as 100. widths[0] needs an entry for
      // every field of the list.
      w += (i ? "," : "") + std::to_string(widths[0][static_cast<size_t>(i)] / 15);
    }
    std::printf("widths %s\ncolumns %s\n", w.c_str(), head.c_str());
    // Walks a clone, so that the current row of the list itself doesn't move because someone
    // printed it.
    auto rows = list->Clone();
    // Stops after 50 rows without a note, so a longer list can't be told from one of exactly 50 by
    // this output.
    for (int n = 0; !rows->IsEOF() && n < 50; rows->MoveNext(), ++n) {
      std::string line;
      for (int i = 0; i < rows->FieldCount(); ++i) {
        const Variant v = rows->Get(i);
        // Null is written as NULL and an empty value as nothing, which keeps the two apart in the
        // output.
        line += (i ? "|" : "") + (v.IsNull() ? std::string("NULL") : v.IsEmpty() ? std::string() : v.AsText());
      }
      std::printf("row %s\n", line.c_str());
    }
  }
};

// The form host of the frame when it runs without windows: requests to open, unload or explore are
// printed, and nothing is opened.
class TextForms : public FormHost {
 public:
  void OpenForm(const std::string& name, int mode, int option) override {
    std::printf("OpenForm %s mode %d option %d\n", name.c_str(), mode, option);
  }
  // Reports true each time, as there is no form here that could stay open.
  bool UnloadWorkForm() override {
    std::printf("UnloadForm\n");
    return true;
  }
  void ExploreFolder(const std::string& path) override { std::printf("Explore %s\n", path.c_str()); }
  void ExitProgram() override { std::printf("Exit\n"); }
};

// A row of a band named by its key columns' text, or "#N" for the Nth row; 0 when none.
long RowByKey(MainFrame& frame, int band, const std::string& key) {
  long long n = 0;
  // "#3" gives 3, while "#0" and "#x" give 0, which callers read as no row. The number is not
  // compared with the row count. A lone "#" is too short for this form and is looked up as a key.
  if (key.size() > 1 && key[0] == '#') return brenlo::text::ParseInt(key.substr(1), n) && n > 0 ? static_cast<long>(n) : 0;
  // A list whose first key column is hidden (the analysis categories' FieldName) takes its other keys.
  const long row = frame.FindRowByKey(band, key);
  // The second search runs just when the first finds nothing, so a match on the full key takes
  // precedence.
  return row ? row : frame.FindRowByKey(band, key, 1);
}

// select, addrow, setcell and delrow: on the real grid by simulated input, or on the frame directly.
void GridInput(MainFrame& frame, TextGrid& grid, bool windows, std::vector<std::string> w) {
  // A copy and not a reference, because the next line erases the first word. w is itself a copy
  // for the same reason: main goes on using its own words after the call.
  const std::string c = w[0];
  w.erase(w.begin());
  int band = 0;
  // The word "child" right after the command picks the second band and is removed, so that the
  // indexes below are the same for both bands.
  if (!w.empty() && w[0] == "child") {
    band = 1;
    w.erase(w.begin());
  }
  // Handled before the row is looked up, because a row that is being added has no key yet.
  if (c == "addrow") {
    std::vector<std::pair<std::string, std::string>> cells;
    for (const std::string& item : w) {
      const size_t eq = item.find('=');
      if (eq != std::string::npos) cells.push_back({item.substr(0, eq), item.substr(eq + 1)});
    }
    if (windows) {
#ifdef QUIL8DRIVE_WINDOWS
      drive::AddRow(band, cells);
#endif
      return;
    }
    for (const auto& [key, text] : cells) {
      // The insert is asked for and the row fetched anew for each cell, so no row pointer is kept
      // across GridSetNewCell. Without any COL=VALUE the loop doesn't run and the commit is tried
      // straight away.
      GridRow* row = frame.GridStartInsert(band) ? frame.NewGridRow(band) : nullptr;
      // printf's result is cast to void so that a function without a result can print and leave in
      // one statement. The same form is used throughout the functions below.
      if (!row) return (void)std::printf("addrow refused\n");
      if (!frame.GridSetNewCell(band, row->IndexOf(key), Variant::FromText(text)))
        return (void)std::printf("addrow: no column %s\n", key.c_str());
    }
    std::printf(frame.GridCommitInsert(band) ? "addrow done\n" : "addrow not written: the row stays being added\n");
    return;
  }
  // Counted after the command and "child" are gone: "setcell child 3,1 Price 250" leaves the three
  // words 3,1 and Price and 250. To empty a cell the text is given as a pair of quotes, which
  // still counts as a word.
  const size_t needed = c == "setcell" ? 3 : c == "cell" ? 2 : 1;
  if (w.size() < needed)
    return (void)std::printf("usage: %s [child] KEY%s\n", c.c_str(), c == "setcell" ? " COLUMN TEXT" : c == "cell" ? " COLUMN" : "");
  const long bookmark = RowByKey(frame, band, w[0]);
  // Covers both a key that isn't found and a bad "#N", as each gives 0.
  if (bookmark <= 0) return (void)std::printf("%s: no row %s\n", c.c_str(), w[0].c_str());
  if (windows) {
#ifdef QUIL8DRIVE_WINDOWS
    if (c == "select") std::printf(drive::SelectRow(band, bookmark) ? "select %s row %ld\n" : "select %s: no list shown\n", w[0].c_str(), bookmark);
    else if (c == "setcell") drive::SetCell(band, bookmark, w[1], Rest(w, 2));
    else if (c == "cell") drive::PrintCell(band, bookmark, w[1]);
    else drive::DeleteRow(band, bookmark);
#endif
    return;
  }
  if (c == "select") {
    // The selection is put into the grid first, because OpenSelectedRow is given no row and has to
    // find it there.
    grid.selectedBand = band;
    grid.selectedBookmark = bookmark;
    frame.OpenSelectedRow();
    std::printf("select %s row %ld\n", w[0].c_str(), bookmark);
  } else if (c == "setcell" || c == "cell") {
    // Cells pass the adapter's data filter, shown and typed, as the grid's do.
    GridCell cell;
    // The adapter's filters receive the whole cell, so band, row, key and column are filled in
    // before either of them is called.
    cell.band = band;
    cell.bookmark = bookmark;
    cell.key = w[1];
    cell.column = frame.ColumnOfKey(band, w[1]);
    Variant now;
    // Reads the present value through a clone, which leaves the band's current row where it is.
    // Any failure in this block, also one in setting the bookmark, is reported as an unknown
    // column.
    try {
      auto rs = frame.BandRecordset(band)->Clone();
      rs->SetBookmark(bookmark);
      now = rs->Get(w[1]);
    } catch (const std::exception&) {
      return (void)std::printf("%s: no column %s\n", c.c_str(), w[1].c_str());
    }
    if (c == "cell") {
      // The stored value goes through the filter on its way out, so the text printed is the one
      // the grid would show and can differ from what "sql" prints for the same column.
      cell.value = now;
      const Variant shown = frame.Grid().FilterShown(cell);
      return (void)std::printf("cell \"%s\"\n", shown.IsNull() || shown.IsEmpty() ? "" : shown.AsText().c_str());
    }
    // The typed text takes the way back: FilterTyped gets it together with the old value, and what
    // the filter returns, not the text itself, is handed to GridUpdateCell.
    cell.value = Variant::FromText(Rest(w, 2));
    const bool ok = frame.GridUpdateCell(band, bookmark, cell.column, frame.Grid().FilterTyped(cell, now));
    std::printf(ok ? "setcell %s done\n" : "setcell %s refused\n", w[1].c_str());
  } else {
    std::printf(frame.GridDeleteRows(band, {bookmark}) ? "delrow done\n" : "delrow: the row stays\n");
  }
}

// A statement on a connection of its own, as another program would see the database.
void Sql(const std::vector<std::string>& w) {
  size_t from = 1;
  // The name counts as a database only when a statement follows it; with nothing behind it the
  // word itself is taken as the statement.
  const bool users = w.size() > 2 && w[1] == "BRENLOQUIL";
  if (users) from = 2;
  const std::string statement = Rest(w, from);
  if (statement.empty()) return (void)std::printf("usage: sql [BRENLOQUIL] STATEMENT\n");
  // The connection string is all this needs from the session, as the shared connection is not used
  // here.
  if (Module1().MainConnectionString.empty()) return (void)std::printf("sql: not connected\n");
  ado::Connection c;
  c.Open(Module1().MainConnectionString);
  if (users) c.Sql().UseDatabase("BRENLOQUIL");
  // The first six letters decide: "select * from Depts" is opened as a recordset, while anything
  // else is executed and answered with its row count. A query that begins with another word
  // therefore prints no rows.
  const std::string head = brenlo::text::ToUpper(statement.substr(0, 6));
  if (head != "SELECT") return (void)std::printf("sql %ld rows\n", c.Execute(statement));
  ado::Recordset rs;
  rs.Open(statement, c, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string line;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const Variant v = rs.Get(i);
      // Passwords and PINs are never printed.
      if (brenlo::text::EqualNoCase(rs.Fields(i).Name, "Password") && !v.IsNull() && !v.IsEmpty()) {
        // Null and empty values don't come here and are printed as for other columns, so the
        // output still tells whether a password is set.
        line += i ? "|****" : "****";
        continue;
      }
      line += (i ? "|" : "") + (v.IsNull() ? std::string("NULL") : v.IsEmpty() ? std::string() : v.AsText());
    }
    // Escaped as a whole, so that a value with line breaks doesn't split its row over several
    // lines.
    std::printf("%s\n", Escape(line).c_str());
  }
}

// A server's PIN in a change script's "[Password]=N" shown as "[Password]=****".
std::string MaskPassword(std::string line) {
  static const std::string kKey = "[Password]=";
  // The next search starts right behind the name just handled, which lets a line hold several of
  // them and keeps the loop moving although the text changes length.
  for (size_t at = line.find(kKey); at != std::string::npos; at = line.find(kKey, at + kKey.size())) {
    size_t end = at + kKey.size();
    while (end < line.size() && line[end] != ',' && line[end] != '\r' && line[end] != '\n' && line[end] != ' ') ++end;
    // The value runs up to a comma, a blank or the line end: "[Password]=1234,[Name]=x" becomes
    // "[Password]=****,[Name]=x".
    line.replace(at + kKey.size(), end - at - kKey.size(), "****");
  }
  return line;
}

// The lines of a script file of the current script folder, each with its line end written out.
void Script(const std::vector<std::string>& w) {
  if (w.size() < 2) return (void)std::printf("usage: script NAME [FROM]\n");
  clsDB* db = Session();
  // The folder is in the manager's own form with backslashes; Map turns the joined name into a
  // path that can be opened here. Without a session the folder part is empty.
  const std::string path = brenlo::paths::Map((db ? db->SQLTarget() : std::string()) + "\\" + w[1]);
  std::vector<uint8_t> bytes;
  // A path that can't be mapped and a file that can't be read give the same answer.
  if (path.empty() || !brenlo::file::ReadWholeFile(path, bytes)) return (void)std::printf("script %s: none\n", w[1].c_str());
  const std::string text(bytes.begin(), bytes.end());
  long long from = 1;
  // ParseInt may have touched from before failing, so it is set back to the first line.
  if (w.size() > 2 && !brenlo::text::ParseInt(w[2], from)) from = 1;
  long long line = 0;
  for (size_t b = 0; b < text.size();) {
    size_t e = text.find('\n', b);
    // The line feed stays part of the piece, so that it shows in the output. For A, CR, LF, B the
    // first piece is the 3 characters up to LF and the next starts at 3; it has no line feed and
    // ends the loop.
    const std::string piece = text.substr(b, e == std::string::npos ? std::string::npos : e - b + 1);
    b = e == std::string::npos ? text.size() : e + 1;
    // Lines before FROM are counted but not printed. The masking comes before the escaping, as it
    // looks for real CR and LF to find the end of a value; after Escape they would be ordinary
    // letters and be swallowed.
    if (++line >= from) std::printf("%s\n", Escape(MaskPassword(piece)).c_str());
  }
}

// The folder walker's events over a folder.
void DirDrill(const std::vector<std::string>& w) {
  if (w.size() < 2) return (void)std::printf("usage: dirdrill FOLDER [PATTERN] [0|1]\n");
  CDirDrill d;
  std::string pattern = "*.*";
  std::string recursive = "1";
  // With one word after the folder, 0 or 1 is the subfolder switch and anything else the pattern:
  // "dirdrill F 0" lists all files of F alone. A pattern "0" has to be followed by the switch to
  // be taken as one.
  if (w.size() == 3 && (w[2] == "0" || w[2] == "1")) recursive = w[2];
  else if (w.size() > 2) pattern = w[2];
  if (w.size() > 3) recursive = w[3];
  d.SetPattern(pattern);
  // Anything other than "0" means that subfolders are walked.
  d.SetRecursive(recursive != "0");
  if (!CDirDrill::IsFolder(w[1])) return (void)std::printf("dirdrill: %s is no folder\n", w[1].c_str());
  // The handlers are set before BeginSearch, which reports through them. Their second argument is
  // left alone, so they don't interfere with the walk.
  d.NewFolder = [](const std::string& f, bool&) { std::printf("NewFolder %s\n", f.c_str()); };
  d.NewFile = [](const std::string& f, bool&) { std::printf("NewFile %s\n", f.c_str()); };
  d.Done = [](long files, long folders) { std::printf("Done %ld %ld\n", files, folders); };
  d.BeginSearch(w[1]);
}

// Rows of the list selected in the order of their keys, as Ctrl-clicks (the batch editors' selection).
void SelectRows(MainFrame& frame, MemoryGrid& grid, bool windows, const std::vector<std::string>& w) {
  if (!frame.BatchMode) return (void)std::printf("selectrows: not in batch mode\n");
  // All keys are looked up before anything is selected, so one unknown key leaves the present
  // selection as it was.
  std::vector<long> bookmarks;
  for (size_t i = 1; i < w.size(); ++i) {
    // Looks in the main band by key only; the "#N" form of the other grid commands is not
    // understood here.
    const long bookmark = frame.FindRowByKey(0, w[i]);
    if (bookmark <= 0) return (void)std::printf("selectrows: no row %s\n", w[i].c_str());
    bookmarks.push_back(bookmark);
  }
  if (windows) {
#ifdef QUIL8DRIVE_WINDOWS
    drive::SelectRows(bookmarks);
#endif
  } else {
    grid.selectedRows = bookmarks;
  }
  std::string shown;
  // Read back from the frame instead of printing the bookmarks, so the output shows what the frame
  // takes as selected and in which order.
  for (long b : frame.SelectedRows()) shown += " " + std::to_string(b);
  std::printf("selectrows rows%s\n", shown.c_str());
}

void Hover(MainFrame& frame, const std::vector<std::string>& w) {
  if (w.size() < 3) return (void)std::printf("usage: hover KEY COLUMN\n");
  const long bookmark = frame.FindRowByKey(0, w[1]);
  auto list = frame.BandRecordset(0);
  // A row is needed, and also a current table, because its adapter supplies the hover text.
  if (bookmark <= 0 || !list || !frame.Current()) return (void)std::printf("hover: no row %s\n", w[1].c_str());
  // A clone is moved to the row, so that asking for a hover text doesn't change the list's current
  // row.
  auto row = list->Clone();
  row->SetBookmark(bookmark);
  GridCell cell;
  cell.bookmark = bookmark;
  cell.key = w[2];
  cell.value = row->Get(w[2]);
  std::string text;
  // The result tells whether there is a text at all, which keeps "tip none" apart from an empty
  // one.
  if (frame.Current()->ListShowXtra(&cell, text)) std::printf("tip \"%s\"\n", Escape(text).c_str());
  else std::printf("tip none\n");
}

// Returns false and leaves t untouched unless all five numbers are found. tm counts years from
// 1900 and months from 0, so "2024-03-05 14:30" gives tm_year 124 and tm_mon 2.
bool ParseNow(const char* text, std::tm& t) {
  int y, mo, d, h, mi;
  if (std::sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) != 5) return false;
  // Clears the fields that the text doesn't give, the seconds among them.
  t = std::tm{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return true;
}

}  // namespace

// Works in two passes: the arguments are read in full first, so options hold for all commands
// wherever they stand, then the commands run in order on one session, and the session is taken
// down at the end. A bad option ends the run with 2 before any command; a failing command prints
// its error and the next one runs.
int main(int argc, char** argv) {
  std::vector<std::string> commands;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--root") && i + 1 < argc) {
      brenlo::paths::SetInstallRoot(argv[++i]);
    } else if (!std::strcmp(argv[i], "--share") && i + 1 < argc) {
      // Another computer's installation share "\\NAME\Tpro" is the folder DIR.
      const std::string value = argv[++i];
      const size_t eq = value.find('=');
      // Refuses a value without an equals sign, without a name or without a folder. The cut is at
      // the first equals sign, so the folder's path may contain others.
      if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
        std::fprintf(stderr, "quil8drive: --share wants NAME=DIR\n");
        return 2;
      }
      brenlo::paths::SetShareRoot(value.substr(0, eq), value.substr(eq + 1));
    } else if (!std::strcmp(argv[i], "--fake-engine")) {
      SetListEngine(&RecordingEngine());
    } else if (!std::strcmp(argv[i], "--now") && i + 1 < argc) {
      std::tm t{};
      if (!ParseNow(argv[++i], t)) {
        std::fprintf(stderr, "quil8drive: --now wants \"yyyy-mm-dd hh:mm\"\n");
        return 2;
      }
      SetFixedNow(&t);
    } else {
      commands.push_back(argv[i]);
    }
  }
  // Output goes out line by line even into a pipe or file, so what was printed before a crash
  // isn't lost. It has to be set before the first output to the stream, which is why it stands
  // ahead of everything that prints.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // "quil8drive dirdrill FOLDER ..." with the words as arguments of their own: nothing else runs.
  if (!commands.empty() && commands[0] == "dirdrill") {
    // commands has the same form here as the result of Split, with the command's name first, so
    // the function serves both ways of calling it.
    DirDrill(commands);
    return 0;
  }
  DrivePrompter prompter;
  DriveChoosers choosers;
  SetChoosers(&choosers);
  DriveColourPicker colours;
  SetColourPicker(&colours);
  SetPrompter(&prompter);
  // Boxes of the database layer take this way and not DrivePrompter, so they don't use up an
  // "answer". 1 is IDOK, and a null text is printed as an empty one.
  DBSetMessageBox([](const char* text, const char*, unsigned) {
    std::printf("Box: %s\n", Escape(text ? text : "").c_str());
    return 1;
  });
  ReadPlatformValues();
  // Built from ProductTitle, which must have its value by now.
  Module1().MainTitle = Module1().ProductTitle + " V4 Manager";
  clsDB ownSession;
  clsDB* session = &ownSession;
  SetSession(session);
  DriveEvents events;
  session->AddListener(&events);
  // Switched on after the listener is in place, so that no event of the commands is missed.
  session->SetEventsEnable(true);
  TextGrid grid;
  TextForms forms;
  // Used just by the build without windows. frame is the pointer the commands work with, whichever
  // build supplies it, and stays null until the "frame" command.
  std::unique_ptr<MainFrame> ownFrame;
  MainFrame* frame = nullptr;
  // Becomes true only in the build with windows. In the other build it stays false, so the
  // branches whose bodies are compiled out are not entered.
  bool windows = false;
  // Prints what the frame has recorded and empties the record, so that each command shows the
  // calls it caused and not those of earlier ones. Before "frame" it does nothing.
  auto flushCalls = [&] {
    if (!frame) return;
    for (const std::string& c : frame->calls) std::printf("%s\n", c.c_str());
    frame->calls.clear();
  };

  for (const std::string& line : commands) {
    std::vector<std::string> w = Split(line);
    // An argument that is empty or all blanks has no first word to look at.
    if (w.empty()) continue;
    const std::string& c = w[0];
    // Each command has a try of its own, so an exception ends that command and not the run.
    try {
      if (c == "answer") {
        // Only "No", in any case, gives No; every other word, or none, gives Yes.
        prompter.nextAnswer = w.size() > 1 && brenlo::text::EqualNoCase(w[1], "No") ? IDNO : IDYES;
      } else if (c == "connstr") {
        ConnectionStrings s;
        std::string user = "sa", password;
        brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "SSUser", user);
        brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "SSPassword", password);
        int version = w.size() > 1 ? std::atoi(w[1].c_str()) : 2000;
        int instance = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
        std::string server = w.size() > 3 ? w[3] : "";
        if (!BuildConnectionStrings(version, instance, "BRENLODB81", user, password, server, s)) {
          std::printf("connstr: version %d unknown\n", version);
        } else {
          std::printf("Main %s\n", Masked(s.Main).c_str());
          std::printf("Operational %s\n", Masked(s.Operational).c_str());
          std::printf("Shape %s\n", Masked(s.Shape).c_str());
          std::printf("Library %s\n", Masked(s.Library).c_str());
        }
      } else if (c == "connect") {
        session->SetName("BRENLODB81");
        bool ok = session->ServerConnect(w.size() > 1 ? w[1] : "");
        if (ok) {
          // The live database and destination 1 are chosen only once the connection stands.
          session->LiveUse();
          session->ScriptDestSet(1);
        } else {
          Prompt().Box("Could not connect to database server " + (w.size() > 1 ? w[1] : std::string()),
                       MB_OK | MB_ICONCRITICAL);
        }
        std::printf("connect %d\n", ok ? 1 : 0);
      } else if (c == "login") {
        bool ok = session->LoginDo0(w.size() > 1 ? w[1] : "", w.size() > 2 ? w[2] : "");
        std::printf("login %d\n", ok ? 1 : 0);
      } else if (c == "logout") {
        session->Logout();
      } else if (c == "allowed") {
        if (w.size() < 3) throw std::runtime_error("usage: allowed CATEGORY OP");
        // The last word is the operation and everything between it and the command is the
        // category: "allowed Price Changes 2" asks for operation 2 of "Price Changes".
        std::string category = w.size() > 3 ? Rest(std::vector<std::string>(w.begin(), w.end() - 1), 1) : w[1];
        bool ok = session->IsAllowed(category, std::atoi(w.back().c_str()));
        std::printf("allowed %d\n", ok ? 1 : 0);
      } else if (c == "live") {
        session->LiveUse();
      } else if (c == "work") {
        session->WorkUse();
      } else if (c == "dest") {
        ScriptDay day;
        // A day of any other length is ignored and day stays as constructed. "20240305" is cut
        // into 2024, 3 and 5.
        if (w.size() > 2 && w[2].size() == 8) {
          day.year = std::atoi(w[2].substr(0, 4).c_str());
          day.month = std::atoi(w[2].substr(4, 2).c_str());
          day.day = std::atoi(w[2].substr(6, 2).c_str());
        }
        session->ScriptDestSet(w.size() > 1 ? std::atoi(w[1].c_str()) : 0, day);
        std::printf("dest %d %s\n", session->ScriptDest(), session->SQLTarget().c_str());
      } else if (c == "add" || c == "edit" || c == "delete") {
        Change(*session, w);
      } else if (c == "exec") {
        session->ExecFile(Rest(w, 1));
        std::printf("exec done\n");
      } else if (c == "workcopy") {
        // Checks counted by earlier commands would otherwise use up this copy's limit before it
        // starts.
        events.checks = 0;
        events.cancelAfter = w.size() > 1 ? std::atoi(w[1].c_str()) : 0;
        bool ok = session->WorkMakeNewCopy();
        // Takes the limit off again, so that later commands are not cancelled by it.
        events.cancelAfter = 0;
        std::printf("workcopy %d\n", ok ? 1 : 0);
      } else if (c == "workapply") {
        session->WorkApply(Rest(w, 1));
        std::printf("workapply done\n");
      } else if (c == "workclear") {
        session->WorkClear();
        std::printf("workclear done\n");
      } else if (c == "colours") {
        std::printf("colours %d\n", WriteColoursFile() ? 1 : 0);
      } else if (c == "xfer-texts") {
        if (w.size() < 3) {
          std::printf("xfer-texts FOLDER OUTPUT\n");
          continue;
        }
        clsDataXfer xfer(*session);
        xfer.Msg = [](const std::string& text) { std::printf("Msg %s\n", text.c_str()); };
        bool ok = xfer.Start();
        xfer.XferBaseDir(w[1]);
        xfer.Destination(w[2]);
        // The import runs only if Start succeeded; folder and output are set in either case.
        ok = ok && xfer.ImportTexts();
        std::printf("xfer-texts %d\n", ok ? 1 : 0);
      } else if (c == "xfer") {
        using Op = bool (clsDataXfer::*)();
        // Maps each component name to the member function that imports it, so one loop can run
        // them in the order typed. The names must match in upper and lower case.
        static const std::map<std::string, Op> ops = {
            {"Prod", &clsDataXfer::ImportProd},       {"Srvr", &clsDataXfer::ImportSrvr},
            {"Cfgsys", &clsDataXfer::ImportCfgsys},   {"Cfgtill", &clsDataXfer::ImportCfgtill},
            {"Cfgprt", &clsDataXfer::ImportCfgprt},   {"Table", &clsDataXfer::ImportTable},
            {"Group", &clsDataXfer::ImportGroup},     {"Dept", &clsDataXfer::ImportDept},
            {"Plumod", &clsDataXfer::ImportPlumod},   {"Timeplans", &clsDataXfer::ImportTimeplans},
            {"Paymeth", &clsDataXfer::ImportPaymeth}, {"Presets", &clsDataXfer::ImportPresets},
            {"Proms", &clsDataXfer::ImportProms},     {"Funcctrl", &clsDataXfer::ImportFuncctrl},
            {"Mac", &clsDataXfer::ImportMac},         {"MM", &clsDataXfer::ImportMM},
            {"Exch", &clsDataXfer::ImportExch},       {"Barc", &clsDataXfer::ImportBarc},
            {"ListsNScrns", &clsDataXfer::ImportListsNScrns}, {"Texts", &clsDataXfer::ImportTexts},
            {"Loyalty", &clsDataXfer::ImportLoyalty}};
        bool known = w.size() >= 4;
        // The last two words are the folder and the output. For "xfer Dept Group OLD out.sql",
        // five words, k runs over 1 and 2. All names are checked before the transfer is started,
        // so a misspelt one leaves the databases alone.
        for (size_t k = 1; known && k + 2 < w.size(); ++k) known = ops.count(w[k]) > 0;
        if (!known) throw std::runtime_error("usage: xfer COMPONENT... FOLDER OUTPUT (COMPONENT as Prod, Srvr, Timeplans)");
        clsDataXfer xfer(*session);
        xfer.Msg = [](const std::string& text) { std::printf("Msg %s\n", text.c_str()); };
        // One transfer object serves all components. If it doesn't start, no import is called and
        // each component prints 0; a component that fails doesn't keep the next from running.
        const bool started = xfer.Start();
        xfer.XferBaseDir(w[w.size() - 2]);
        xfer.Destination(w[w.size() - 1]);
        for (size_t k = 1; k + 2 < w.size(); ++k)
          std::printf("xfer %s %d\n", w[k].c_str(), started && (xfer.*ops.at(w[k]))() ? 1 : 0);
      } else if (c == "dataload") {
        RecordDataLoadSource(w.size() > 1 ? w[1] : "", w.size() > 2 ? w[2] : "", w.size() > 3 ? w[3] : "");
        std::printf("dataload done\n");
      } else if (c == "offercode") {
        std::string kind, n, t, i;
        bool ok = ParseOfferScanCode(Rest(w, 1), kind, n, t, i);
        std::printf("offercode %d kind=%s N=%s T=%s I=%s\n", ok ? 1 : 0, kind.c_str(), n.c_str(), t.c_str(), i.c_str());
      } else if (c == "defaults") {
        if (w.size() < 3 || !Module1().SharedConnection) throw std::runtime_error("usage: defaults TABLE KEY (connected)");
        ado::Recordset rs;
        rs.Open(w[1], *Module1().SharedConnection);
        // The new row exists in the recordset only: it is filled with the defaults, printed and
        // then dropped by CancelUpdate, so the table isn't changed.
        rs.AddNew();
        FillColumnDefaults(w[1], w[2], rs);
        for (int i = 0; i < rs.FieldCount(); ++i)
          std::printf("%s=%s\n", rs.Fields(i).Name.c_str(),
                      rs.Get(i).IsNull() ? "NULL" : rs.Get(i).IsEmpty() ? "" : rs.Get(i).AsText().c_str());
        rs.CancelUpdate();
      } else if (c == "frame") {
#ifdef QUIL8DRIVE_WINDOWS
        // Taken off while the main window loads and put back afterwards, so that it isn't
        // registered twice.
        session->RemoveListener(&events);
        frame = drive::LoadMainWindow(session);
        // The main window installs its dialogs; the driver answers them itself.
        SetChoosers(&choosers);
        SetColourPicker(&colours);
        // From here on an action picker is answered from the "pick" queue.
        SetListPickerDialog(DriveActionPicker);
        windows = true;
        // Set again after the load, so that Session() gives the driver's session whatever the load
        // has installed.
        SetSession(session);
        session->AddListener(&events);
        session->SetEventsEnable(true);
#else
        // The frame is given grid and forms, which are declared before ownFrame and so are
        // destroyed after it.
        ownFrame = std::make_unique<MainFrame>(*session, grid, forms);
        frame = ownFrame.get();
        SetFrame(frame);
#endif
        std::printf("frame loaded\n");
      } else if (c == "pluselect") {
        std::vector<PluTreeNode> tree;
        // Brought into the form of the tree's keys, as it is compared with them below to place the
        // mark.
        const std::string current = PluKey(w.size() > 1 ? w[1] : "");
        try {
          // A failure is shown as a box, and whatever nodes were loaded up to then are still
          // printed.
          LoadPluTree(tree);
        } catch (const std::exception& e) {
          std::printf("Box: %s\n", e.what());
        }
        for (const PluTreeNode& cat : tree) {
          std::printf("%s \"%s\"\n", cat.key.c_str(), cat.text.c_str());
          for (const PluTreeNode& p : cat.children)
            std::printf("  %s \"%s\"%s\n", p.key.c_str(), p.text.c_str(), p.key == current ? " *" : "");
        }
      } else if (c == "colourpick") {
        // The last two arguments are the twips per pixel across and down.
        const ColourPickLayout l =
            LayOutColourPick(kColourFrameLeft, kColourFrameTop, kColourFrameWidth, kColourFrameHeight, 15, 15);
        // Swatches are numbered from 1 to 64, so index 0 of the layout is not printed.
        for (int n = 1; n <= 64; ++n)
          std::printf("%d %d %d %ld %ld %ld %ld %s\n", n, SwatchRow(n), SwatchColumn(n), l.swatch[n].left, l.swatch[n].top,
                      l.swatch[n].width, l.swatch[n].height, SwatchTooltip(n).c_str());
      } else if (c == "copyrow" || c == "pasterow") {
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        frame->ToolDo(c == "copyrow" ? "ID_CopyRow" : "ID_PasteRow");
        flushCalls();
        std::printf("%s done\n", c.c_str());
      } else if (c == "select" || c == "addrow" || c == "setcell" || c == "cell" || c == "delrow") {
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        GridInput(*frame, grid, windows, w);
        flushCalls();
      } else if (c == "tool" || c == "vparam" || c == "dumpmenus" || c == "panels" || c == "grid") {
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        if (c == "tool") {
          frame->ToolDo(w.size() > 1 ? w[1] : "");
          flushCalls();
          // The class is read after the tool has run, so it names the table that the tool left
          // open, or "none".
          std::printf("tool %s current %s\n", w.size() > 1 ? w[1].c_str() : "",
                      frame->Current() ? frame->Current()->ClassName().c_str() : "none");
        } else if (c == "vparam") {
          frame->vParam = Variant::FromText(Rest(w, 1));
        } else if (c == "dumpmenus") {
          for (const std::string& l : DumpMenus(frame->tools)) std::printf("%s\n", l.c_str());
        } else if (c == "panels") {
          for (const std::string& p : frame->panels) std::printf("%s\n", p.c_str());
        } else if (windows) {
#ifdef QUIL8DRIVE_WINDOWS
          drive::PrintGrid();
#endif
        } else {
          grid.Print();
        }
      } else if (c == "scan") {
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        // The port's road: the product window, or the offer groups while they are the open plain form.
        if (frame->PlainFormName() == "frmOfferGroups") DispatchScannedCode(Rest(w, 1));
        else frame->Scanner(Rest(w, 1));
#ifdef QUIL8DRIVE_WINDOWS
        // Lets waiting window events run first, so that the calls they cause are printed with this
        // command.
        drive::Pump();
#endif
        flushCalls();
        std::printf("scan done\n");
      } else if (c == "close" && w.size() == 1) {
        // Only a bare "close" comes here. With a form's name it goes on to the window commands
        // below, and in the build without windows it ends as an unknown command.
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        frame->CloseCurrentTable();
        flushCalls();
        std::printf("close done current %s\n", frame->Current() ? frame->Current()->ClassName().c_str() : "none");
#ifdef QUIL8DRIVE_WINDOWS
      } else if (c == "close" || c == "click" || c == "type" || c == "check" || c == "forms" || c == "controls" || c == "wait" ||
                 c == "drop" || c == "list" || c == "clickitem") {
        // "wait" is let through without a window, as it just lets events run.
        if (!windows && c != "wait") throw std::runtime_error("no window: run \"frame\" first");
        // w[1] exists, because a "close" without a form has been taken by the branch above.
        if (c == "close") drive::CloseForm(w[1]);
        else if (c == "forms") drive::PrintForms();
        else if (c == "controls" && w.size() > 1) drive::PrintControls(w[1]);
        else if (c == "list" && w.size() > 2) drive::PrintList(w[1], w[2]);
        else if (c == "clickitem" && w.size() > 3) drive::ClickItem(w[1], w[2], w[3]);
        else if (c == "wait") drive::Pump(w.size() > 1 ? std::atof(w[1].c_str()) : 0);
        else if (w.size() < 3 || (c != "click" && w.size() < 4 && c != "type")) std::printf("usage: %s FORM CONTROL[INDEX]%s\n", c.c_str(), c == "click" ? "" : " VALUE");
        else if (c == "click") drive::Click(w[1], w[2]);
        else if (c == "drop") drive::Drop(w[1], w[2], w[3]);
        else if (c == "check" && w.size() >= 5) drive::CheckEntry(w[1], w[2], w[3], w[4] == "1");
        else if (c == "check") drive::Check(w[1], w[2], w[3] == "1");
        else drive::Type(w[1], w[2], Rest(w, 3));
        flushCalls();
      } else if (c == "tree" || c == "drag" || c == "ticks" || c == "tick") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        // Each call is made only with enough words for the indexes it uses; the usage lines catch
        // the shorter ones.
        if (c == "ticks" && w.size() > 2) drive::PrintTicks(w[1], w[2]);
        else if (c == "tick" && w.size() > 4) drive::TickNode(w[1], w[2], w[3], w[4] == "1");
        else if (c == "ticks" || c == "tick") std::printf(c == "ticks" ? "usage: ticks FORM TREE\n" : "usage: tick FORM TREE KEY 0|1\n");
        else if (c == "tree" && w.size() > 2) drive::PrintTree(w[1], w[2]);
        else if (c == "drag" && w.size() > 5) drive::Drag(w[1], w[2], w[3], w[4], w[5]);
        else std::printf(c == "tree" ? "usage: tree FORM CONTROL\n" : "usage: drag FORM CONTROL KEY FORM TARGET[INDEX]\n");
        flushCalls();
      } else if (c == "treeselect" || c == "treeclick" || c == "treemenu" || c == "dragnode" || c == "labeledit") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        // The keys to select start at the fourth word; for "treeclick" the held keys start at the
        // fifth.
        if (c == "treeselect" && w.size() > 3) drive::TreeSelect(w[1], w[2], std::vector<std::string>(w.begin() + 3, w.end()));
        else if (c == "treeclick" && w.size() > 3) drive::TreeClick(w[1], w[2], w[3], std::vector<std::string>(w.begin() + 4, w.end()));
        else if (c == "treemenu" && w.size() > 3) drive::TreeMenu(w[1], w[2], w[3]);
        else if (c == "dragnode" && w.size() > 6) drive::DragNode(w[1], w[2], w[3], w[4], w[5], w[6]);
        else if (c == "labeledit") drive::QueueLabelEdit(Rest(w, 1));
        else if (c == "treeselect") std::printf("usage: treeselect FORM TREE KEY ...\n");
        else if (c == "treeclick") std::printf("usage: treeclick FORM TREE KEY [shift] [ctrl]\n");
        else if (c == "treemenu") std::printf("usage: treemenu FORM TREE KEY\n");
        else std::printf("usage: dragnode FORM TREE KEY FORM TREE NODE\n");
        flushCalls();
      } else if (c == "dragrow" || c == "header" || c == "dblclickitem" || c == "top") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        long long n = 0;
        // The row is parsed inside the condition, so a ROW that is not a number falls through to
        // the usage line as too few words do.
        if (c == "dragrow" && w.size() > 6 && brenlo::text::ParseInt(w[6], n)) drive::DragToRow(w[1], w[2], w[3], w[4], w[5], static_cast<int>(n));
        else if (c == "header" && w.size() > 3 && brenlo::text::ParseInt(w[3], n)) drive::ClickHeader(w[1], w[2], static_cast<int>(n));
        else if (c == "dblclickitem" && w.size() > 3) drive::DoubleClickItem(w[1], w[2], w[3]);
        else if (c == "top" && w.size() > 2) drive::PrintTopRow(w[1], w[2]);
        else if (c == "dragrow") std::printf("usage: dragrow FORM TREE KEY FORM LIST ROW\n");
        else if (c == "header") std::printf("usage: header FORM LIST COLUMN\n");
        else if (c == "dblclickitem") std::printf("usage: dblclickitem FORM LIST KEY\n");
        else std::printf("usage: top FORM LIST\n");
        flushCalls();
#endif
      } else if (c == "calls") {
        for (const std::string& call : RecordedEngineCalls()) std::printf("%s\n", call.c_str());
        // Emptied after printing, so the next "calls" shows only what came since.
        RecordedEngineCalls().clear();
      } else if (c == "touch") {
#ifdef QUIL8DRIVE_WINDOWS
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        if (w.size() < 3) throw std::runtime_error("usage: touch PANEL CELL [shift] [secondary]");
        bool shift = false, secondary = false;
        // The two words may come in either order, and others are ignored.
        for (size_t k = 3; k < w.size(); ++k) {
          if (w[k] == "shift") shift = true;
          else if (w[k] == "secondary") secondary = true;
        }
        drive::Touch(w[1], std::atoi(w[2].c_str()), shift, secondary);
#else
        // The command is known in this build as well; the exception makes the output "touch
        // error:" with the reason instead of "unknown command".
        throw std::runtime_error("touch needs the windows");
#endif
      } else if (c == "pick") {
        // Only queued here; the answer waits until a picker opens. Without a word it is a cancel,
        // which still takes up a place in the queue.
        PickAnswers().push_back(w.size() > 1 ? w[1] : "cancel");
      } else if (c == "menu") {
#ifdef QUIL8DRIVE_WINDOWS
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        if (w.size() < 2) throw std::runtime_error("usage: menu ID");
        drive::ChooseMenuTool(w[1]);
#else
        throw std::runtime_error("menu needs the windows");
#endif
      } else if (c == "grab") {
#ifdef QUIL8DRIVE_WINDOWS
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        if (w.size() < 4) throw std::runtime_error("usage: grab FORM CONTROL|- FILE");
        drive::Grab(w[1], w[2], Rest(w, 3));
#else
        throw std::runtime_error("grab needs the windows");
#endif
      } else if (c == "swatch") {
        // A cancel is queued as 0 instead of being dropped, so that the answers behind it go to
        // the right dialogs.
        colours.answers.push_back(w.size() > 1 && w[1] != "cancel" ? static_cast<int16_t>(std::atoi(w[1].c_str())) : 0);
#ifdef QUIL8DRIVE_WINDOWS
      } else if (c == "setitem") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        // Five words are enough: without TEXT an empty text is typed, which clears the cell.
        if (w.size() < 5) std::printf("usage: setitem FORM LIST KEY COLUMN TEXT\n");
        else drive::SetItem(w[1], w[2], w[3], std::atoi(w[4].c_str()), Rest(w, 5));
        flushCalls();
      } else if (c == "hold") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        if (w.size() < 4) std::printf("usage: hold FORM CONTROL[INDEX] MS\n");
        else drive::Hold(w[1], w[2], std::atoi(w[3].c_str()));
        flushCalls();
      } else if (c == "tab" || c == "updown") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        // The arrow is held only when both the word "hold" and a time are given; otherwise the
        // time is 0.
        if (c == "tab" && w.size() >= 3) drive::ChooseTab(w[1], w[2]);
        else if (c == "updown" && w.size() >= 4 && (w[3] == "up" || w[3] == "down"))
          drive::UpDown(w[1], w[2], w[3] == "up", w.size() >= 6 && w[4] == "hold" ? std::atoi(w[5].c_str()) : 0);
        else std::printf(c == "tab" ? "usage: tab FORM KEY\n" : "usage: updown FORM CONTROL[INDEX] up|down [hold MS]\n");
        flushCalls();
#endif
      } else if (c == "colour") {
        std::optional<int32_t> answer;
        // Base 0 lets strtoll read decimal as well as 0x numbers. Red is the lowest byte, so
        // 0x0000FF and 255 both give pure red.
        if (w.size() > 1 && w[1] != "cancel") answer = static_cast<int32_t>(std::strtoll(w[1].c_str(), nullptr, 0));
        choosers.colours.push_back(answer);
#ifdef QUIL8DRIVE_WINDOWS
      } else if (c == "locale") {
        if (w.size() < 2) throw std::runtime_error("usage: locale NAME");
        drive::PinLocale(w[1]);
      } else if (c == "dblclick") {
        if (!windows) throw std::runtime_error("no window: run \"frame\" first");
        if (w.size() < 3) throw std::runtime_error("usage: dblclick FORM CONTROL[INDEX]");
        drive::DoubleClick(w[1], w[2]);
        flushCalls();
#endif
      } else if (c == "choose") {
        // The words are joined again, so a path with single blanks needs no quotes. A cancel is
        // queued as an empty string.
        choosers.answers.push_back(w.size() > 1 && w[1] != "cancel" ? Rest(w, 1) : std::string());
      } else if (c == "enter") {
        int16_t n = 0;
        // 0 stays for "cancel" or no word, which the prompter hands on as a cancelled dialog.
        if (w.size() > 1 && w[1] != "cancel") n = ParseEntryNo(w[1]);
        prompter.numbers.push_back(n);
      } else if (c == "sql") {
        Sql(w);
      } else if (c == "script") {
        Script(w);
      } else if (c == "selectrows") {
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        SelectRows(*frame, grid, windows, w);
      } else if (c == "settings") {
        if (w.size() < 3) throw std::runtime_error("usage: settings SECTION KEY");
        std::printf("setting \"%s\"\n", GetSetting(w[1], w[2]).c_str());
      } else if (c == "hover") {
        if (!frame) throw std::runtime_error("no frame: run \"frame\" first");
        Hover(*frame, w);
      } else if (c == "tillexec") {
        TillExec(w);
      } else if (c == "dirdrill") {
        DirDrill(w);
      } else {
        // Only reported: the commands after it still run.
        std::printf("unknown command %s\n", c.c_str());
      }
    } catch (const std::exception& e) {
      // The one place where a failed command is reported, whether the database, a usage test or
      // the need for a frame raised it.
      std::printf("%s error: %s\n", c.c_str(), e.what());
    }
#ifdef QUIL8DRIVE_WINDOWS
    // Done after every command, failed ones included, so that a label edit started by the command
    // gets an answer queued by "labeledit" before the next one runs.
    if (windows) drive::AnswerLabelEdits();
#endif
  }
  // The table is closed while session, frame and listener are all still there, so what closing
  // causes can be carried out and printed.
  if (frame) frame->CloseCurrentTable();
  // events is declared after the session and is destroyed before it, so it has to be taken off the
  // session's listeners here.
  session->RemoveListener(&events);
#ifdef QUIL8DRIVE_WINDOWS
  drive::UnloadMainWindow();
#else
  // The frame goes before the connection it may still use.
  ownFrame.reset();
  SetFrame(nullptr);
#endif
  // The connection is released before the database library is closed, as it can't be closed
  // properly once the library is gone.
  Module1().SharedConnection.reset();
  CloseDatabaseLibrary();
  // 0 also when commands failed; a caller has to look for failures in the output.
  return 0;
}
