// tillscript: drives the till's trading screens headless on a site root with a script of touches,
// keys, waits and commands, and prints the events the input multiplexer hands out and the cell writes
// the screens make. The touch engine is an in-memory one laid out as the trading screen.
//
//   tillscript --root DIR [--new] [--till N] [--screen FILE] [--now YYYY-MM-DDTHH:MM:SS] [--share NAME=DIR]
//              [SCRIPT]
//   (the script from standard input when none is given; --now fixes the trading clock: the age check,
//   the cheque's date, the time plans; --share maps the share \\NAME\Tpro to DIR, another computer's
//   folder such as a loyalty host's)
//
// With --screen the dialog commands and splitscreen run on the real touch engine, offscreen unless a Qt
// platform is set, opened on FILE (a screen file of their panels); touches, keys, row touches and box
// answers then wait their turn in the next dialog or screen.
//
// Script lines ("#" starts a comment):
//   touch PANEL.GROUP CELL      queue a touch of a cell
//   keys TEXT                   queue one key per character ("\r" for enter)
//   fkey N                      queue function key Fn
//   post CODE [VALUE]           post an input event; while a server is logged on by "logon" the key
//                               dispatcher carries it out at once and prints the writes and the state
//   advance MS                  move the clock on
//   poll                        print every event the sources hold now (the sports booking program's
//                               order among them, rung up while a server is logged on by "logon")
//   writes                      print the cell writes since the last "writes"
//   text PANEL.GROUP CELL [ZONE]  print a cell's text
//   startofday                  start the trading day
//   menu                        the management menu for the server logged on by "logon" (none: the
//                               logon is asked); the following touch, keys and answer lines are its
//                               input until it closes; prints its writes and its result
//   trading                     run DoTrading on the queued input (it ends when the input runs out;
//                               with --screen the steps queued before it play on the real engine and
//                               it ends a second after the last, "ahead" lines among them in their turn)
//   list N                      show key list N on the list stack
//   listtouch N ROW             queue a touch of row ROW (1 the first line) of item list N ("ITEMLIST%d")
//   answer CAPTION              queue the touch of the box button, picker choice or loyalty card panel
//                               button that will show CAPTION
//   pause MS                    with --screen, the steps wait MS before going on (nothing without)
//   splitscreen [TRN]           the split screen on the live transaction (or on sale TRN, whose table the
//                               server logged on by "logon" opens) with the input queued before it;
//                               prints its writes, whether DONE completed it and the bill left
//   remote TEXT                 a remote command (as the command reader hands it to trading)
//   registry                    print every entry of the transaction registry
//   server                      print the server logged on and the current table
//   sql STATEMENT               run a statement on the configuration database (scenario rows)
//   logon N                     log server N on (0 logs off)
//   entry TEXT                  put TEXT into the numeric entry
//   swipe TEXT                  a card swiped: TEXT in the card reader, then the swipe (2400) as "post"
//                               gives it (through the key dispatcher while a server is logged on)
//   ahead LINE                  LINE (touch, keys ...) carried out during the wait of the line before,
//                               as "answer" is: the input of a screen that opens inside a key's wait
//                               (the panels a card on the Loyalty key's prompt opens); while a box
//                               without buttons shows (a wait for a host), it waits for the screen after,
//                               and a touch waits until its panel shows
//   smartcard HEX...            a card on the simulated smart-card reader (its identifier's bytes in
//                               hex, as read), then its event (15616) as "post" gives it
//   reader [SECONDS]            the contactless reader set going as the till's start does (its library
//                               below the root bound, its thread on this till's SmartCardReaderType); with
//                               SECONDS it waits at most that long for a card read, which it leaves to the
//                               input layer (the next "trading" or "poll" takes it)
//   product PLU                 press a product key of PLU (the proxy list sells it)
//   plu N                       type N and press the PLU key
//   scan CODE                   a scanned barcode: its digits in the numeric entry and the EAN key
//   subtotal                    the subtotal key: prints the next trading state
//   tender N                    tender key of payment method N on the entry: prints the next state
//   items                       print the item display's rows ("ITEMLIST1", row 0 the total)
//   paypan                      print the pay display's rows ("PAYPAN")
//   tran                        print the current transaction as its file holds it
//   fingerprints                bind the fingerprint library as the till's start does (its servers log on
//                               by finger when the till's BioFPLogon is set; the canteen by its settings)
//   fingerscan S IDENTITY [Q]   a finger IDENTITY (quality Q, default 80) laid on simulated scanner S,
//                               taken while the till scans; with --screen it waits its turn as touches do
//   drawer open|close D         move the simulated sensor of cash drawer D (1 or 2)
//   drawers                     print how often each simulated drawer opened and whether it reads open
//   line N                      a touch of item line N (from 1)
//   saleslog                    prints the sales line log (without its date and time)
//   jobs PRINTER                prints the print jobs waiting in this till's folder of PRINTER
//   printerjobs REFERENCE       prints the jobs this till spools for a printer reference ("03KITCHEN2":
//                               KITCHEN2 of till 3, a till whose printers this till drives)
//   log TEXT                    prints the log lines that hold TEXT (without their stamp)
//   sent N                      marks item line N of the open sale as sent to the kitchen
//   bill                        marks the open sale's bill printed and locked, as the customer bill does
//   lines                       prints the open sale's lines: void, wastage, sent and RemovedQty
//   setting KEY VALUE           sets a key of this till's settings file ("[KWNET]"); VALUE "-" removes it
//   printing                    the till's printing from then on: receipts, void slips and kitchen orders
//                               become jobs in this till's printer folders (see "jobs")
//   spool [SECONDS]             runs this till's spooler until no job waits or SECONDS (default 10) pass;
//                               the first prepares the folders (a slip printer's waiting slips are dropped);
//                               during a wait (the loyalty host's answer to a log) it delivers the jobs then
//   spooler                     this till's spooler set going on a thread of its own, as the till's work
//                               thread runs it, until the run ends: the jobs closed meanwhile go out
//                               during the waits of the lines that close them (the loyalty log of a
//                               sale, delivered while the till waits for the host's answer to it); at
//                               the end the jobs still going out have 10 seconds to finish
//   lodged SECONDS              waits, at most SECONDS, while the card driver's monitor settles the bills
//                               lodged at the payment system's terminals; prints how many are still lodged
//   pending SECONDS             the same for the bills whose card payment was left pending (the Ocius
//                               exchange files' monitor settles them); prints how many are still pending
//   cardstart                   the card driver's start, as the start of trading runs it (its monitor
//                               set going, a terminal's logon)
//   consol                      one pass of the consolidation thread: the closed sales queued folded into
//                               the totals (on the master its history too) and passed on; prints how many
//   reservations                the reservation service's link started as the start of trading starts it
//                               ("RESDIARY" on: its thread, the restaurant's tables, the GUI program
//                               greeted or its question asked), up until the run ends; prints whether
//                               trading may go on and whether the link is up
//
// While a "post" or "tender" waits for input (a touched line, a drawer to close), the script's next
// lines that are "line", "drawer", "answer", "swipe", "smartcard" or "ahead" are carried out during the
// wait (a card is the waiting screen's input); any other line waits its turn.
// A box, picker or number pad that waits for an answer when no input queued can give it ends the run at
// once: its title and text are printed ("tillscript: no answer queued for the box ...", "... for the
// number pad ...": a table's covers, a float, a password typed by "keys") and the exit status is 1.
//   infoline                    the dispatcher's steps before an input, then the information line's
//                               values (band, receipt mode, table limit, analysis shift) and indicators
//   message TEXT                queue a user message (as a printer notice is queued)
//   usermessages                the dispatcher's user-message step and one poll: whether the messages
//                               wait, the box text shown and how many are still queued
//   msgpoll                     on the master: the user messages' inbox poll and expiry, as the worker
//                               timer runs them: prints how many were accepted and expired and whether
//                               one waits for this till (or its server)
//   viewer                      the message viewer of the Messages key (with --screen on the real touch
//                               engine, the touches queued before it played there): prints whether a
//                               message was shown
//   billboard                   with --screen (where the billboard starts as the till's main starts it,
//                               and "logon" shows its layout): the billboard on the second screen and the
//                               mirror window as the till holds them ("layout N", "area K
//                               kind=<k> rect=l,t,r,b", the two customer lines in quotes, "mirror
//                               mode=<m> rect=l,t,r,b hold=<h>"); "billboard none" without the windows
//   group TABLE LEAD            puts the open bill of TABLE into the group of lead table LEAD (0 none)
//   prepay DEPOSIT AMOUNT       adds a deposit prepayment of AMOUNT (pence) to the open sale
//   tradingpay                  the payment screen's prepayment step: prints its result and what is left
//   table N[.S] | AREA*         the table key (TBLNO) on that entry: prints the writes, then the table,
//                               split and covers now current and the trading state
//   split WAYS | *              the split key on that entry (a number of ways divides the bill; "*" on
//                               a part merges the parts back): prints the writes, then as "table"
//   floormerge TABLE TARGET     the floor view's "Merge..." of TABLE's bill onto TARGET's place, as the
//                               Floor View key runs it: prints the writes, then TARGET and the split its
//                               place showed, into which the bill went
//   seat N | + | - | . | .1     the order-by-seat key on that entry: prints the writes, then the seat
//                               now selected and the open bill's lines with their seat and file place
//   rates                       print the VAT shift mode (and the one the till variable keeps) and each
//                               line of the open sale with its VAT rate letter, "*" when shifted
//   gate N                      print whether gate N is open in the open sale's gates ("-" without a
//                               sale) and in the till's gates for the next sale
//   loyalty                     print the open sale's loyalty card record, else the card held for the
//                               next sale ("pending loyalty ..."; "loyalty none" without either): card C
//                               points P value V flags 0xF scheme S status S name N
//   modes                       print the sale's modes: refund, PLU shift, sold out, the next sale's
//                               price flags, quantity, entry, covers and the open sale's second flags
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <deque>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "devices/fpsim/SimFinger.h"
#include "platform/dynlib/DynLib.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/BioInstall.h"
#include "till/peripherals/BioStartup.h"
#include "till/opdb/DayState.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/PlatformValues.h"
#include "platform/registry/Registry.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/base/ToolArgs.h"
#include "till/dialogs/tools/DialogEngine.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/eft/testing/ScriptedEft.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPanels.h"
#include "till/opdb/TillDBConn.h"
#include "till/accounts/Install.h"
#include "till/consolidation/Consol.h"
#include "till/dialogs/Install.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/Install.h"
#include "till/exchange/OutReach.h"
#include "till/interfaces/Install.h"
#include "till/payments/Install.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/Payments.h"
#include "till/tables/FloorView.h"
#include "till/tables/Install.h"
#include "till/peripherals/Billboard.h"
#include "till/tables/PreOrder.h"
#include "till/screen/InputEvent.h"
#include "till/transaction/GlobalStatus.h"
#include "till/tables/TableStates.h"
#include "till/tables/testing/TablesPanels.h"
#include "till/printing/Install.h"
#include "till/printing/PrinterChoose.h"
#include "till/peripherals/DevDrawer.h"
#include "till/peripherals/OposStart.h"
#include "till/accounts/AttendanceEvents.h"
#include "till/peripherals/SCControl.h"
#include "till/peripherals/SCLink.h"
#include "till/peripherals/TerminalSim.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/Install.h"
#include "till/registry/MessageControl.h"
#include "till/registry/RegistryTrx.h"
#include "till/spooler/Install.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolWriter.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/RemoteCommandTexts.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Install.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/DispatchSteps.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/Logon.h"
#include "till/trading/SalesLog.h"
#include "till/trading/RemoteDisplay.h"
#include "till/trading/Reservations.h"
#include "till/trading/TradingClock.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/VatShift.h"
#include "till/trading/sale/SaleItem.h"
#include "till/opdb/TillVars.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/SplitScreen.h"
#include "till/trading/SportsOrders.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/TableService.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/StatusManager.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/Transaction.h"
#include "platform/text/Text.h"
#include "till/screen/NumPad.h"
#include "till/trading/tools/TillScript.h"
#include "till/base/ShellHooks.h"
#include "till/tables/handheld/HandHeld.h"

namespace {

using brenlo::screen::testing::Fake;
using brenlo::screen::testing::ScriptPause;

const char* const kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
std::atomic<int64_t> g_Now{1000000};
std::atomic<int64_t> g_RunLimit{0};

std::istream* g_Script = nullptr;
std::deque<std::string> g_Held;   // a line read ahead during a wait, for its turn
bool g_ReadAhead = false;
bool g_DuringWait = false;   // a line read ahead is carried out inside the wait
bool g_NetworkStarted = false;    // "network" started the inter-till network
bool g_ReservationsStarted = false;   // "reservations" started the reservation service's link
std::map<std::string, std::string> g_Settings;   // the keys the script set, in the till's settings file
const TillScriptWords* g_Words = nullptr;         // a driver's own words beside tillscript's
bool RunLine(const std::string& line);
// Why the line being carried out failed, for ScriptLine to say.
std::ostringstream g_Why;
int g_Failures = 0;

// A line of the script carried out, in its turn or during a wait. A line that fails says why on the
// output (which a caller reads for what the run printed) and, with the line, on standard error, and
// makes the run end with status 1: a failed run is never silent, whatever the caller keeps of it.
bool ScriptLine(const std::string& line) {
  g_Why.str(std::string());
  if (RunLine(line)) return true;
  ++g_Failures;
  std::string why = g_Why.str();
  std::cout << why << std::flush;
  while (!why.empty() && why.back() == '\n') why.pop_back();
  if (why.empty()) why = "its output says why";
  const char* program = g_Words ? g_Words->name : "tillscript";
  std::cerr << program << ": the script line \"" << line << "\" failed: " << why << std::endl;
  return false;
}

int64_t ScriptNow() { return g_Now; }

// The day's and the management menu's services as till/main wires them, so that the start of day and
// the menu reach the real owners (the exports, the accounts, the sessions ...), not stand-ins.
void InstallDayServices() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  brenlo::exchange::Install();
  brenlo::interfaces::Install();
  brenlo::accounts::Install();
  brenlo::payments::Install();
  brenlo::tables::Install();
  brenlo::consolidation::Install();
  brenlo::dialogs::Install();
  brenlo::trading::Install();
  brenlo::trading::DialogInstall();
}

// The till status table, opened once as the till opens it at its start.
void StatusTableOpen() {
  static bool opened = false;
  if (!opened) CGlobalStatus::Init();
  opened = true;
}

// During a wait the next script line is carried out when it is a touch of a line, a drawer's sensor or
// an answer for the box the wait may show.
// A box without buttons ("Waiting for ... response") drops the input given while it shows: the screen
// after it takes the "ahead" lines read during its wait, and a touch waits for its panel.
std::string g_AheadDeferred;
bool StatusBoxShown() {
  if (!Fake().Visible("MSGBOX")) return false;
  for (int b = 0; b < 3; ++b) {
    const brenlo::screen::testing::FakeCell* cell = Fake().Cell("MSGBOX.BUTS", b);
    if (cell && cell->visible && !cell->text[0].empty()) return false;
  }
  return true;
}

// An "ahead" line waits while a box without buttons shows; a touch also until its panel shows.
bool AheadWaits(const std::string& rest) {
  if (StatusBoxShown()) return true;
  std::istringstream in(rest);
  std::string word, address;
  in >> word >> address;
  return word == "touch" && !Fake().Visible(address.substr(0, address.find('.')));
}

void ReadAheadDuringWait() {
  if (!g_ReadAhead || !g_Held.empty() || !g_Script) return;
  std::string line;
  if (!g_AheadDeferred.empty()) line.swap(g_AheadDeferred);
  else if (!std::getline(*g_Script, line)) return;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream in(line);
  std::string word;
  in >> word;
  std::string rest;
  std::getline(in, rest);
  if (word == "ahead" && AheadWaits(rest)) {
    g_AheadDeferred = line;
    return;
  }
  if (word == "line" || word == "drawer" || word == "answer" || word == "swipe" || word == "smartcard" ||
      word == "ahead" || word == "spool") {
    g_DuringWait = true;
    ScriptLine(line);
    g_DuringWait = false;
  } else {
    g_Held.push_back(line);
  }
}

// The screens wait on this clock; a wait that finds no more input ends the run after a minute of it,
// and a question that nothing queued can answer ends the driver at once.
void ScriptSleep(int ms) {
  g_Now += ms;
  ReadAheadDuringWait();
  if (!brenlo::dialogs::DialogEngineOpened()) ScriptPause(g_Words ? g_Words->name : "tillscript");
  if (g_RunLimit && g_Now > g_RunLimit) KWTouch().closing = true;
}

void Usage() {
  std::cout << "usage: " << (g_Words ? g_Words->name : "tillscript")
            << " --root DIR [--new] [--till N] [--screen FILE] [--now YYYY-MM-DDTHH:MM:SS] [--share NAME=DIR]\n"
               "  [SCRIPT]\n"
               "  Runs the till's trading screens headless on the site root DIR with the script's\n"
               "  touches, keys and commands, printing events and cell writes. --new creates the\n"
               "  databases with the rows of the root's Data\\DEMO.SQL first (the demo site's when it has\n"
               "  none); --till N runs as till N of the site (default 1);\n"
               "  --screen opens the real touch engine offscreen\n"
               "  on a screen file for the dialog commands and splitscreen; --share NAME=DIR maps the share\n"
               "  \\\\NAME\\Tpro to DIR; --now fixes the trading clock (the age\n"
               "  check, the cheque's date, the time plans). While a server is logged on by \"logon\", \"post\"\n"
               "  runs the event through the key dispatcher at once and prints its writes and the state, and\n"
               "  \"poll\" rings up a sports booking program's order that it finds.\n"
               "  Script lines:\n"
               "  touch PANEL.GROUP CELL | keys TEXT | fkey N | post CODE [VALUE] | advance MS | poll |\n"
               "  writes | text PANEL.GROUP CELL [ZONE] | startofday | menu | trading (with --screen beside the\n"
               "  steps queued for it, ending a second after the last) | list N | remote TEXT |\n"
               "  ftp (remote access started as the till's start starts it: the transfer library and its jobs) |\n"
               "  transfers [SECONDS] (the uploads queued so far sent, waited for in real time, default 10) |\n"
               "  listtouch N ROW | answer CAPTION | pause MS | splitscreen [TRN] |\n"
               "  registry | server | sql STATEMENT | logon N | entry TEXT | product PLU | plu N | correct |\n"
               "  swipe TEXT (a card's text in the reader, then the swipe as \"post 2400\" gives it) |\n"
               "  smartcard HEX... (a card's identifier on the smart-card reader, then \"post 15616\") |\n"
               "  ahead LINE (LINE carried out during the wait of the line before, as answer is; with --screen\n"
               "  a step of the next screen's run, in its turn among the touches) |\n"
               "  reader [SECONDS] (the contactless reader's library and thread set going; waits for a card) |\n"
               "  scan CODE | subtotal | tender N | paykey CODE [VALUE] (a key of the payment screen) | items |\n"
               "  paypan | tran | modes | drawer open|close D | drawers |\n"
               "  fingerprints (the fingerprint library bound as the till's start binds it) | fingerscan S IDENTITY [Q]\n"
               "  (a finger laid on simulated scanner S; with --screen it waits its turn as touches do) |\n"
               "  line N (a touched item line; while a post or tender waits, following line, drawer and answer\n"
               "  lines are carried out during the wait) | setting KEY VALUE (this till's settings file; \"-\" removes) |\n"
               "  sent N (line N sent to the kitchen) | bill (the bill printed and locked) | lines (the open sale's lines with their void marks) |\n"
               "  saleslog (the sales line log) | log TEXT (the log lines holding TEXT) | jobs PRINTER |\n"
               "  printerjobs REFERENCE (the jobs of a printer reference this till spools, \"03KITCHEN2\") |\n"
               "  printing (receipts, void slips and kitchen orders are printed from then on) |\n"
               "  spool [SECONDS] (this till's spooler runs until no job waits) |\n"
               "  spooler (this till's spooler on a thread of its own until the run ends, as the till runs it) |\n"
               "  lodged SECONDS (waits while the card driver's monitor settles the bills lodged at the payment\n"
               "  system's terminals; prints how many are still lodged) |\n"
               "  pending SECONDS (the same for the bills whose card payment was left pending) |\n"
               "  cardstart (the card driver's start, as the start of trading runs it) |\n"
               "  consol (one pass of the consolidation thread over the closed sales queued) |\n"
               "  reservations (the reservation service's link started as the start of trading starts it, up\n"
               "  until the run ends) |\n"
               "  table N[.S] | table AREA* (the table key on that entry) | split WAYS | split * (the split key) |\n"
               "  tablestate TABLE[.SPLIT] [SPLIT] (the master's table state: level, server, covers, customer, total) |\n"
               "  activetables LIST (the active-tables key list LIST drawn from the table states: each filled key's\n"
               "  table, server or customer, level, balance, split shown and key code) |\n"
               "  remotenow TEXT (a remote command taken for this till and run through the dispatcher's gates at once,\n"
               "  a server logged on; its writes and this till's command status) | cmdstatus (this till's command\n"
               "  status and text in the till status table) |\n"
               "  seat N (the order-by-seat key on that entry; 0 ends seat ordering) |\n"
               "  floormerge TABLE TARGET (the Floor View key: Table Actions, TABLE's \"Merge...\" and a touch of\n"
               "  TARGET's place, which merges into the split the place shows; needs the site's Floors plans) |\n"
               "  msgpoll (on the master: the user messages' inbox poll and expiry, as the worker timer runs them) |\n"
               "  viewer (the message viewer, with --screen on the real engine: whether a message was shown) |\n"
               "  billboard (with --screen: the billboard's layout, areas and customer lines and the mirror window) |\n"
               "  gate N (gate N open in the open sale's and in the till's gates) |\n"
               "  rates (the VAT shift mode, the one kept, and each open line's VAT rate letter, \"*\" shifted) |\n"
               "  loyalty (the open sale's loyalty card record, else the pending one: card, points, value, flags,\n"
               "    scheme, status, name) |\n"
               "  network (the inter-till network on this till's address of the site's map, as the till's start\n"
               "  starts it; the pre-order numbers of the floors other tills keep are asked of them) |\n"
               "  handheld PORT SECONDS (the master's hand-held service, as the start of trading starts it, with\n"
               "  the devices answered on PORT as \"xph\" gives it; it serves for SECONDS, or until the file\n"
               "  Data/HHSTOP.TXT appears, which it removes, then stops as the end of trading stops it; the master's\n"
               "  registry job runs every 5 seconds meanwhile) |\n"
               "  dialog FUNCTION ARGS (below)\n"
               "  A box, picker or number pad waiting for an answer that no queued touch, key or \"answer\"\n"
               "  gives ends the run at once: its title and text are printed and the exit status is 1 (a\n"
               "  table's covers are typed before it opens: \"keys 2\\r\").\n"
            << DialogScriptHelp();
  if (g_Words && g_Words->help) std::cout << g_Words->help;
}

bool OpenSite(const std::string& root, bool create, const std::string& demoSql, int till) {
  brenlo::paths::SetInstallRoot(root);
  brenlo::paths::SetComputerName(brenlo::text::Format("TILL%d", till));
  g_TillNo = till;
  if (create) {
    if (DBConnect(kConnect, "", "", "BRENLODB81") != 1 || DBSetupDB2() != 1) return false;
    DBClose();
  }
  if (DBConnect(kConnect, "", "", "BRENLODB81") != 1) return false;
  // The till's set-up at every start: a site whose databases were cut short while being made is
  // completed, never taken as made.
  // A new site takes the rows of its own "DATA\DEMO.SQL" when it has one, as the till program loads
  // them, else the demo site's.
  const std::string own = brenlo::paths::Map("DATA\\DEMO.SQL");
  const std::string& rows = create && brenlo::paths::FileExists(own) ? own : demoSql;
  if (DBSetupDB() != 1 || (create && !rows.empty() && DBExecSQLFile(rows.c_str()) != 1)) return false;
  DBSetDefaultDB("BRENLODB81");
  if (create) {
    DBSetMustHaveData();
    DBSetFixedData();
  }
  if (!DBConnInit(kConnect)) return false;
  // The till's own settings file in its folder, made first as the shell's start makes it: a path
  // mapped before the folder exists keeps the letters given, not those the site's folders get (the
  // site's own folder letters are those of "DATA").
  brenlo::paths::MakeDirs(brenlo::paths::Map(brenlo::text::Format("DATA\\Till%03d", till)));
  // The fingerprint libraries in the site's folders and the key of its templates.
  if (create) BioFPInstall(brenlo::dynlib::ProgramFolder());
  SetTillSettingsPath(brenlo::paths::Map(brenlo::text::Format("Data\\Till%03d\\Orvant.INI", till)));
  CfgSysCacheLoad();
  CfgTillCacheLoad(till);
  SaleTablesLoad();   // as the till loads them at its start (lines show the promotions' names)
  // This till of the site (1 unless --till), master when the site says so (the till program decides it so at its start).
  g_IsMaster = CachedCfgSys.Master == g_TillNo;
  // No master runs beside a script: another till of the site works off-line, as a till whose user
  // went on without its master.
  if (!g_IsMaster) brenlo::network::g_OfflineFromMaster = 1;
  return true;
}

// The terminal's OPOS devices and pole display by the site's platform ("Type" of the platform values),
// started as the till starts them; a site without one keeps the plain terminal.
void StartPlatformDevices() {
  std::string type;
  if (g_Platform == -1 && brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "Type", type))
    g_Platform = PlatformFromType(type.substr(0, 99));
  if (g_Platform <= 0) return;
  if (!OposStartPlatform(g_Platform, CachedCfgTill.ScrType)) OposDisplayReadyWait(15000);
}

// A new demo root's till takes the demo site's settings file when it has none of its own, as the demo
// site's tills do (scripts/demo-site/Orvant.INI beside DEMO.SQL).
void DemoSettingsLay(const std::string& demoSql) {
  if (demoSql.empty() || brenlo::paths::FileExists(TillSettingsPath())) return;
  const std::string model = demoSql.substr(0, demoSql.find_last_of('/') + 1) + "Orvant.INI";
  std::vector<uint8_t> text;
  if (brenlo::file::ReadWholeFile(model, text)) brenlo::file::WriteFileAtomic(TillSettingsPath(), text.data(), text.size());
}

// The keys the till's settings file holds when the script starts, kept when "setting" writes it.
void SettingsSeed() {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(TillSettingsPath(), lines)) return;
  bool section = false;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') {
      section = line.rfind("[KWNET]", 0) == 0;
      continue;
    }
    const size_t eq = line.find('=');
    if (section && eq != std::string::npos && eq > 0) g_Settings[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

// Runs a screen: on the real engine while the script's steps play, else on the input queued before it.
bool RunScreen(const std::function<void()>& screen) {
  if (brenlo::dialogs::DialogEngineOpened()) return brenlo::dialogs::DialogEngineRun(screen, std::cout);
  screen();
  return true;
}

// The reservation link started by "reservations" stops at the run's end once the updates queued for
// the service have gone (a till trading on would send them): at most ten seconds.
void ReservationsStop() {
  for (int i = 0; i < 100 && (CRD_Thread::QueuedCount() > 0 || RDMwBusy()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (Hooks().reservationStop) Hooks().reservationStop();
}

void PrintEvent(const InputEvent& e) {
  std::cout << "event " << e.code << " value " << e.value << " data " << e.data << " extra " << e.extra << "\n";
}

// One line per write: line ends inside a cell text are shown as "\n".
void PrintWrites() {
  for (std::string w : Fake().TakeWrites()) {
    for (size_t at = w.find('\n'); at != std::string::npos; at = w.find('\n', at + 2)) w.replace(at, 1, "\\n");
    std::cout << "write " << w << "\n";
  }
}

void PrintRows(const char* panel, int last) {
  for (int row = 0; row <= last; ++row) {
    const auto r = Fake().ListRow(panel, row);
    if (r.text[0].empty() && r.text[1].empty() && r.text[2].empty() && r.text[3].empty()) continue;
    std::cout << panel << "[" << row << "] |" << r.text[0] << "|" << r.text[1] << "|" << r.text[2] << "|" << r.text[3]
              << "|" << (r.isVoid ? " void" : "") << "\n";
  }
}

// The current transaction as its file holds it.
void PrintTran() {
  CTransaction& live = CurrentTran();
  if (!live.Started()) {
    std::cout << "tran none\n";
    return;
  }
  CTransaction t(live.FileName());
  if (!t.Load()) {
    std::cout << "tran " << live.FileName() << " cannot be read\n";
    return;
  }
  std::cout << "tran " << CTransaction::FormatTrnNo(t.head.TrnNo) << " table " << t.head.TblNo << " server "
            << t.head.SrvNo << ((t.head.StateFlags & trnflags::kClosed) ? " closed" : " open") << " total "
            << brenlo::text::Format("%.2f", t.head.TotValue / 100.0) << "\n";
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    std::cout << brenlo::text::Format("item %d PLU %llu Qty %.1f OrderQty %.1f Price %d Value %d PriceBand %d "
                                      "SplitParts %d SplitPart %d\n",
                                      i, static_cast<unsigned long long>(it.PluID), static_cast<double>(it.QuantityOriginal),
                                      static_cast<double>(it.Quantity), it.Price, it.Amount, it.PriceBandIx, it.SplitByD,
                                      it.SplitByN);
  }
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    std::cout << brenlo::text::Format("payment %d method %d tender %.2f change %.2f\n", i, p.PayMeth + 1,
                                      p.Tender / 100.0, p.Change / 100.0);
  }
}

// A command whose boxes may wait for an answer the script never gives: the wait ends after a minute of
// the script's clock, as a post's does.
struct BoundedWait {
  BoundedWait() { g_RunLimit = g_Now + 60000; }
  ~BoundedWait() {
    g_RunLimit = 0;
    KWTouch().closing = false;
  }
  BoundedWait(const BoundedWait&) = delete;
  BoundedWait& operator=(const BoundedWait&) = delete;
};

// A server logged on by "logon": the event goes through the key dispatcher at once; the boxes it
// opens take the touches and keys queued before it. Its writes are printed; false when trading ended.
// The jobs of this till's printers in progress or waiting in their folders.
int SpoolWaiting() {
  int waiting = 0;
  for (const brenlo::spooler::PrinterEntry& p : brenlo::spooler::PrinterList()) {
    if (p.hasJob) ++waiting;
    const std::string folder = brenlo::spooler::SpoolFolder(p.row.TillNo ? p.row.TillNo : g_TillNo, p.name);
    brenlo::file::FileList(folder, "*.SP1", [&waiting](const std::string&, uint32_t) { ++waiting; });
  }
  return waiting;
}

// "spooler": this till's spooler on a thread of its own, as the till's work thread runs it, until the
// run ends: a job closed meanwhile goes out while the screens wait (the loyalty log of a sale, which
// the host answers while the till waits for that answer), whatever line the script is at.
class SpoolerThread {
 public:
  ~SpoolerThread() { Stop(); }
  void Start() {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
  }
  bool Running() const { return thread_.joinable(); }
  // At the run's end the jobs still going out are given the seconds to finish, as the till prints on.
  void Finish(int seconds) {
    if (!Running()) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (SpoolWaiting() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Stop();
  }

 private:
  void Run() {
    RegThread("tillscript.spooler");
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    for (int round = 0; !stop_; ++round) {
      next += std::chrono::milliseconds(10);
      const brenlo::spooler::SpoolerWoke woke = brenlo::spooler::SpoolerWaitUntil(next);
      // A job closed here is taken at once, one closed by another till at the next scan.
      if (woke == brenlo::spooler::SpoolerWoke::kJob || round % 20 == 0) brenlo::spooler::spoolr_look();
      brenlo::spooler::SpoolerTick();
      brenlo::spooler::spoolr_do();
      if (Clock::now() - next > std::chrono::seconds(1)) next = Clock::now();
    }
    DBRemoveMyConnection();
    UnregThread();
  }
  std::thread thread_;
  std::atomic<bool> stop_{false};
};
SpoolerThread g_SpoolerThread;

// This till's spooler, in real time, until nothing waits or the seconds pass; the jobs still waiting.
// With the spooler's own thread going ("spooler") it only waits for that thread.
int SpoolRun(int seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  int waiting = 0;
  do {
    if (g_SpoolerThread.Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } else {
      brenlo::spooler::spoolr_look();
      for (int i = 0; i < 20; ++i) {
        brenlo::spooler::SpoolerTick();
        brenlo::spooler::spoolr_do();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    waiting = SpoolWaiting();
  } while (waiting && Clock::now() < end);
  // The spooler runs only while this word runs: the screens' printer waits must not wait for it after.
  if (!g_SpoolerThread.Running())
    while (brenlo::spooler::SpoolerActive()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return waiting;
}

// The jobs waiting in the folder of printer `name` of till `till` that this till spools, shown under `label`.
void PrintJobs(int till, const std::string& name, const std::string& label) {
  const std::string folder = brenlo::paths::Map(brenlo::text::Format("SPOOL\\%03d\\%s", till, name.c_str()));
  std::vector<std::string> names;
  brenlo::file::FileList(folder, "*.SP1", [&names](const std::string& file, uint32_t) { names.push_back(file); });
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) {
    std::vector<uint8_t> data;
    brenlo::file::ReadWholeFile(folder + "/" + file, data);
    std::string text(data.begin(), data.end());
    for (size_t at = text.find('\x1b'); at != std::string::npos; at = text.find('\x1b')) text.replace(at, 1, "ESC");
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.replace(at, 2, "|");
    std::cout << "job " << label << " " << text << "\n";
  }
  if (names.empty()) std::cout << "jobs " << label << " none\n";
}

bool DispatchNow(int code, int value) {
  DispatchOptionsLoad();   // as the dispatcher reads them when trading opens
  g_RunLimit = g_Now + 60000;
  InputEvent e{static_cast<uint16_t>(code), value, 0, 0};
  if (EventClass(e.code) == kClassProduct) EventSetNumber(e, value);
  g_ReadAhead = true;
  bool goOn = TradingDispatchInput(e);
  // A key code the command posted (the server switch posts SRVNO) is the next input trading takes: it
  // is carried out here too, while a server is still logged on (else the logon screen would take it).
  // So is an event the command queued for the dispatcher's next turn (Table switch queues TBLNO).
  for (int n = 0; n < 16 && goOn && (TradingState == 1 || TradingState == 2); ++n) {
    InputEvent next{};
    if (KWTouch().pendingKeyCode) {
      next.code = KWTouch().pendingKeyCode;
      KWTouch().pendingKeyCode = 0;
    } else if (!TakeQueuedInputEvent(next)) {
      break;
    }
    goOn = TradingDispatchInput(next);
  }
  g_ReadAhead = false;
  g_RunLimit = 0;
  KWTouch().closing = false;
  PrintWrites();
  return goOn;
}

// "splitscreen [TRN]": sale TRN's table opened first (a server logged on), then the split screen on the
// real engine while its steps play, or on the in-memory screen with the input queued before it. The
// table's opening runs with the screen, so that its questions (the covers) take the steps queued first.
bool SplitScreenLine(std::istream& in) {
  std::string number;
  uint32_t trn = 0;
  if (in >> number) {
    trn = CTransaction::ParseTrnNo(number);
    if (TradingState != 1 && TradingState != 2) {
      g_Why << "splitscreen: no server is logged on\n";
      return false;
    }
    // A bill an earlier run left is known to the registry once the master takes its files back, as
    // the master does at its start.
    brenlo::registry::yqtrx_def entry{};
    if (!brenlo::registry::Registry().GetByTrnno(trn, entry) && g_IsMaster) brenlo::registry::Registry().Recover();
  } else if (!TranIsOpen()) {
    g_Why << "splitscreen: no transaction is open\n";
    return false;
  }
  bool opened = number.empty(), done = false, played = false;
  {
    BoundedWait bound;
    played = RunScreen([&] {
      for (const brenlo::registry::yqtrx_def& e : brenlo::registry::Registry().ListEntries())
        if (!opened && e.TrnNo == trn && !e.Closed()) opened = OpenTable(e.TblNo, e.Split, false, 0, false);
      if (!opened || !TranIsOpen()) return;
      CurrentTran().Save(0);
      done = SplitScreen();
    });
  }
  if (!opened) {
    g_Why << "splitscreen: sale " << number << " is not an open bill here\n";
    return false;
  }
  PrintWrites();
  std::cout << "splitscreen " << (done ? "done" : "cancelled") << "\n";
  PrintTran();
  return played;
}

InputEvent ProductEvent(long long plu) {
  InputEvent e;
  e.code = EventCode(kClassProduct, 0);
  EventSetNumber(e, plu);
  return e;
}

// "menu": the touch, keys and answer lines that follow are queued, then the menu runs on them.
void MenuLine() {
  InstallDayServices();
  // The data monitor's day passes (the end of day's export) on this thread, without its cycle.
  if (!brenlo::exchange::DataMon()) brenlo::exchange::DataMonMake();
  std::string line;
  while (g_Held.empty() && g_Script && std::getline(*g_Script, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    words >> word;
    const bool screenStep = brenlo::dialogs::DialogEngineOpened() &&
                            (word == "fingerscan" || word == "pause" || word == "until" || word == "text" || word == "post");
    if (word != "touch" && word != "keys" && word != "answer" && word != "fkey" && !screenStep) {
      g_Held.push_back(line);
      break;
    }
    ScriptLine(line);
  }
  KWTouch().closing = false;
  g_RunLimit = g_Now + 60000;
  int loggedOn = 0;
  // On the real engine the menu runs beside the steps queued for it.
  const auto menu = [&loggedOn] { loggedOn = ManagementMenu(TradingState == 1 || TradingState == 2 ? 1 : 0); };
  if (brenlo::dialogs::DialogEngineOpened()) brenlo::dialogs::DialogEngineRun(menu, std::cout);
  else menu();
  g_RunLimit = 0;
  KWTouch().closing = false;
  PrintWrites();
  std::cout << "menu " << loggedOn << "\n";
}

bool RunLine(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word) || word[0] == '#') return true;
  // On the real engine the input lines wait for the next dialog.
  if (const int kept = DialogScriptInput(line, std::cout)) return kept > 0;
  if (word == "ahead") {
    std::string rest;
    std::getline(in, rest);
    // On the real engine the line is a step of the next screen's run, carried out when the screen has
    // taken the steps before it (what the till shows at that moment in the middle of its trading).
    if (brenlo::dialogs::DialogEngineOpened() && !g_DuringWait) {
      brenlo::dialogs::DialogEngineQueueCall([rest] { ScriptLine(rest); });
      return true;
    }
    return RunLine(rest);
  }
  if (word == "touch") {
    std::string address;
    int cell = 0;
    in >> address >> cell;
    Fake().Touch(address, cell);
  } else if (word == "keys") {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    for (size_t at = rest.find("\\r"); at != std::string::npos; at = rest.find("\\r")) rest.replace(at, 2, "\r");
    Fake().Keys(rest);
  } else if (word == "fkey") {
    int n = 0;
    in >> n;
    Fake().FunctionKey(n);
  } else if (word == "post") {
    int code = 0, value = 0;
    in >> code >> value;
    if (TradingState != 1 && TradingState != 2) {
      PostInputEvent(static_cast<uint16_t>(code), value, 0, 0);
      return true;
    }
    // A card read during a wait is the waiting screen's input, not a command of its own.
    if (g_DuringWait) {
      Fake().Input(InputEvent{static_cast<uint16_t>(code), value, 0, 0});
      std::cout << "post " << code << " to the wait\n";
      return true;
    }
    const bool goOn = DispatchNow(code, value);
    std::cout << "post " << code << " state " << TradingState << (goOn ? "" : " ended") << "\n";
  } else if (word == "table" || word == "split") {
    // TBLNO or SPLIT with the entry typed first, through the key dispatcher.
    std::string text;
    in >> text;
    if (TradingState != 1 && TradingState != 2) {
      g_Why << word << ": no server is logged on\n";
      return false;
    }
    NumPad().SetText(text.c_str());
    const bool goOn = DispatchNow(word == "table" ? 258 : 294, 0);
    TableShowStep(false);   // as the key dispatcher does before its next input
    PrintWrites();
    // The split of the bill opened on the table, before its first line too.
    const CTransaction& t = CurrentTran();
    const bool onTable = t.IsAssigned() && CurrentTableNo() != 0 && t.head.TblNo == CurrentTableNo();
    std::cout << word << " " << text << " table " << CurrentTableNo() << " split "
              << (onTable ? t.head.Split : 0) << " covers " << SaleValuesGet().tillCovers << " state "
              << TradingState << (goOn ? "" : " ended") << "\n";
  } else if (word == "floormerge") {
    // The floor view's merge as a server plays it: Table Actions, the bill's table, "Merge..." and the
    // target table's place, whose split is the one the master's table states show there.
    int table = 0, target = 0;
    in >> table >> target;
    if (TradingState != 1 && TradingState != 2) {
      g_Why << "floormerge: no server is logged on\n";
      return false;
    }
    const std::vector<CFloorView::Floor> floors = CFloorView::FloorList();
    size_t pick = 0;
    int from = -1, to = -1;
    for (; pick < floors.size(); ++pick) {
      from = tablestest::FloorPlanCell(floors[pick].number, table);
      to = tablestest::FloorPlanCell(floors[pick].number, target);
      if (from >= 0 && to >= 0) break;
    }
    if (pick == floors.size()) {
      g_Why << "floormerge: no floor holds tables " << table << " and " << target << "\n";
      return false;
    }
    Fake().Touch("FUNCBOT.K", 1);   // Select Floor
    Fake().Touch("FLOORPICK.K", static_cast<int>(pick));
    Fake().Touch("FUNCBOT.K", 4);   // Table Actions
    Fake().Touch("FloorView", from);
    Fake().Touch("FLOORPICK.K", 4);   // Merge...
    Fake().Touch("FloorView", to);
    Fake().Touch("FUNCBOT.EXIT", 0);
    const bool goOn = DispatchNow(kCodeFloorView, 0);
    PrintWrites();
    std::cout << "floormerge " << table << " into " << target << "." << TouchApi().KWTFloorGetSplit("FloorView", to)
              << " state " << TradingState << (goOn ? "" : " ended") << "\n";
  } else if (word == "seat") {
    std::string text;
    in >> text;
    if (TradingState != 1 && TradingState != 2) {
      g_Why << "seat: no server is logged on\n";
      return false;
    }
    NumPad().SetText(text.c_str());
    const bool goOn = DispatchNow(kCodeSeatStep, 0);
    TableShowStep(false);
    PrintWrites();
    const CTransaction& t = CurrentTran();
    const int lines = TranIsOpen() ? t.ItemCount() : 0;
    std::cout << "seat " << text << " seat " << CurrentSeat() << " lines " << lines << (goOn ? "" : " ended") << "\n";
    for (int i = 0; i < lines; ++i)
      std::cout << "  " << i + 1 << " plu " << t.GetItem(i)->PluID << " seat " << t.GetItem(i)->Seat << " place "
                << t.GetItem(i)->SeatLink << "\n";
  } else if (word == "advance") {
    int ms = 0;
    in >> ms;
    g_Now += ms;
    BackgroundTick();
  } else if (word == "poll") {
    InputEvent e;
    // As the trading loop waits: the sports booking program's order is probed for and, with a server
    // logged on, rung up.
    SportsProbeAllow(true);
    for (int idle = 0; idle < 3;)
      if (KWTouch().PollInputEvent(false, e)) {
        PrintEvent(e);
        if (EventClass(e.code) == kClassSportsOrder && (TradingState == 1 || TradingState == 2)) {
          SportsProbeAllow(false);
          TradingDispatchInput(e);
          SportsProbeAllow(true);
        }
        idle = 0;
      } else {
        ++idle;
      }
  } else if (word == "writes") {
    PrintWrites();
  } else if (word == "text") {
    std::string address;
    int cell = 0, zone = 0;
    in >> address >> cell >> zone;
    std::cout << "text " << address << "[" << cell << "] " << Fake().Text(address, cell, zone) << "\n";
  } else if (word == "menu") {
    MenuLine();
  } else if (word == "startofday") {
    InstallDayServices();
    // A started day would be refused with a box that no later line of the script can answer.
    if (IsDayStarted()) std::cout << "startofday: the day is already started\n";
    else std::cout << "startofday " << StartOfDay() << "\n";
  } else if (word == "ftp") {
    // Remote access as the till's start opens it: the transfer library, its connection test and jobs.
    InstallDayServices();
    LoadTradingOptions();
    std::cout << (InitFtp() ? "ftp started" : "ftp not started") << "\n";
  } else if (word == "transfers") {
    // The uploads queued so far sent, waited for in real time: the server on the other side keeps its
    // own clock.
    int seconds = 10;
    in >> seconds;
    int32_t state = 0;
    bool done = false;
    OutReachProbeXferTo(0, &state);
    for (int tenths = 0; OutReachLoaded() && !done && tenths < seconds * 10; ++tenths) {
      OutReachKick();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      done = OutReachProbeXferTo(0, &state) != 0 && state == 2;
      if (!done && state == 2) {   // a job still had work when it was visited: look again
        state = 0;
        OutReachProbeXferTo(0, &state);
      }
    }
    std::cout << (done ? "transfers done" : "transfers not done") << "\n";
  } else if (word == "network") {
    // The inter-till network on this till's address of the site's map, as the till's start starts it,
    // with pre-ordering's settings read and its command answered.
    const bool mapped = IPLoad() == 0 && NetMapEntry(g_TillNo) != nullptr;
    if (mapped) LoadNetSettings();
    g_NetworkStarted = mapped && brenlo::network::TheYQNet().Start();
    brenlo::tables::PreOrderInit();
    std::cout << "network " << (g_NetworkStarted ? "started" : "not started") << "\n";
  } else if (word == "handheld") {
    int port = 0, seconds = 0;
    in >> port >> seconds;
    brenlo::handheld::SetDevicePort(port);
    const int started = brenlo::handheld::TradingStarted();
    std::cout << "handheld " << (started ? "serving" : "not started") << "\n" << std::flush;
    const std::string stop = brenlo::paths::Map("Data\\HHSTOP.TXT");
    // The master's 5-second registry job runs as the till's timer runs it (a paid bill leaves the
    // registry), and once more at the end.
    for (int tenths = 0; started && tenths < seconds * 10 && !brenlo::paths::FileExists(stop); ++tenths) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (tenths % 50 == 49 && Hooks().registryVerify) Hooks().registryVerify();
    }
    if (started && Hooks().registryVerify) Hooks().registryVerify();
    std::remove(stop.c_str());
    brenlo::handheld::TradingEnded();
    if (started) std::cout << "handheld stopped\n";
  } else if (word == "fingerprints") {
    // The start-up's fingerprint library, as the till binds it when its servers log on by finger or
    // it runs the canteen.
    int canteen = 0;
    IniGetInt(nullptr, "ApplicationCanteen", &canteen);
    g_TillMode = (g_TillMode & ~7) | (CfgTillInt("BioFPLogon") != 0 ? 1 : 0) | ((canteen & 3) << 1);
    const bool bound = BioFPStartup(g_TillNo, [](const std::string& text, const char* title) {
      std::string line = text;
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::cout << "message " << title << ": " << line << "\n";
    });
    std::cout << "fingerprints " << (bound ? "bound" : "not bound " + CDevBioFP::MissingEntry()) << " logon "
              << (g_TillMode & 1) << " canteen " << ((g_TillMode >> 1) & 3) << " scanners "
              << CDevBioFP::GetScannerCount() << "\n";
  } else if (word == "fingerscan") {
    // A finger on a simulated scanner, taken while the till scans (the logon screen scans too).
    std::string scanner, identity;
    int quality = 80;
    in >> scanner >> identity;
    if (!(in >> quality)) quality = 80;
    if (scanner.empty() || identity.empty()) {
      g_Why << "fingerscan takes SCANNER IDENTITY [QUALITY]\n";
      return false;
    }
    BioScanStart();
    fpsim::DropScan(brenlo::paths::InstallRoot(), scanner, {identity, quality});
    bool scanned = false;
    for (int i = 0; i < 500 && !scanned; ++i) {
      scanned = CDevBioFP::IsScanned() != 0;
      if (!scanned) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::cout << "fingerscan " << scanner << " " << identity << " " << quality << (scanned ? " scanned" : " not scanned")
              << "\n";
  } else if (word == "reader") {
    int seconds = 0;
    in >> seconds;
    const int bound = CDevSCLink::Load();
    CDevSCControl::Start();
    bool read = false;
    for (int i = 0; i < seconds * 50 && !(read = CDevSCControl::NewCardWaiting()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::cout << "reader " << (bound ? "bound" : "not bound") << " type " << CDevSCControl::ReaderType()
              << (seconds ? (read ? " card read" : " no card") : "") << "\n";
  } else if (word == "trading") {
    KWTouch().closing = false;
    g_RunLimit = g_Now + 60000;
    // The reservation link starts with the till's worker threads when "RESDIARY" is on.
    if (!g_ReservationsStarted && Hooks().reservationStart) Hooks().reservationStart();
    // On the real engine trading runs beside the steps queued for it on the engine's clock, and ends
    // as a closing till ends it once they are taken.
    int result = 0;
    RunScreen([&result] { result = DoTrading(); });
    if (!g_ReservationsStarted && Hooks().reservationStop) Hooks().reservationStop();
    g_RunLimit = 0;
    KWTouch().closing = false;
    PrintWrites();
    std::cout << "trading " << result << " state " << TradingState << "\n";
  } else if (word == "sql") {
    std::string statement;
    std::getline(in, statement);
    std::cout << "sql " << DBExec(statement.c_str()) << "\n";
    // The till reads its cached rows again, as the data monitor has it do after a change.
    CfgSysCacheLoad();
    CfgTillCacheLoad(g_TillNo);
    LoadTradingOptions();
  } else if (word == "logon") {
    int n = 0;
    in >> n;
    TradingState = ServerLogon(n);
    if (TradingState) DispatchEntryRead();   // what the key dispatcher reads as it starts
    // The customer display shows the server, as the key dispatcher does when it starts, or the
    // logged-off display, as the logon screen does.
    if (TradingState) RemoteDisplay().Update(CRemoteDisplay::kServer, n);
    else if (n == 0) RemoteDisplay().Update(CRemoteDisplay::kLoggedOff, 0);
    // The billboard's layout of the new state, as the trading loop shows it.
    CBB13::ShowLayout(TradingState ? 2 : 1);
    std::cout << "logon " << n << " state " << TradingState << "\n";
  } else if (word == "entry") {
    std::string text;
    in >> text;
    NumPad().SetText(text.c_str());
  } else if (word == "swipe") {
    std::string text;
    in >> text;
    if (text.empty() || text.size() >= sizeof g_CardBuffer) {
      g_Why << "swipe takes a card's text of 1 to " << sizeof g_CardBuffer - 1 << " characters\n";
      return false;
    }
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, "%s", text.c_str());
    g_CardLength = static_cast<int>(text.size());
    return RunLine("post " + std::to_string(kCodeCardSwipe));
  } else if (word == "smartcard") {
    std::vector<uint8_t> uid;
    std::string hex;
    while (in >> hex) {
      unsigned byte = 0;
      if (hex.size() != 2 || std::sscanf(hex.c_str(), "%2x", &byte) != 1) {
        g_Why << "smartcard takes the identifier's bytes as two hex digits each\n";
        return false;
      }
      uid.push_back(static_cast<uint8_t>(byte));
    }
    CDevSCControl::SimPresentUID(uid);
    return RunLine("post " + std::to_string(kCodeSmartCardUnknown));
  } else if (word == "product" || word == "plu") {
    long long plu = 0;
    in >> plu;
    if (word == "plu") NumPad().SetText(std::to_string(plu).c_str());
    const int before = TranIsOpen() ? CurrentTran().ItemCount() : 0;
    SaleKeyCommand(word == "plu" ? InputEvent{259, 0, 0, 0} : ProductEvent(plu));
    // The customer display shows the line sold, as the key dispatcher does.
    if (TranIsOpen() && CurrentTran().ItemCount() > before) RemoteDisplay().Update(CRemoteDisplay::kItem, CurrentTran().ItemCount() - 1);
    std::cout << word << " " << plu << " items " << CurrentTran().ItemCount() << "\n";
  } else if (word == "correct") {
    CorrectCommand();
    std::cout << "correct items " << CurrentTran().ItemCount() << "\n";
  } else if (word == "scan") {
    std::string code;
    in >> code;
    NumPad().SetText(code.c_str());
    EanCommand();
    std::cout << "scan " << code << " items " << CurrentTran().ItemCount() << "\n";
  } else if (word == "subtotal") {
    BoundedWait bounded;
    TradingState = SubtotalToPayment();
    // The payment screen keeps the sale as it was at its start, for the payments its cancel undoes.
    if (TradingState == 3) LoadPaymentCopy();
    std::cout << "subtotal state " << TradingState << "\n";
  } else if (word == "tender") {
    int method = 0;
    in >> method;
    TradingPayDisplay().Show();
    g_ReadAhead = true;
    TradingState = CheckPaymentMethod(InputEvent{EventCode(kClassPayment, method), method, 0, 0}, 0, 0, 0);
    g_ReadAhead = false;
    KWTouch().closing = false;
    TradingPayDisplay().Update(CurrentTran());
    std::cout << "tender " << method << " state " << TradingState << "\n";
  } else if (word == "paykey") {
    // A key touched on the payment screen (its cancel 1546 among them), as the screen hands it on.
    int code = 0, value = 0;
    in >> code >> value;
    if (TradingState != 3) {
      g_Why << "paykey: the payment screen is not shown\n";
      return false;
    }
    g_ReadAhead = true;
    PaymentScreenCommand(InputEvent{static_cast<uint16_t>(code), value, 0, 0});
    g_ReadAhead = false;
    std::cout << "paykey " << code << " state " << TradingState << "\n";
  } else if (word == "items") {
    PrintRows("ITEMLIST1", 1000);
  } else if (word == "paypan") {
    PrintRows("PAYPAN", 9);
  } else if (word == "tran") {
    PrintTran();
  } else if (word == "list") {
    int n = 0;
    in >> n;
    std::cout << "list " << n << " " << MenuLists().SelectByNo(n) << "\n";
  } else if (word == "remote") {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    PostInputEvent(EventCode(kClassInterrupt, 0), RemoteCommandTextPut(rest.c_str()), 0, 0);
  } else if (word == "lodged" || word == "pending") {
    int seconds = 0;
    in >> seconds;
    const uint16_t flag = word == "lodged" ? brenlo::registry::regflags::kLodged : brenlo::registry::regflags::kPaymentPending;
    auto left = [flag] {
      int n = 0;
      for (const brenlo::registry::yqtrx_def& e : brenlo::registry::Registry().ListEntries())
        if ((e.StateFlags & flag) && !e.Closed()) ++n;
      return n;
    };
    YQEft::WaitFor(seconds * 1000, 200, [&left] { return left() == 0; });
    std::cout << word << " " << left() << "\n";
  } else if (word == "consol") {
    if (g_IsMaster) brenlo::consolidation::ConsolRemoveCopyLeftovers();
    brenlo::consolidation::CConsol consol;
    const int taken = consol.ConsolDo1();
    const int passed = g_IsMaster ? 0 : brenlo::consolidation::ConsolPassWaiting();
    std::cout << "consol taken " << taken << " passed " << passed << "\n";
  } else if (word == "reservations") {
    // Its programs answer in real time: its waits are not the script's clock; its visits and diary
    // times are the trading clock's (--now).
    RDSetPollWait(nullptr);
    RDSetClock([] { return static_cast<time_t>(TradingNow()); });
    if (!g_ReservationsStarted && Hooks().reservationStart) Hooks().reservationStart();
    g_ReservationsStarted = true;
    const bool goOn = ReservationTradingStart();
    PrintWrites();
    std::cout << "reservations " << (goOn ? "trading" : "no trading") << " link "
              << (CRD_Control::Active() ? "up" : "down") << "\n";
  } else if (word == "cardstart") {
    YQEft::TradingStarted();
    std::cout << "cardstart EftType " << (Eft().driver ? Eft().driver->eftType : 0) << "\n";
  } else if (word == "registry") {
    for (const brenlo::registry::yqtrx_def& e : brenlo::registry::Registry().ListEntries())
      std::cout << "entry " << e.TblNo << "." << e.Split << " server " << e.SrvNo << " trn "
                << CTransaction::FormatTrnNo(e.TrnNo) << " till " << e.TillActive << (e.Closed() ? " closed" : "")
                << "\n";
  } else if (word == "drawer") {
    std::string how;
    int drawer = 0;
    in >> how >> drawer;
    if ((how != "open" && how != "close") || drawer < 1 || drawer > 2) {
      g_Why << "drawer takes open or close and a drawer 1 or 2\n";
      return false;
    }
    DevDrawerSimSetOpen(drawer - 1, how == "open");
    std::cout << "drawer " << drawer << " " << how << "\n";
  } else if (word == "drawers") {
    for (int d = 0; d < 2; ++d)
      std::cout << "drawer " << d + 1 << " opened " << DevDrawerSimOpenCount(d) << " open " << DevDrawerSimIsOpen(d) << "\n";
  } else if (word == "setting") {
    std::string key, value;
    in >> key >> value;
    if (key.empty() || value.empty()) {
      g_Why << "setting takes a key and a value\n";
      return false;
    }
    if (value == "-") g_Settings.erase(key);
    else g_Settings[key] = value;
    std::string text = "[KWNET]\r\n";
    for (const auto& [k, v] : g_Settings) text += k + "=" + v + "\r\n";
    if (!brenlo::file::WriteFileAtomic(TillSettingsPath(), text.data(), text.size())) {
      g_Why << "setting " << key << " cannot be written\n";
      return false;
    }
    // The settings the shell reads at its start are read again; a sales-log folder is made.
    LoadNetSettings();
    LoadTradingOptions();
    PrinterChooseReset();
    SalesLogClose();
    SalesLogReset();
    if ((key == "PLSAL1" || key == "PLSAL2") && value != "-") brenlo::paths::MakeDirs(brenlo::paths::Map(value));
    std::cout << "setting " << key << " " << value << "\n";
  } else if (word == "saleslog") {
    SalesLogClose();
    std::vector<uint8_t> data;
    const std::string folder = g_NetSettings.plSal1.empty() ? std::string() : g_NetSettings.plSal1;
    const std::string path = brenlo::paths::Map(brenlo::text::Format("%s\\PLUSALES.%03d", folder.c_str(), g_TillNo));
    if (folder.empty() || !brenlo::file::ReadWholeFile(path, data)) {
      std::cout << "saleslog none\n";
      return true;
    }
    std::string text(data.begin(), data.end());
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r')) text.erase(at, 1);
    std::istringstream lines(text);
    for (std::string one; std::getline(lines, one);) std::cout << "saleslog " << one.substr(0, one.rfind(',', one.rfind(',') - 1)) << "\n";
  } else if (word == "printing") {
    brenlo::printing::Install();
    brenlo::spooler::PrinterListLoad(g_TillNo);   // the printers, the customer display among them
    std::cout << "printing installed\n";
  } else if (word == "spool") {
    int seconds = 10;
    in >> seconds;
    std::cout << "spool " << SpoolRun(seconds) << " jobs waiting\n";
  } else if (word == "spooler") {
    g_SpoolerThread.Start();
    std::cout << "spooler started\n";
  } else if (word == "jobs") {
    std::string printer;
    in >> printer;
    PrintJobs(g_TillNo, printer, printer);
  } else if (word == "printerjobs") {
    std::string reference;
    in >> reference;
    int till = 0;
    if (reference.size() < 3 || std::sscanf(reference.c_str(), "%2x", &till) != 1) {
      g_Why << "printerjobs takes a printer reference (\"03KITCHEN2\": till 3's KITCHEN2)\n";
      return false;
    }
    PrintJobs(till ? till : g_TillNo, reference.substr(2), reference);
  } else if (word == "log") {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    std::vector<uint8_t> data;
    brenlo::file::ReadWholeFile(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), data);
    std::istringstream lines(std::string(data.begin(), data.end()));
    for (std::string one; std::getline(lines, one);) {
      if (!one.empty() && one.back() == '\r') one.pop_back();
      // The till number, day and time in front of each line are left out.
      if (one.find(rest) == std::string::npos) continue;
      const size_t text = one.find_first_not_of("0123456789 /:");
      std::cout << "log " << (text == std::string::npos ? one : one.substr(text)) << "\n";
    }
  } else if (word == "line") {
    int n = 0;
    in >> n;
    if (n < 1) {
      g_Why << "line takes an item line from 1\n";
      return false;
    }
    if (g_ReadAhead || (TradingState != 1 && TradingState != 2)) {
      Fake().Touch("ITEMLIST1.", n);   // for the wait or the screen that takes it
      std::cout << "line " << n << "\n";
      return true;
    }
    // A server logged on: the touch goes through the key dispatcher at once, as "post" does.
    g_RunLimit = g_Now + 60000;
    g_ReadAhead = true;
    const bool goOn = TradingDispatchInput(InputEvent{EventCode(kClassItemList, n & 0xFF), 1, 0, n});
    g_ReadAhead = false;
    g_RunLimit = 0;
    KWTouch().closing = false;
    PrintWrites();
    std::cout << "line " << n << " state " << TradingState << (goOn ? "" : " ended") << "\n";
  } else if (word == "sent") {
    int n = 0;
    in >> n;
    item5_def* it = TranIsOpen() ? CurrentTran().GetItem(n - 1) : nullptr;
    if (!it) {
      g_Why << "sent takes an item line of the open sale\n";
      return false;
    }
    it->ItemFlags |= itemflags::kSentKitchen;   // as the kitchen order marks what it printed
    CurrentTran().Save(0);
    std::cout << "sent " << n << "\n";
  } else if (word == "bill") {
    if (!TranIsOpen()) {
      g_Why << "bill needs an open sale\n";
      return false;
    }
    // As the customer bill marks what it printed under the bill lock.
    CurrentTran().LockBill();
    CurrentTran().Save(0);
    std::cout << "bill locked " << CurrentTran().GetBillLock() << "\n";
  } else if (word == "lines") {
    for (int i = 0; TranIsOpen() && i < CurrentTran().ItemCount(); ++i) {
      const item5_def& it = *CurrentTran().GetItem(i);
      std::cout << brenlo::text::Format("line %d PLU %llu Qty %.1f Value %d%s%s%s RemovedQty %d\n", i + 1,
                                        static_cast<unsigned long long>(it.PluID), static_cast<double>(it.Quantity),
                                        it.Amount, IsVoid(it) ? " void" : "",
                                        (it.PromoFlags & itemflags::kVoidWastage) ? " wastage" : "",
                                        (it.ItemFlags & itemflags::kSentKitchen) ? " sent" : "",
                                        brenlo::le::Get<uint16_t>(it.Rsv152.data()));
    }
  } else if (word == "dialog") {
    std::string rest;
    std::getline(in, rest);
    // A dialog that finds no more input ends after a minute of the script's clock.
    g_RunLimit = g_Now + 60000;
    const bool ran = DialogScriptRun(rest, std::cout);
    g_RunLimit = 0;
    KWTouch().closing = false;
    if (!ran) {
      g_Why << "dialog failed:" << rest << "\n";
      return false;
    }
  } else if (word == "gate") {
    int gate = 0;
    in >> gate;
    std::cout << "gate " << gate << " sale " << (TranIsOpen() ? (CurrentTran().Gates().IsOpen(gate) ? "1" : "0") : "-")
              << " till " << (PendingGates().IsOpen(gate) ? 1 : 0) << "\n";
  } else if (word == "loyalty") {
    if (!TranIsOpen() && !LoyaltyCardPending()) {
      std::cout << "loyalty none\n";
    } else {
      const memberblk_def& m = TranIsOpen() ? CurrentTran().member : LoyaltyPendingCard();
      if (!TranIsOpen()) std::cout << "pending ";
      char flags[8];
      std::snprintf(flags, sizeof flags, "0x%X", m.Flags);
      std::cout << "loyalty card " << FixedGet(m.Card) << " points " << m.Points << " value " << m.Value << " flags "
                << flags << " scheme " << m.SchemeNo << " status " << m.Status << " name " << FixedGet(m.CardName)
                << "\n";
    }
  } else if (word == "rates") {
    CTillVars vars;
    int32_t kept = -1;
    vars.GetValue("VATShiftMode", 0, kept);
    std::cout << "rates mode " << VatShiftMode() << " kept " << kept << " header "
              << ((TranIsOpen() && (CurrentTran().head.StateFlags2 & salebits::kHeaderVatShift)) ? 1 : 0);
    for (int i = 0; TranIsOpen() && i < CurrentTran().ItemCount(); ++i) {
      const item5_def& it = *CurrentTran().GetItem(i);
      std::cout << " " << i + 1 << ":" << static_cast<char>('A' + it.VATBand)
                << ((it.VoidFlags & salebits::kKindVatShifted) ? "*" : "");
    }
    std::cout << "\n";
  } else if (word == "modes") {
    const SaleValues& v = SaleValuesGet();
    std::cout << "modes refund " << v.refundMode << " shift " << PluShiftActive() << " soldout " << v.soldOutMode
              << " confirmprice " << v.confirmPrice << " forceprice " << v.forcePriceEntry << " quantity "
              << brenlo::text::Format("%.1f", g_TradingQuantity) << " entry '" << NumPad().text << "'"
              << (QuantityEntryKept() ? " kept" : "") << " covers " << (TranIsOpen() ? CurrentTran().head.ncovers : v.tillCovers)
              << " headerflags2 " << (TranIsOpen() ? CurrentTran().head.StateFlags2 : 0) << "\n";
  } else if (word == "listtouch") {
    int list = 0, row = 0;
    if (!(in >> list >> row) || list < 1 || list > 9) {
      g_Why << "listtouch takes an item list 1 to 9 and a row\n";
      return false;
    }
    Fake().Touch(brenlo::text::Format("ITEMLIST%d", list), row);
  } else if (word == "answer") {
    std::string caption;
    std::getline(in, caption);
    if (!caption.empty() && caption[0] == ' ') caption.erase(0, 1);
    Fake().Answer(caption);
  } else if (word == "pause") {
    // Only a player on the real engine waits; the in-memory screen has no one watching.
  } else if (word == "splitscreen") {
    return SplitScreenLine(in);
  } else if (word == "infoline") {
    DispatchBeforeInput();
    const InfoLineValues& info = InfoLine();
    std::cout << "infoline band " << info.priceBand << " receipt " << info.receiptMode << " limit " << info.tableLimit
              << " shift " << SaleValuesGet().analysisShift << " indicators";
    for (int n = 0; n < CStatusManager::kIndicators; ++n) {
      int colour = 0;
      const std::string text = StatusManager().IndicatorText(n, &colour);
      if (!text.empty()) std::cout << " " << n << ":" << text;
    }
    std::cout << "\n";
  } else if (word == "message") {
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    KWTouch().userMessages.Add("${N} Messages", text.c_str());
  } else if (word == "msgpoll") {
    brenlo::registry::CYQMessageControl& messages = brenlo::registry::MessageControl();
    const int accepted = messages.PollInbox();
    const int expired = messages.Expire();
    std::cout << "msgpoll accepted " << accepted << " expired " << expired << " waiting " << messages.MessageWaiting()
              << "\n";
  } else if (word == "viewer") {
    bool shown = false;
    g_RunLimit = g_Now + 60000;
    const bool played = RunScreen([&] { shown = brenlo::registry::MessageControl().ShowViewer(); });
    g_RunLimit = 0;
    KWTouch().closing = false;
    std::cout << "viewer " << (shown ? "shown" : "nothing waiting") << "\n";
    if (!played) return false;
  } else if (word == "billboard") {
    const std::string state = CBB13::Describe();
    std::cout << (state.empty() ? std::string("billboard none\n") : state);
  } else if (word == "usermessages") {
    Fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    UserMessagesBeforeInput();
    const bool held = KWTouch().userMessagesHeld;
    InputEvent e;
    if (KWTouch().PollInputEvent(false, e)) PrintEvent(e);
    KWTouch().userMessagesHeld = false;
    std::cout << "usermessages held " << held << " shown '" << Fake().Text("MSGBOX.MSG", 0) << "' queued "
              << KWTouch().userMessages.Count() << "\n";
  } else if (word == "group") {
    int table = 0, lead = 0;
    in >> table >> lead;
    brenlo::registry::yqtrx_def entry{};
    if (!brenlo::registry::Registry().FindTable(table, 0, entry) || !entry.TrnNo) {
      g_Why << "group: table " << table << " has no open bill\n";
      return false;
    }
    CTransaction bill(entry.TrnNo);
    if (!bill.Load()) {
      g_Why << "group: the bill of table " << table << " cannot be read\n";
      return false;
    }
    bill.head.RegWord = static_cast<uint16_t>(lead);
    const bool ok = bill.Save() && brenlo::registry::Registry().TranDispatch(bill);
    if (TranIsOpen() && CurrentTran().head.TrnNo == bill.head.TrnNo) CurrentTran().head.RegWord = bill.head.RegWord;
    std::cout << "group table " << table << " lead " << lead << (ok ? "" : " not dispatched") << "\n";
  } else if (word == "prepay") {
    int deposit = 0, amount = 0;
    in >> deposit >> amount;
    if (!TranIsOpen()) {
      g_Why << "prepay: no open sale\n";
      return false;
    }
    payment3_def pre{};
    pre.pymtype = 8;
    pre.DepositID = static_cast<uint32_t>(deposit);
    pre.Amount = amount;
    CurrentTran().AddPrepayment(pre);
    CurrentTran().Save(0);
  } else if (word == "tradingpay") {
    BoundedWait bounded;
    const int result = DoTradingPay();
    std::cout << "tradingpay " << result << " prepayments " << CurrentTran().PrepaymentCount() << " payments "
              << CurrentTran().PaymentCount() << "\n";
  } else if (word == "server") {
    std::cout << "server " << CurrentServerGet().number << " " << CurrentServerGet().name << " table "
              << CurrentTable().number << "\n";
  } else if (word == "remotenow") {
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    if (TradingState != 1 && TradingState != 2) {
      g_Why << "remotenow: no server is logged on\n";
      return false;
    }
    // As the remote-command poll takes a command for this till: its status 1, then the event.
    StatusTableOpen();
    CGlobalStatus::SetCommandStatus(g_TillNo, 1, 0, text);
    const bool goOn = DispatchNow(EventCode(kClassInterrupt, 0), RemoteCommandTextPut(text));
    std::cout << "remotenow " << text << " status " << CGlobalStatus::GetCommandStatus(g_TillNo) << " state "
              << TradingState << (goOn ? "" : " ended") << "\n";
  } else if (word == "cmdstatus") {
    StatusTableOpen();
    std::cout << "cmdstatus " << CGlobalStatus::GetCommandStatus(g_TillNo) << " "
              << CGlobalStatus::GetCommandText(g_TillNo) << "\n";
  } else if (word == "activetables") {
    int number = 0;
    in >> number;
    CYQList2* list = CYQList2::Get(number, nullptr, 1);
    if (!list || list->ListType() != 2) {
      g_Why << "activetables: list " << number << " is not an active-tables list\n";
      return false;
    }
    // As the list shows when its key is touched: drawn at once (its worker started when not running).
    list->Display(-1);
    const std::string panel = list->PagePanel() + ".K";
    std::cout << "activetables " << number << " page " << list->Page() + 1 << "\n";
    for (int cell = 0; cell < list->Rows() * list->Cols(); ++cell) {
      const CYQList2::CCellTable* c = list->TableCell(list->Page(), cell);
      if (!c || !c->filled) continue;
      std::cout << "  " << cell << ": " << Fake().Text(panel, cell, 1) << " | " << Fake().Text(panel, cell, 2) << " | "
                << Fake().Text(panel, cell, 3) << " | " << Fake().Text(panel, cell, 4) << " | split " << c->split
                << " key " << list->CellAtPage(list->Page(), cell)->Code() << "\n";
    }
  } else if (word == "tablestate") {
    std::string at;
    in >> at;
    CTableStates::tabstat r{};
    r.TblNo = std::atoi(at.c_str());
    if (const size_t point = at.find('.'); point != std::string::npos) r.Split = std::atoi(at.c_str() + point + 1);
    int split = 0;
    if (in >> split) r.Split = split;
    const int found = TableStatesGet(r);
    std::cout << "tablestate " << r.TblNo << "." << r.Split;
    if (!found) std::cout << " none\n";
    else
      std::cout << " level " << r.Status << " server " << r.SrvNo << " covers " << r.Covers << " customer " << r.CustNo
                << " total " << r.Total << "\n";
  } else {
    if (g_Words && g_Words->line) {
      const int done = g_Words->line(word, in);
      if (done >= 0) return done > 0;
    }
    g_Why << "unknown command: " << word << "\n";
    return false;
  }
  return true;
}

}  // namespace

int TillScriptMain(int argc, char** argv, const TillScriptWords* words) {
  g_Words = words;
  std::string root, script, screen;
  bool create = false;
  int till = 1;
  long long now = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
    if (a == "--root" && i + 1 < argc) root = argv[++i];
    else if (a == "--new") create = true;
    else if (a == "--till" && i + 1 < argc) till = std::atoi(argv[++i]);
    else if (a == "--screen" && i + 1 < argc) screen = argv[++i];
    else if (a == "--share" && i + 1 < argc) {
      const std::string map = argv[++i];
      const size_t eq = map.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::cout << "--share takes NAME=DIR\n";
        return 2;
      }
      brenlo::paths::SetShareRoot(map.substr(0, eq), map.substr(eq + 1));
    }
    else if (a == "--now" && i + 1 < argc) {
      if (!ToolParseNow(argv[++i], now)) {
        std::cout << "--now takes YYYY-MM-DDTHH:MM:SS\n";
        return 2;
      }
    }
    else script = a;
  }
  if (root.empty()) {
    Usage();
    return 2;
  }
  std::string demoSql;
  if (const char* source = std::getenv("BRENLO_SOURCE")) demoSql = std::string(source) + "/scripts/demo-site/DEMO.SQL";
#ifdef BRENLO_SOURCE_DIR
  if (demoSql.empty()) demoSql = BRENLO_SOURCE_DIR "/scripts/demo-site/DEMO.SQL";
#endif
  if (till < 1 || till > 99) {
    std::cout << "--till takes a till number from 1 to 99\n";
    return 2;
  }
  if (!OpenSite(root, create, demoSql, till)) {
    std::cout << "cannot open the site at " << root << "\n";
    std::cerr << "tillscript: cannot open the site at " << root << std::endl;
    return 1;
  }
  if (create) DemoSettingsLay(demoSql);
  SettingsSeed();
  LogOpen();
  if (now) {
    TradingClockSet(static_cast<std::time_t>(now));
    static std::time_t attendanceNow = static_cast<std::time_t>(now);
    AttendanceClockSet([] { return attendanceNow; });
  }
  LoadNetSettings();      // as the shell reads the settings file at the till's start
  LoadTradingOptions();   // as the till reads them at its start
  TerminalSimUnlessServed();   // posiosim's terminal when it serves the site, else one simulated here
  StartPlatformDevices();
  InputClockSet(&ScriptNow, &ScriptSleep);
  TickSetClock(&ScriptNow);
  Fake().Install();
  Fake().AddTradingScreen();
  tablestest::AddTablePanels(Fake());   // the floor view and the grouping screen
  DialogPanelsAdd();   // the screens the trading keys open (statements, customer details ...)
  AddCardServerPanels();
  // "answer CAPTION" also touches the loyalty card panels' buttons and a member's number on the list of
  // matching members (shown once the host has answered the search).
  Fake().answerGroups.push_back("GENPICK.BUTS");
  Fake().answerGroups.push_back("LOY2013.BUTS");
  Fake().answerGroups.push_back("LOYUSERLIST.GR_LIST");
  Fake().recordWrites = true;
  brenlo::trading::Install();
  brenlo::trading::DialogInstall();
  // The script's thread is the till's main worker thread for the loyalty host's waits.
  static const std::thread::id scriptThread = std::this_thread::get_id();
  CYQLoyalty::SetMainWorker([] { return std::this_thread::get_id() == scriptThread; });
  brenlo::registry::Install();
  brenlo::interfaces::SportsInstall();
  brenlo::interfaces::LoyaltyLogInstall();   // a paid sale's loyalty log, as the till's start fills it
  brenlo::registry::CNInit();   // the customer-name list, on with "CUSTNAMES" 1 as at the till's start
  brenlo::spooler::DrawerKickInstall();
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  // The master keeps the table states from its start, as the till program starts them.
  if (g_IsMaster) {
    brenlo::tables::Install();
    TableStatesStart();
  }
  // A card-server site's link, as the worker threads start it; its waits leave the script's touches to
  // the card screens.
  if (CfgSysInt("LoyType") == 3) {
    BRLinkSetPollWait(nullptr);
    BRCardServerStart();
  }
  // The card driver's sockets and messages are served as the till's work thread serves them.
  brenlo::eft::testing::DriverWorkThread cardWork;
  if (!screen.empty() && !DialogScriptUseScreen(screen, std::cout)) return 1;
  // A question a key of the script's own shows on the real engine, outside the steps it plays, has no
  // answer coming: the run fails at once, as on the in-memory screen.
  if (!screen.empty()) brenlo::dialogs::DialogEngineUnansweredEnds(g_Words ? g_Words->name : "tillscript");
  // On the real engine the billboard starts with its logged-off layout, as the till's main starts it.
  if (!screen.empty() && CBB13::StartUpFromIni()) CBB13::ShowLayout(1);
  if (g_Words && g_Words->start) g_Words->start();
  std::ifstream file;
  if (!script.empty()) {
    file.open(script);
    if (!file) {
      std::cout << "cannot read " << script << "\n";
      std::cerr << "tillscript: cannot read " << script << std::endl;
      return 1;
    }
  }
  std::istream& in = script.empty() ? std::cin : file;
  g_Script = &in;
  std::string line;
  for (;;) {
    if (!g_AheadDeferred.empty()) g_Held.push_front(std::exchange(g_AheadDeferred, std::string()));
    if (!g_Held.empty()) {
      line = g_Held.front();
      g_Held.pop_front();
    } else if (!std::getline(in, line)) {
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ScriptLine(line);
  }
  g_SpoolerThread.Finish(10);
  cardWork.Stop();
  OposShutdown();
  TableStatesStop();
  if (g_NetworkStarted) brenlo::network::TheYQNet().Stop();
  if (g_ReservationsStarted) ReservationsStop();
  BRLinkStop();
  CBB13::ShutDown();   // its windows close before the engine's application ends
  DialogScriptCloseScreen();
  LogClose();
  DBConnMapClear();
  DBClose();
  return g_Failures ? 1 : 0;
}
