// rddrive: the till's link to the reservation service from the command line, on a site's root as till N
// does it, and the two bridge programs played on loopback. The till's own words (the Reservations key,
// a booked bill closed or moved, a walk-in, the customer queue) run as tillscript's lines with "rd"
// words: the link started as trading starts it and a server logged on first.
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/tools/RDPeer.h"
#include "till/registry/RegistryTrx.h"
#include "till/network/Install.h"
#include "till/network/YQNet.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/tools/TillScript.h"
#include "till/transaction/Transaction.h"

namespace {

// Usage prints this after a complaint, and main hands it to ToolParseCommandLine. The words in its
// second half are the ones RunnerWord lists, so a new till word needs its entry here, in
// RunnerWord and in RdLine or RunTill.
const char kHelp[] =
    "usage: rddrive [--root DIR] [--till N] [--now YYYY-MM-DDTHH:MM:SS] [--share NAME=DIR] OPERATION [ARGS]\n"
    "The reservation service's link of till N (default: the site's DATA\\TILLNO.TXT), its worker thread\n"
    "started as \"RESDIARY\" starts it; message boxes are answered at once and printed as \"box: TEXT\".\n"
    "  gui-peer [--script FILE]    plays the GUI program on localhost port 6565 until stopped: prints each\n"
    "                              command received, then sends the script's lines as messages, each ended\n"
    "                              by 0x04 (a line \"pause MS\" waits that long first); HELLO is answered\n"
    "                              \"ok\"\n"
    "  mw-peer --replies DIR       plays the middleware program on port 6566 until stopped: prints each\n"
    "                              request and answers it with the file of DIR named after its action\n"
    "                              (\"Get Booking.xml\"), ended by 0x04; no file: no answer\n"
    "  hello                       greets the GUI program: \"gui ok\" or \"gui not ok\"\n"
    "  config                      fetches the restaurant configuration (the master's part of load) and\n"
    "                              prints \"tables N\"\n"
    "  load                        the configuration load of the start of trading on this till\n"
    "  list MESSAGE                the booking list: \"booking TEXT\" for the booking picked, else \"none\"\n"
    "  details                     the booking details of the open bill (none open here: its box)\n"
    "  get TABLE                   the booking of the table from the service: \"booking B covers C tables\n"
    "                              N,N,...\" and one \"payment METHOD PENCE\" line a payment\n"
    "  meal BOOKING STATUS         queues the meal status\n"
    "  tables set|clear|assign BOOKING TABLE   the master's record of booked tables: \"ok\" or \"refused\"\n"
    "  tables of BOOKING           the tables of the booking, one a line\n"
    "  tables booking TABLE        the booking of the table\n"
    "  split BOOKING               the transaction numbers of the booking's bills and \"count N\"\n"
    "  diary TABLE                 the day's diary asked whether the table may go to a walk-in now (the\n"
    "                              configuration loaded first): \"free\", or \"refused\" after its box\n"
    "  serve SECONDS               answers the other tills (commands 111 and 112 on the master) that long\n"
    "The till's words (the link started as trading starts it, server S logged on first: --server S, default\n"
    "1; boxes answered as BRENLO_ANSWER says, \"yes\" unless it is set; the bills of a booking printed as\n"
    "\"bill TABLE SPLIT covers C\"):\n"
    "  key ACTION[.OPTIONS]        the Reservations key (function 405) on that entry (0.3 seats the GUI\n"
    "                              program's choice without the covers box and the arrival question):\n"
    "                              \"key N\" with its result, then the booking's bills\n"
    "  close TABLE SPLIT           the bill paid whole (payment method --method M, default 1) and closed:\n"
    "                              the last bill of a booking tells the service its spend and receipt;\n"
    "                              \"closed TABLE SPLIT\" or \"open TABLE SPLIT\"\n"
    "  walkin TABLE [COVERS]       the table opened as a walk-in (the diary asked): its bill, or \"no bill\"\n"
    "  move TABLE SPLIT TO         the bill moved to table TO (its seats and the diary checked): its bill\n"
    "  distribute                  the customers queued in this run passed on to the other tills:\n"
    "                              \"queued N\", then \"left N\"\n"
    "  script [FILE]               tillscript's lines (FILE, else the standard input) with the words above\n"
    "                              as \"rd WORD ARGS\"\n"
    "--share NAME=DIR finds the root of computer NAME (\"\\\\NAME\\Tpro\\...\") in DIR.\n";

// Set by the signal handler and never cleared, so one signal ends whichever wait comes next.
// WaitForStop and Serve poll it.
std::atomic<bool> g_RDStop{false};
void RDStopSignal(int) { g_RDStop = true; }

// The value returned is the exit code for a bad command line, 2, so callers write "return
// Usage(...)". Failures of an operation itself use 1.
int Usage(const char* why) {
  std::fprintf(stderr, "rddrive: %s\n%s", why, kHelp);
  return 2;
}

// Holds the main thread while the peer started by the caller does its work. The handlers only set
// a flag and the loop looks at it every 50 ms, so after a signal control returns to the caller,
// which can stop its peer in the ordinary way.
void WaitForStop() {
  std::signal(SIGTERM, RDStopSignal);
  std::signal(SIGINT, RDStopSignal);
  while (!g_RDStop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Builds the list of answers first, then listens, sets the callback and only then starts the peer,
// so that the callback is in place for the first command. A port that cannot be had ends the run
// with 1 before anything is started.
int GuiPeer(const std::vector<std::string>& a) {
  std::vector<RDPeer::Message> messages;
  if (a.size() == 2 && a[0] == "--script") {
    std::vector<std::string> lines;
    if (!brenlo::text::ReadLines(a[1], lines)) return Usage("gui-peer: the script cannot be read");
    // A pause belongs to the next message line only. The lines "pause 200", "ok", "done" give
    // {"ok", 200} and {"done", 0}. Two pauses in a row do not add up, the later one replaces the
    // earlier, and a pause after the last message is dropped.
    int pause = 0;
    for (const std::string& line : lines) {
      if (line.rfind("pause ", 0) == 0) {
        pause = std::atoi(line.c_str() + 6);
        continue;
      }
      messages.push_back({line, pause});
      pause = 0;
    }
  } else if (!a.empty()) {
    return Usage("gui-peer [--script FILE]");
  } else {
    // With no script, every command gets the single answer "ok".
    messages.push_back({"ok"});
  }
  RDPeer peer;
  if (!peer.Listen(kRDGuiPort)) {
    std::fprintf(stderr, "rddrive: port %d is taken\n", kRDGuiPort);
    return 1;
  }
  // The lambda holds its own copy of the list and returns the whole of it for each command other
  // than HELLO, so the script starts again from its first line with every command.
  peer.script = [messages](const std::string& command) {
    std::printf("%s\n", command.c_str());
    // Flushed line by line, because output to a pipe or file is block buffered and whoever watches
    // the peer would otherwise see the commands late.
    std::fflush(stdout);
    // The greeting of a till's start of trading comes before the commands the script answers.
    if (command == "HELLO") return std::vector<RDPeer::Message>{{"ok"}};
    return messages;
  };
  peer.Start();
  std::printf("gui-peer on port %d\n", kRDGuiPort);
  std::fflush(stdout);
  WaitForStop();
  peer.Stop();
  return 0;
}

// Works as GuiPeer does, but each answer is looked up when its request comes in. Files of DIR can
// therefore be added or changed while the peer runs.
int MwPeer(const std::vector<std::string>& a) {
  if (a.size() != 2 || a[0] != "--replies") return Usage("mw-peer --replies DIR");
  const std::string folder = a[1];
  RDPeer peer;
  if (!peer.Listen(kRDMwPort)) {
    std::fprintf(stderr, "rddrive: port %d is taken\n", kRDMwPort);
    return 1;
  }
  peer.script = [folder](const std::string& request) {
    std::printf("%s\n", request.c_str());
    std::fflush(stdout);
    // Plain text search, no XML parsing: the first opening tag and the first closing tag in the
    // request count. An empty list returned from here means that the request is printed but gets
    // no answer.
    const size_t from = request.find("<action>");
    const size_t to = request.find("</action>");
    if (from == std::string::npos || to == std::string::npos || to < from) return std::vector<RDPeer::Message>{};
    // 8 is the length of "<action>". A request holding "<action>Get Booking</action>" gives "Get
    // Booking", and so the file "Get Booking.xml" in DIR.
    const std::string action = request.substr(from + 8, to - from - 8);
    // The action becomes part of a path, so a name with a slash or ".." gets no answer instead of
    // leading out of DIR.
    if (action.find('/') != std::string::npos || action.find("..") != std::string::npos) return std::vector<RDPeer::Message>{};
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!brenlo::file::ReadWholeFile(folder + "/" + action + ".xml", bytes, &error, 16u << 20))
      return std::vector<RDPeer::Message>{};
    return std::vector<RDPeer::Message>{{std::string(bytes.begin(), bytes.end())}};
  };
  peer.Start();
  std::printf("mw-peer on port %d\n", kRDMwPort);
  std::fflush(stdout);
  WaitForStop();
  peer.Stop();
  return 0;
}

// Takes the writes the fake screen has collected and prints those to the message box's text field;
// writes to other fields are dropped with them. Callers place it before their own result line so
// that a box appears ahead of the outcome it led to.
void PrintBoxes() {
  for (const std::string& w : brenlo::screen::testing::Fake().TakeWrites()) {
    const std::string prefix = "MSGBOX.MSG[0] ";
    // A write with nothing after the prefix is an empty text and prints no line.
    if (w.rfind(prefix, 0) != 0 || w.size() <= prefix.size()) continue;
    // One line a box, its line breaks written as tillscript writes them.
    std::string text;
    for (const char c : w.substr(prefix.size())) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::printf("box: %s\n", text.c_str());
  }
}

// Works on the booked tables record directly, without asking the service. A refusal is a result
// and not a failure: it prints "refused" and still exits with 0.
int Tables(const std::vector<std::string>& a) {
  CRD_BookingsTables tables;
  if (a.size() == 3 && (a[0] == "set" || a[0] == "clear" || a[0] == "assign")) {
    const int32_t booking = std::atoi(a[1].c_str());
    const int table = std::atoi(a[2].c_str());
    const bool ok = a[0] == "set"     ? tables.SetIfFree(booking, table)
                    : a[0] == "clear" ? tables.Clear(booking, table)
                                      : tables.Assign(booking, table);
    std::printf("%s\n", ok ? "ok" : "refused");
    return 0;
  }
  if (a.size() == 2 && a[0] == "of") {
    // Table 0 ends the walk, so it can never be listed as a table. NextTable carries on from the
    // TablesOfBooking call on the same object, so the two must not be split over different
    // instances.
    for (int t = tables.TablesOfBooking(std::atoi(a[1].c_str())); t; t = tables.NextTable()) std::printf("%d\n", t);
    return 0;
  }
  if (a.size() == 2 && a[0] == "booking") {
    std::printf("%d\n", tables.BookingOfTable(std::atoi(a[1].c_str())));
    return 0;
  }
  return Usage("tables set|clear|assign BOOKING TABLE | tables of BOOKING | tables booking TABLE");
}

int Get(const std::vector<std::string>& a) {
  if (a.size() != 1) return Usage("get TABLE");
  // A failed load is reported but does not end the operation; the booking is still asked for, and
  // its own error decides the exit code.
  if (!CRD_Control::ConfigLoad()) std::printf("configuration not loaded (%d)\n", CRD_Control::LastError());
  RD_BookingInfo b;
  if (!CRD_Control::BookingGet(std::atoi(a[0].c_str()), b)) {
    std::printf("no booking (%d %s)\n", CRD_Control::LastError(), CRD_Control::LastErrorText().c_str());
    return 1;
  }
  std::string numbers;
  for (const RD_Table& t : b.tables) {
    if (!numbers.empty()) numbers += ',';
    numbers += std::to_string(t.Number);
  }
  std::printf("booking %d covers %d tables %s\n", b.bookingId, b.covers, numbers.c_str());
  for (const RD_Payment& p : b.payments) std::printf("payment %d %d\n", p.method, p.pence);
  return 0;
}

// Answers nothing itself. It keeps the process alive while the network and the link that main
// started do the work, then returns so that main can stop them in order. Without an argument the
// time is 0 and it returns at once.
int Serve(const std::vector<std::string>& a) {
  const int seconds = a.empty() ? 0 : std::atoi(a[0].c_str());
  std::printf("serving for %d s\n", seconds);
  std::fflush(stdout);
  // Counted in steps of 100 ms so that a stop signal is noticed quickly: 3 seconds are 30 rounds,
  // with the flag looked at before each.
  for (int tenths = 0; tenths < seconds * 10 && !g_RDStop.load(); ++tenths)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}

// Expects the site open and the link started, which main has done. The result is the process's
// exit code. Several operations give their outcome in the printed text alone: "none", "refused"
// and "gui not ok" all come with 0.
int Run(const std::string& op, const std::vector<std::string>& a) {
  if (op == "hello") {
    std::printf("%s\n", CRD_Control::GUIHello() ? "gui ok" : "gui not ok");
    return 0;
  }
  if (op == "config") {
    // The extract works on what the fetch brought, so it is skipped when the fetch fails and the
    // error printed is then the fetch's.
    const int ok = CRD_Control::ConfigFetch() && CRD_Control::ConfigExtract();
    if (!ok) {
      std::printf("error %d %s\n", CRD_Control::LastError(), CRD_Control::LastErrorText().c_str());
      return 1;
    }
    std::printf("tables %zu\n", CRD_Control::Tables().size());
    return 0;
  }
  if (op == "load") {
    const int ok = CRD_Control::ConfigLoad();
    std::printf("%s, tables %zu\n", ok ? "loaded" : "not loaded", CRD_Control::Tables().size());
    return ok ? 0 : 1;
  }
  if (op == "list") {
    std::string message;
    if (!a.empty()) message = a[0];
    // Picking a booking is not enough: the picked entry must also be extracted before Current() is
    // read for its number. Either step failing prints "none".
    if (CRD_Control::BookingListSelect(message.c_str()) && CRD_Control::BookingExtractCurrent())
      std::printf("booking %d\n", CRD_Control::Current().bookingId);
    else
      std::printf("none\n");
    return 0;
  }
  if (op == "details") {
    CRD_Control::BookingDetailsShow();
    return 0;
  }
  if (op == "get") return Get(a);
  if (op == "meal") {
    if (a.size() != 2) return Usage("meal BOOKING STATUS");
    std::printf("%s\n", CRD_Control::MealStatusSet(std::atoi(a[0].c_str()), std::atoi(a[1].c_str())) ? "queued" : "refused");
    // The queued request goes out on the worker thread: give it its exchange.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return 0;
  }
  if (op == "tables") return Tables(a);
  if (op == "split") {
    if (a.size() != 1) return Usage("split BOOKING");
    RD_SplitInfo info;
    const int count = CRD_Control::GetSplitInfo(info, std::atoi(a[0].c_str()));
    for (int i = 0; i < count; ++i) std::printf("%u\n", info.trnNo[i]);
    std::printf("count %d\n", count);
    return 0;
  }
  if (op == "serve") return Serve(a);
  if (op == "diary") {
    if (a.size() != 1) return Usage("diary TABLE");
    if (!CRD_Control::ConfigLoad()) std::printf("configuration not loaded (%d)\n", CRD_Control::LastError());
    const bool free = CRD_Control::CheckTableAgainstDiary(std::atoi(a[0].c_str()));
    // Printed here, ahead of main's own call, so that the box with the reason stands above
    // "refused".
    PrintBoxes();
    std::printf("%s\n", free ? "free" : "refused");
    return 0;
  }
  return Usage(("unknown operation " + op).c_str());
}


// The till's words, run as tillscript's lines.

using brenlo::screen::testing::Fake;

// Goes from the booking to its tables, from each table to its registry entry, and from there to
// the transaction for the covers. A booked table without a bill, or one whose transaction does not
// load, is passed over without a line.
void PrintBills(int32_t booking) {
  CRD_BookingsTables map;
  for (int table = map.TablesOfBooking(booking); table; table = map.NextTable()) {
    brenlo::registry::yqtrx_def entry{};
    if (!brenlo::registry::Registry().FindTable(table, 0, entry) || !entry.TrnNo) continue;
    CTransaction t;
    t.SetTrnNo(entry.TrnNo);
    if (!t.Load(1)) continue;
    std::printf("bill %d %d covers %d\n", table, entry.Split, t.head.ncovers);
  }
}

// The open bill, then released as the till's Exit releases it.
void PrintOpenBill() {
  // Reads the current transaction by reference, so it has to run before ReleaseOpenBill clears it.
  if (!TranIsOpen()) {
    std::printf("no bill\n");
    return;
  }
  const CTransaction& t = CurrentTran();
  std::printf("bill %d %d covers %d\n", static_cast<int>(t.head.TblNo), t.head.Split, t.head.ncovers);
}

// Ends a word with no bill and no table current, so that the next script line does not start on
// this one's table. The table record is reset even when no transaction is open, since a refused
// opening may have left something in it.
void ReleaseOpenBill() {
  if (TranIsOpen()) ClearCurrentTran();
  CurrentTable() = CurrentTableRecord{};
}

// Runs the key, then prints its boxes, its result and the bills of the current booking, in that
// order. Like the other handlers it returns 0 when its arguments are unusable and 1 when the word
// was carried out, whatever the key's own result was.
int RdKey(std::istream& in) {
  std::string entry;
  in >> entry;
  // The cast is needed because isdigit is undefined for a negative char, which a byte above 127
  // can be.
  if (entry.empty() || !std::isdigit(static_cast<unsigned char>(entry[0]))) {
    std::printf("rd key ACTION[.OPTIONS]\n");
    return 0;
  }
  const int action = std::atoi(entry.c_str());
  const size_t point = entry.find('.');
  // The part after the point is a whole number of its own, not a decimal fraction: "0.3" is action
  // 0 with options 3, "0.30" is options 30, and "12" is action 12 with options 0.
  const int options = point == std::string::npos ? 0 : std::atoi(entry.c_str() + point + 1);
  const int result = CRD_Control::FunctionKey(action, options);
  PrintBoxes();
  std::printf("key %d\n", result);
  // Booking number 0 means that there is no current booking, and then no bills are listed.
  if (const int32_t booking = CRD_Control::Current().bookingId) PrintBills(booking);
  ReleaseOpenBill();
  return 1;
}

int RdWalkIn(std::istream& in) {
  int table = 0, covers = 0;
  in >> table;
  // Covers are optional. The reset also matters for a number too large for an int, where the
  // failed read leaves the largest int behind instead of 0.
  if (!(in >> covers)) covers = 0;
  if (table <= 0) {
    std::printf("rd walkin TABLE [COVERS]\n");
    return 0;
  }
  // The return value is not used. Whether the walk-in was accepted shows in what is open
  // afterwards, which PrintOpenBill reports.
  OpenTable(table, -1, false, covers, false);
  PrintBoxes();
  PrintOpenBill();
  ReleaseOpenBill();
  return 1;
}

// Moves a bill by opening it and then opening the target table while it is still current. The
// outcome is read from the registry, not from the second call: "rd move 12 0 15" prints "moved"
// only if the bill's entry now has table 15.
int RdMove(std::istream& in) {
  int table = 0, split = 0, to = 0;
  in >> table >> split >> to;
  if (table <= 0 || to <= 0) {
    std::printf("rd move TABLE SPLIT TO\n");
    return 0;
  }
  if (!OpenTable(table, split, false, 0, false) || !TranIsOpen()) {
    PrintBoxes();
    std::printf("no bill at %d %d\n", table, split);
    return 0;
  }
  // Drops the screen writes of opening the bill, so that the boxes printed below are those of the
  // move alone.
  Fake().TakeWrites();
  // Kept before the second OpenTable, because the current transaction may be another one, or none,
  // afterwards. The number identifies the bill whichever table and split it ends up on.
  const uint32_t number = CurrentTran().head.TrnNo;
  OpenTable(to, -1, false, 0, false);
  PrintBoxes();
  ReleaseOpenBill();
  // Where the registry has the bill now.
  for (const brenlo::registry::yqtrx_def& e : brenlo::registry::Registry().ListEntries()) {
    // Closed entries are skipped, so a bill that was closed on the way ends at "not moved" and "no
    // bill" below.
    if (e.TrnNo != number || e.Closed()) continue;
    CTransaction t;
    t.SetTrnNo(number);
    const int covers = t.Load(1) ? t.head.ncovers : 0;
    std::printf("%s\nbill %d %d covers %d\n", e.TblNo == to ? "moved" : "not moved", e.TblNo, e.Split, covers);
    return 1;
  }
  std::printf("not moved\nno bill\n");
  return 1;
}

// After the close's tender: whether the bill left the registry.
int RdClosed(std::istream& in) {
  int table = 0, split = 0;
  in >> table >> split;
  brenlo::registry::yqtrx_def entry{};
  // Open means all three: an entry for the table and split, a transaction number in it, and not
  // marked closed. Anything else prints "closed", including a table that had no bill to begin
  // with.
  const bool open = brenlo::registry::Registry().FindTable(table, split, entry) && entry.TrnNo && !entry.Closed();
  std::printf("%s %d %d\n", open ? "open" : "closed", table, split);
  return 1;
}

// Shows the queue's length on both sides of the distribution: "queued 3" and "left 1" mean that
// two customers went out of the queue.
int RdDistribute() {
  std::printf("queued %zu\n", CRD_Control::CustomerQueued());
  CRD_Control::CustomerDistribute();
  std::printf("left %zu\n", CRD_Control::CustomerQueued());
  return 1;
}

// The line handler given to tillscript. It returns -1 for a line that does not begin with "rd",
// which marks it as not one of these words; otherwise 0 for an unknown or malformed word and 1 for
// one carried out.
int RdLine(const std::string& word, std::istream& in) {
  if (word != "rd") return -1;
  std::string op;
  in >> op;
  // Drops writes left over from earlier script lines, so that each word prints its own boxes only.
  Fake().TakeWrites();
  if (op == "key") return RdKey(in);
  if (op == "walkin") return RdWalkIn(in);
  if (op == "move") return RdMove(in);
  if (op == "closed") return RdClosed(in);
  if (op == "distribute") return RdDistribute();
  std::printf("rd: unknown word %s\n", op.c_str());
  return 0;
}

void RdStart() {
  // The bills of earlier runs are found as the till's start finds them: the registry rebuilt from the
  // transaction files.
  brenlo::registry::Registry().Init();
  // Boxes are answered at once, as the words' questions are the ones a server answers Yes to.
  if (!std::getenv("BRENLO_ANSWER")) setenv("BRENLO_ANSWER", "yes", 1);
  MsgBoxAnswerUnattended("rddrive");
}

const char kRunnerHelp[] = "  rd key|walkin|move|closed|distribute ...   rddrive's till words (rddrive --help)\n";

// The words that send main to RunTill. "close" and "script" are missing from RdLine because
// RunTill turns them into other lines, and "closed" is missing here because it is only meant as
// the last line of a "close".
bool RunnerWord(const std::string& op) {
  return op == "key" || op == "close" || op == "walkin" || op == "move" || op == "distribute" || op == "script";
}

// The till's words: tillscript on the same site with the command line's word as its script (or the
// script given), the link started and the server logged on first.
int RunTill(int argc, char** argv) {
  // Tells tillscript the program's name, the extra help, what to run at the start and who handles
  // the "rd" lines.
  static const TillScriptWords words{"rddrive", kRunnerHelp, &RdStart, &RdLine};
  std::vector<std::string> args, rest;
  std::string server = "1", method = "1";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // From the first till word on, everything is an argument of that word, so options must come
    // before it: "--method 2 close 12 0" works, while "close 12 0 --method 2" has too many
    // arguments and ends in the usage text.
    if (!rest.empty()) rest.push_back(a);
    else if (a == "--server" && i + 1 < argc) server = argv[++i];
    else if (a == "--method" && i + 1 < argc) method = argv[++i];
    else if ((a == "--root" || a == "--till" || a == "--now" || a == "--share") && i + 1 < argc) {
      args.push_back(a);
      args.push_back(argv[++i]);
    } else if (RunnerWord(a)) rest.push_back(a);
    else args.push_back(a);
  }
  // The area services installed (and the day started when it is not) as at the till's start.
  std::vector<std::string> lines = {"startofday", "reservations", "logon " + server};
  // There is a first element because main calls this function only after finding a till word,
  // stepping over the same options with values. A new option with a value must be added in both
  // places.
  const std::string& op = rest[0];
  if (op == "script") {
    std::vector<std::string> given;
    const bool read = rest.size() > 1 ? brenlo::text::ReadLines(rest[1], given) : false;
    if (rest.size() > 1 && !read) return Usage("script: the file cannot be read");
    if (rest.size() == 1)
      for (std::string l; std::getline(std::cin, l);) given.push_back(l);
    lines.insert(lines.end(), given.begin(), given.end());
  } else if (op == "close") {
    if (rest.size() != 3) return Usage("close TABLE SPLIT");
    // Tillscript's own lines do the closing and "rd closed" only reports it. For "close 12 0" with
    // the default method they are "table 12.0", "subtotal", "tender 1" and "rd closed 12 0".
    lines.push_back("table " + rest[1] + "." + rest[2]);
    lines.push_back("subtotal");
    lines.push_back("tender " + method);
    lines.push_back("rd closed " + rest[1] + " " + rest[2]);
  } else {
    // The words are joined again with single blanks: "walkin 12 4" becomes "rd walkin 12 4", which
    // RdLine takes apart with >>.
    std::string line = "rd";
    for (const std::string& w : rest) line += " " + w;
    lines.push_back(line);
  }
  std::string script;
  for (const std::string& l : lines) script += l + "\n";
  std::vector<char*> argvOut = {argv[0]};
  // The pointers lead into the strings of args, so args must stay unchanged and alive until
  // TillScriptMain returns.
  for (std::string& a : args) argvOut.push_back(a.data());
  // The script is read as the standard input would be.
  static std::istringstream source;
  source.str(script);
  std::cin.rdbuf(source.rdbuf());
  return TillScriptMain(static_cast<int>(argvOut.size()), argvOut.data(), &words);
}

}  // namespace

namespace {
// The moment given with --now. It is a global so that the clock function set in main can read it
// without a capture.
time_t g_RDNow = 0;

// Returns true as soon as the option's name is its own, even for a bad value; the bad value is
// reported through why. False leaves the name to the common parser.
bool ShareOption(const std::string& name, const std::string& value, const char*& why) {
  if (name != "--share") return false;
  // Split at the first "=", so DIR may contain more of them. An empty NAME is refused.
  const size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0) why = "--share NAME=DIR";
  else brenlo::paths::SetShareRoot(value.substr(0, eq), value.substr(eq + 1));
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // Looks only for the first word that is not an option. If it is a till word the whole command
  // line goes to RunTill; otherwise the operation is handled below. In "list key" the scan ends at
  // "list", so "key" stays a message.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") break;
    // These options take a value, which is stepped over so that a folder called "script", say, is
    // not taken for the till word.
    if (a == "--root" || a == "--till" || a == "--now" || a == "--share" || a == "--server" || a == "--method") {
      ++i;
      continue;
    }
    if (RunnerWord(a)) return RunTill(argc, argv);
    if (a.rfind("--", 0) != 0) break;
  }
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // --now is the link's clock, read before the common options.
    if (std::string(argv[i]) == "--now" && i + 1 < argc) {
      struct tm t {};
      // All six numbers must be read. They go in as written and are then brought to the ranges of
      // struct tm: the year 2024 becomes 124 and month 3 becomes 2.
      if (std::sscanf(argv[++i], "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                      &t.tm_sec) != 6)
        return Usage("--now YYYY-MM-DDTHH:MM:SS");
      t.tm_year -= 1900;
      t.tm_mon -= 1;
      // A negative value lets mktime work out whether daylight saving time applies, since the time
      // given is local.
      t.tm_isdst = -1;
      g_RDNow = mktime(&t);
      // The clock stands still: each call gives the same moment, however long the run takes.
      RDSetClock([] { return g_RDNow; });
      continue;
    }
    args.push_back(argv[i]);
  }
  ToolCommandLine cmd;
  // A result of 0 or more is an exit code and ends the run here; a negative one means that the
  // command line was read and the operation follows.
  if (const int rc = ToolParseCommandLine("rddrive", kHelp, static_cast<int>(args.size()), args.data(), cmd, &ShareOption);
      rc >= 0)
    return rc;
  // The two peers stand in for the other programs and need neither a site nor a till, so they
  // branch off before anything is opened.
  if (cmd.op == "gui-peer") return GuiPeer(cmd.rest);
  if (cmd.op == "mw-peer") return MwPeer(cmd.rest);
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("rddrive", till)) return 1;
  brenlo::network::Install();
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  // IPLoad gives 0 on success, and the till must also have an entry in the network map. Otherwise
  // the operation runs without the network, and the matching Stop at the end is skipped as well.
  const bool networked = IPLoad() == 0 && NetMapEntry(till);
  if (networked) {
    LoadNetSettings();
    // A failed start is only a warning; the operation goes ahead.
    if (!net.Start()) std::fprintf(stderr, "rddrive: cannot bind till %d's address (error %d)\n", till, net.GetThreadError());
  }
  using brenlo::screen::testing::Fake;
  // The fake screen collects the writes from which PrintBoxes later takes the message texts, so it
  // is installed before the link is started.
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  MsgBoxAnswerUnattended("rddrive");
  RDSetPollWait(nullptr);
  // Lets "serve" end early and still pass through the closing steps below, instead of the process
  // dying at the signal.
  std::signal(SIGTERM, RDStopSignal);
  int rc = 1;
  // Init is tried only once the worker thread is running. If either fails, rc stays 1 and the run
  // still goes through the closing steps.
  if (!CRD_Thread::Start() || !CRD_Control::Init()) {
    std::fprintf(stderr, "rddrive: the link could not be started\n");
  } else {
    rc = Run(cmd.op, cmd.rest);
  }
  // Catches the boxes that the operation did not print itself, such as the one from "details".
  PrintBoxes();
  std::fflush(stdout);
  // The link's thread is stopped before the network and the site are closed, so that it does not
  // run on without them.
  CRD_Thread::Stop();
  if (networked) net.Stop();
  ToolCloseSite();
  return rc;
}
