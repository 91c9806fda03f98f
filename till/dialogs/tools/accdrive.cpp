// accdrive: the customer and room accounts of a site from the command line, as till N works them: charges
// and money received, room stays, balances, events, reservations, bills and balance reports, the full
// copy for the master backup till, and serving the other tills (command 104 on the data master).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AttendanceService.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/ReportJob.h"
#include "till/accounts/RoomBill.h"
#include "till/base/Config.h"
#include "till/dialogs/AccountReceived.h"
#include "till/dialogs/AccountStatement.h"
#include "till/dialogs/BookingDeals.h"
#include "till/dialogs/tools/AccdriveAttendance.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "platform/file/FileMeta.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/Transaction.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/ToolArgs.h"
#include "till/network/Install.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/network/YQNet.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/ToolSite.h"

using brenlo::text::Format;

namespace {

// The attendance words are not listed here: main appends their lines from
// accdrive::kAttendanceUsage before it parses the command line. An operation described here also
// needs its branch in main's chain, or it ends as "unknown operation".
const char kHelp[] =
    "usage: accdrive [--root DIR] [--till N] [--master M] [--now YYYY-MM-DDTHH:MM:SS] OPERATION [ARGS]\n"
    "  charge C PENCE                a charge on customer C's account: \"id=N\" or \"refused\"\n"
    "  received C PENCE              money received on customer C's account\n"
    "  room-open R C                 a stay of room R begins for customer C (0 none)\n"
    "  room-charge R PENCE           a charge on the open room R\n"
    "  room-received R PENCE         money received on the open room R (closes it when settled)\n"
    "  room-close R                  closes room R when nothing is owed\n"
    "  balance customer|room N       the balance in pence\n"
    "  events customer|room N        the events, one a line: ID|EventType|Amount open|BalanceBefore|BalanceAfter|Status|XInfo1|Trnno\n"
    "  reserve customer|room N       \"granted\" or \"refused holder=T\" (-1: the data master not reached)\n"
    "  release customer|room N       \"released holder=T\" (0: nobody held it)\n"
    "  bill customer|room N AFTER [UPTO] [sales]   the account bill of the events above AFTER (not above UPTO)\n"
    "                                on this till's report printer: \"job FILE\" or \"failed\"\n"
    "  roombill R                    room R's combined bill made the current sale of this till: \"bill TRNNO room=R\n"
    "                                customer=C stay=ID total=PENCE\", then \"line PLU PENCE\" for each of its lines;\n"
    "                                \"refused\" and the box when it cannot be made\n"
    "  report customer|room          the balance report on this till's report printer: \"job FILE\" or \"failed\"\n"
    "  backup                        the whole table for the master backup till: \"ok progress=P\" or \"failed progress=P\"\n"
    "  booking show ID               a stored booking as it reads: \"DepositRequired=N Deals=T:ID,... Status=S\"\n"
    "  booking finish ID VOID        the close of its table's sale (VOID 1: back to pending): \"Status=S\" or \"failed\"\n"
    "  booking validate [ID] [--customer C] [--time YYYY-MM-DDTHH:MM:SS] [--duration M]\n"
    "                                the check before a save of booking ID (or of a new one for customer 8,\n"
    "                                tomorrow, 120 minutes) with the values given: what it says, or \"valid\"\n"
    "  amount TEXT                   the amount received typed on the numeric pad (TEXT as keyed, then Enter):\n"
    "                                its pence, or \"cancelled\"\n"
    "  statement customer|room N MODE [whole] [TOUCH...]\n"
    "                                the account statement screen (MODE view|pay for customers, pay|transfer\n"
    "                                for rooms) after the touches PGUP, PGDN, TOP, BOT, BUTTON, REF:ROW or\n"
    "                                BALANCE:ROW (rows from 1): its title, limit, balance and rows\n"
    "                                (\"row N: Ref|Code|Date/Time|Amount|Balance|Status\"), and \"chosen=ID\"\n"
    "  deals plu|mm|promo|package [next|back]...\n"
    "                                a booking's pick list of deals, its first page of 10 then paged on:\n"
    "                                \"ID|Description\" a line, then \"start=0|1 end=0|1\" (nothing before, after)\n"
    "  serve SECONDS                 answers the other tills (commands 104 and 97 on the data master) for that long,\n"
    "                                or until Data\\STOP.TXT appears\n"
    "Options: --master M names the master till in the site's system row (the data master unless the system\n"
    "row's DataMasterTill names another); --now fixes the accounts' and attendance's clock.\n";

// Zero means "not given" in both fields: main leaves the clocks alone when now is 0, and a master
// of 0 goes to ToolSeedMaster as it is. A given master lies in 1 to 255, and now holds seconds as
// std::time_t counts them.
struct DriveOptions {
  long long now = 0;
  int master = 0;
};
// One static object behind a function lets the clock lambdas in main and SeedMaster, which capture
// nothing and take no options as arguments, read what the command line set.
DriveOptions& Options() {
  static DriveOptions options;
  return options;
}

// False means only that the name is not one of this tool's options. A known name with a bad value
// still returns true and reports through why. So "--master 300" is taken and refused, and
// "--master abc" too, since atoi makes it 0.
bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--now") {
    if (!ToolParseNow(value, Options().now)) why = "--now YYYY-MM-DDTHH:MM:SS";
  } else if (name == "--master") {
    Options().master = std::atoi(value.c_str());
    if (Options().master < 1 || Options().master > 255) why = "--master 1 to 255";
  } else {
    return false;
  }
  return true;
}

// The operations return this result directly, so it becomes the program's exit code.
int Usage(const char* why) { return ToolUsage("accdrive", why); }

// The whole text has to be one decimal number: strtol stops at the first character it cannot use,
// so "12x" leaves end on the "x" and is refused. The empty text needs its own test, because end
// then points at the terminator just as it does after a good number. A sign is accepted, so "-5"
// gives -5, and out is not written on false.
bool Number(const std::string& text, int32_t& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// "customer" or "room" and a number.
bool Account(const std::vector<std::string>& a, int32_t& type, int32_t& id) {
  // The size is tested before a[1] is read. Words after the first two are not looked at here,
  // which is how Bill and StatementWord can take their further arguments from a[2] on.
  if (a.size() < 2 || !Number(a[1], id)) return false;
  if (a[0] == "customer") type = kAccountCustomer;
  else if (a[0] == "room") type = kAccountRoom;
  else return false;
  return true;
}

// The id is printed only for a posted event. The exit code follows the same flag, 0 or 1, so a
// script need not read the text.
int Posted(bool done, int32_t id) {
  if (done) std::printf("id=%d\n", id);
  else std::printf("refused\n");
  return done ? 0 : 1;
}

int Post(const std::string& op, const std::vector<std::string>& a) {
  int32_t n = 0, value = 0, id = 0;
  // room-close stands apart because it takes no amount, and its id comes from the fetched event
  // rather than from an output argument.
  if (op == "room-close") {
    if (a.size() != 1 || !Number(a[0], n)) return Usage("room-close R");
    CRoomEvents room;
    // Close works on the event that FetchLast read, so it is not called at all when nothing was
    // fetched.
    const bool done = room.FetchLast(n) && room.Close();
    return Posted(done, room.ID);
  }
  if (a.size() != 2 || !Number(a[0], n) || !Number(a[1], value)) return Usage((op + " N VALUE").c_str());
  bool done = false;
  // The last branch of this chain has no test of its own and takes room-received. An operation
  // added to main's list without a branch here would be posted as money received on a room.
  if (op == "charge") done = CustomerPostCharge(n, value, 0, &id);
  else if (op == "received") done = CustomerPostReceived(n, value, 0, &id);
  else if (op == "room-open") done = RoomOpen(n, value, &id);
  else if (op == "room-charge") done = RoomAddCharge(n, value, 0, &id);
  else done = RoomPostReceived(n, value, 0, &id);
  return Posted(done, id);
}

int Balance(const std::vector<std::string>& a) {
  int32_t type = 0, id = 0;
  if (!Account(a, type, id)) return Usage("balance customer|room N");
  std::printf("%d\n", CAccountEvents::getBalance(type, id));
  return 0;
}

int Events(const std::vector<std::string>& a) {
  int32_t type = 0, id = 0;
  if (!Account(a, type, id)) return Usage("events customer|room N");
  accountEvent_def rows[100];
  // Starts at 1 only to enter the loop; from then on FetchEvents sets it to tell whether further
  // events follow the page.
  int more = 1;
  int32_t after = 0;
  while (more) {
    const int n = CAccountEvents::FetchEvents(type, id, rows, 100, &more, after, 0);
    for (int i = 0; i < n; ++i) {
      const accountEvent_def& e = rows[i];
      std::printf("%d|%d|%d|%d|%d|%d|%d|%d\n", e.ID, e.EventType, e.AmountOpen, e.BalanceBefore, e.BalanceAfter,
                  e.Status, e.XInfo1, e.Trnno);
    }
    // An empty page ends the listing whatever more says, and it keeps rows[n - 1] below from being
    // read at index -1.
    if (n == 0) break;
    // The last ID printed becomes the lower bound of the next page. With 250 events and full pages
    // the loop prints 100, 100 and 50, and no event is repeated, as the next page starts above
    // that ID.
    after = rows[n - 1].ID;
  }
  return 0;
}

int Reservation(const std::string& op, const std::vector<std::string>& a) {
  int32_t type = 0, id = 0;
  if (!Account(a, type, id)) return Usage((op + " customer|room N").c_str());
  int holder = 0;
  if (op == "reserve") {
    // The reservation is made in the name of this till, g_TillNo. On a refusal holder tells who
    // has the account, or -1 as the help says, and the exit code is 1.
    const bool granted = CAccountEvents::Reserve(type, id, g_TillNo, &holder);
    if (granted) std::printf("granted\n");
    else std::printf("refused holder=%d\n", holder);
    return granted ? 0 : 1;
  }
  // The outcome shows only through holder. Releasing an account that nobody held is no failure, so
  // the exit code is 0 either way.
  CAccountEvents::Release(type, id, &holder);
  std::printf("released holder=%d\n", holder);
  return 0;
}

// The newest job file of the report printer's spool folder, as "job NAME".
int JobDone(bool done) {
  // Shared by the account bill, the balance reports and, through the pointer main passes, the
  // attendance words, so that they print one form of result and use the same exit codes.
  if (!done) {
    std::printf("failed\n");
    return 1;
  }
  std::string printer;
  CfgTillGetString("PrRpt", printer);
  printer = brenlo::text::TrimRight(printer);
  // The first two characters of "PrRpt" are the owning till in hexadecimal and the rest is the
  // printer's name: "0AREPORT" gives till 10 and "REPORT". A text of two characters or fewer is
  // taken whole as the name.
  int owner = printer.size() > 2 ? static_cast<int>(std::strtol(printer.substr(0, 2).c_str(), nullptr, 16)) : 0;
  // An owner of 0, from "00", from characters that are not hexadecimal or from a short text,
  // stands for this till.
  if (owner == 0) owner = g_TillNo;
  const std::string folder = brenlo::spooler::SpoolFolder(owner, printer.size() > 2 ? printer.substr(2) : printer);
  std::vector<std::string> files;
  brenlo::file::FileList(folder, "*.SP1", [&](const std::string& name, uint32_t) { files.push_back(name); });
  // The names are sorted as text and the last one is reported, so "newest" rests on the spooler's
  // file names rising with time. An empty folder prints "job none" and still counts as success.
  std::sort(files.begin(), files.end());
  std::printf("job %s\n", files.empty() ? "none" : (folder + "/" + files.back()).c_str());
  return 0;
}

int Bill(const std::vector<std::string>& a) {
  int32_t type = 0, id = 0, after = 0, upto = 0;
  if (!Account(a, type, id) || a.size() < 3 || !Number(a[2], after)) return Usage("bill customer|room N AFTER [UPTO] [sales]");
  bool sales = false;
  // The words after AFTER may come in either order, so "sales 500" and "500 sales" mean the same.
  // Without a number upto stays 0, which means no upper limit.
  for (size_t i = 3; i < a.size(); ++i) {
    if (a[i] == "sales") sales = true;
    else if (!Number(a[i], upto)) return Usage("bill customer|room N AFTER [UPTO] [sales]");
  }
  brenlo::spooler::SpoolJob* job = AccountsReportJob();
  if (!job) return JobDone(false);
  // An open job has to end in exactly one of two ways: cancelled here when the bill could not be
  // built, or closed below, where a result of 0 means the job was written.
  if (!CAccounts::AggregateBill(job, type, id, after, upto, sales)) {
    brenlo::spooler::spoolw_cancel(job);
    return JobDone(false);
  }
  return JobDone(brenlo::spooler::spoolw_close(job, 1) == 0);
}

// The room's combined bill as the current sale of this till's logged-on server (none here: 0).
int RoomBillWord(const std::vector<std::string>& a) {
  int32_t room = 0;
  if (a.size() != 1 || !Number(a[0], room)) return Usage("roombill R");
  // The folder of the sales' files, as a till's start makes it.
  brenlo::paths::MakeDirs(brenlo::paths::Map(brenlo::paths::InstallRoot() + "\\DATA\\TRN8"));
  // RoomBillOpen fills this local sale. The number, customer, stay and total printed below are
  // read back from it, as are the lines, so the output shows what the sale really holds.
  CTransaction current(1);
  if (!RoomBillOpen(current, room)) {
    std::printf("refused\n");
    return 1;
  }
  std::printf("bill %s room=%d customer=%u stay=%d total=%d\n", CTransaction::FormatTrnNo(current.head.TrnNo).c_str(), static_cast<int>(current.head.RoomID),
              static_cast<uint32_t>(current.head.CustomerID), RoomBillStayEvent(current), current.head.TotValue);
  for (int i = 0; i < current.ItemCount(); ++i) {
    const item5_def& it = *current.GetItem(i);
    std::printf("line %llu %d\n", static_cast<unsigned long long>(it.PluID), it.Amount);
  }
  return 0;
}

int Report(const std::vector<std::string>& a) {
  if (a.size() != 1 || (a[0] != "customer" && a[0] != "room")) return Usage("report customer|room");
  // The word has been checked above, so the second arm can only mean "room".
  return JobDone(a[0] == "customer" ? CustomerBalanceReport(false) : RoomBalanceReport(false));
}

// Deals are written as type:id joined by commas, so a deal of type 1 with id 500 and one of type 2
// with id 7 read "1:500,2:7". A booking without deals leaves the text after "Deals=" empty.
int BookingShow(const CBookingBase& b) {
  std::string deals;
  for (int i = 0; i < BookingDealCount(b); ++i)
    deals += Format("%s%d:%lld", i ? "," : "", b.DealType[i], static_cast<long long>(b.DealID[i]));
  std::printf("DepositRequired=%d Deals=%s Status=%d\n", b.DepositRequired, deals.c_str(), b.Status);
  return 0;
}

int BookingValidateWord(const std::vector<std::string>& a) {
  const char* usage = "booking validate [ID] [--customer C] [--time YYYY-MM-DDTHH:MM:SS] [--duration M]";
  // These values describe the new booking that is checked when no ID is given. The time of day
  // comes from the system clock, here and in the check below, so --now does not move it.
  CBookingBase b;
  b.CustomerID = 8;
  b.Duration = 120;
  b.TimePoint = std::time(nullptr) + 24 * 3600;
  size_t i = 1;
  int32_t id = 0;
  // The ID is optional and is recognised by not starting with "--". Loading a stored booking comes
  // before the options are read, so that the options change the stored values and not the other
  // way round.
  if (i < a.size() && a[i].rfind("--", 0) != 0) {
    if (!Number(a[i], id) || !BookingLoad(id, b)) return Usage(usage);
    ++i;
  }
  // Options are taken in pairs, and the loop stops when no value is left for a name. For "validate
  // --customer" i stays at 1 while a.size() is 2, so the test after the loop answers with the
  // usage.
  for (; i + 1 < a.size(); i += 2) {
    int32_t n = 0;
    if (a[i] == "--customer" && Number(a[i + 1], n)) {
      b.CustomerID = n;
    } else if (a[i] == "--duration" && Number(a[i + 1], n)) {
      b.Duration = n;
    } else if (a[i] == "--time") {
      long long at = 0;
      if (!ToolParseNow(a[i + 1], at)) return Usage(usage);
      b.TimePoint = static_cast<std::time_t>(at);
    } else {
      return Usage(usage);
    }
  }
  if (i != a.size()) return Usage(usage);
  // BookingValidate returns the text of its objection, or null when it has none. Null is printed
  // as "valid" with exit code 0.
  const char* said = BookingValidate(b, std::time(nullptr));
  std::printf("%s\n", said ? said : "valid");
  return said ? 1 : 0;
}

int Booking(const std::vector<std::string>& a) {
  int32_t id = 0;
  if (a.size() == 2 && a[0] == "show" && Number(a[1], id)) {
    CBookingBase b;
    if (!BookingLoad(id, b)) {
      std::printf("not found\n");
      return 1;
    }
    return BookingShow(b);
  }
  int32_t back = 0;
  if (a.size() == 3 && a[0] == "finish" && Number(a[1], id) && Number(a[2], back)) {
    CBookingBase b;
    // Any VOID other than 0 sends the booking back to pending. The booking is loaded again after
    // Finish so that the printed status is the stored one.
    if (!CBookingControl3::Finish(id, back != 0) || !BookingLoad(id, b)) {
      std::printf("failed\n");
      return 1;
    }
    std::printf("Status=%d\n", b.Status);
    return 0;
  }
  if (!a.empty() && a[0] == "validate") return BookingValidateWord(a);
  return Usage("booking show ID | finish ID VOID | validate ...");
}

int Backup() {
  int progress = 0;
  // The progress is printed on failure too, which shows how far the copy came.
  const bool done = CAccountEvents::MasterBackupBackup(&progress);
  std::printf("%s progress=%d\n", done ? "ok" : "failed", progress);
  return done ? 0 : 1;
}

// The screen words: the boxes are answered as nobody at a screen answers them (BRENLO_ANSWER).
void ScreenWord() {
  // Screen has queued twenty OK touches for message boxes. They have to go before a screen word
  // queues its own input, or they would stand ahead of it. For the same reason this runs before
  // any Keys or Touch call of the word, which it would otherwise throw away.
  brenlo::screen::testing::Fake().events.clear();
  MsgBoxAnswerUnattended("accdrive");
}

int Amount(const std::vector<std::string>& a) {
  if (a.size() != 1) return Usage("amount TEXT");
  ScreenWord();
  // The keys are queued before the entry screen opens, and the screen takes them as it runs. The
  // carriage return is the Enter that ends the entry, so TEXT need not contain one.
  brenlo::screen::testing::Fake().Keys(a[0] + "\r");
  int32_t pence = 0;
  if (!AmountReceivedEntry(&pence)) {
    std::printf("cancelled\n");
    return 1;
  }
  std::printf("%d\n", pence);
  return 0;
}

int StatementWord(const std::vector<std::string>& a) {
  const char* usage = "statement customer|room N MODE [whole] [TOUCH...]";
  int32_t type = 0, id = 0;
  if (!Account(a, type, id) || a.size() < 3) return Usage(usage);
  int mode = 0;
  // Viewing is for customers only and transferring for rooms only, while "pay" suits both. A mode
  // that does not fit the account gives the usage and no screen is opened.
  if (a[2] == "view" && type == kAccountCustomer) mode = kStatementView;
  else if (a[2] == "pay") mode = kStatementPay;
  else if (a[2] == "transfer" && type == kAccountRoom) mode = kStatementTransfer;
  else return Usage(usage);
  ScreenWord();
  using brenlo::screen::testing::Fake;
  bool whole = false;
  // The position in this list is the cell touched in ACVIEW.RCOL: PGUP 0, PGDN 1, TOP 2, BOT 3.
  // Changing the order here would press a different button.
  const char* const pages[] = {"PGUP", "PGDN", "TOP", "BOT"};
  for (size_t i = 3; i < a.size(); ++i) {
    const std::string& t = a[i];
    int32_t row = 0;
    const size_t colon = t.find(':');
    if (t == "whole") {
      whole = true;
    } else if (t == "BUTTON") {
      Fake().Touch("ACVIEW.BUTS", 0);
    } else if (colon != std::string::npos && (t.substr(0, colon) == "REF" || t.substr(0, colon) == "BALANCE") &&
               Number(t.substr(colon + 1), row) && row >= 1) {
      Fake().Touch("ACVIEW." + t.substr(0, colon), row);
    } else {
      const auto page = std::find(std::begin(pages), std::end(pages), t);
      if (page == std::end(pages)) return Usage(usage);
      Fake().Touch("ACVIEW.RCOL", static_cast<int>(page - std::begin(pages)));
    }
  }
  // Closing is queued last, after the touches of the command line, so the caller does not have to
  // name it. The statement call then works through the whole queue.
  Fake().Touch("ACVIEW.CLOSE", 0);
  int32_t chosen = 0;
  const bool done = type == kAccountCustomer ? CustomerStatement(id, mode, whole, &chosen) : RoomStatement(id, mode, whole, &chosen);
  if (!done) {
    std::printf("refused\n");
    return 1;
  }
  // The texts are read from the in-memory screen after the statement has returned, so they show
  // the state the last touches left behind.
  const auto text = [](const char* group, int cell) { return Fake().Text(std::string("ACVIEW.") + group, cell); };
  std::printf("title: %s\n", text("TITLE", 0).c_str());
  // The limit is printed only when the screen shows that cell.
  if (Fake().Cell("ACVIEW.LIMIT", 0)->visible) std::printf("limit: %s\n", text("LIMIT", 0).c_str());
  std::printf("balance: %s\n", text("FINALBAL", 0).c_str());
  const int cells = TouchApi().KWTGetCells("ACVIEW.REF");
  for (int r = 1; r < cells; ++r) {
    // The rows are filled from the top, so the first empty reference ends the list. Cell 0 is
    // passed over.
    if (text("REF", r).empty()) break;
    std::printf("row %d: %s|%s|%s|%s|%s|%s\n", r, text("REF", r).c_str(), text("CODE", r).c_str(), text("DATTIM", r).c_str(),
                text("AMOUNT", r).c_str(), text("BALANCE", r).c_str(), text("STATUS", r).c_str());
  }
  // Zero means that no event was chosen, and then no line is printed.
  if (chosen) std::printf("chosen=%d\n", chosen);
  return 0;
}

int Deals(const std::vector<std::string>& a) {
  const char* usage = "deals plu|mm|promo|package [next|back]...";
  using namespace brenlo::dialogs;
  DealsList list;
  if (a.empty()) return Usage(usage);
  if (a[0] == "plu") list.kind = kDealsProducts;
  else if (a[0] == "mm") list.kind = kDealsMixMatch;
  else if (a[0] == "promo") list.kind = kDealsPromotions;
  else if (a[0] == "package") list.kind = kDealsPackages;
  else return Usage(usage);
  // A step of 0 reads the first page, 1 the next and -1 the one before. Only the page reached last
  // is printed: with three pages or more, "next next back" shows the second.
  DealsListRead(list, 0, 10);
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] != "next" && a[i] != "back") return Usage(usage);
    DealsListRead(list, a[i] == "next" ? 1 : -1, 10);
  }
  for (int i = 0; i < list.count; ++i)
    std::printf("%lld|%s\n", static_cast<long long>(list.entries[i].id), brenlo::text::TrimRight(list.entries[i].text).c_str());
  std::printf("start=%d end=%d\n", list.atStart ? 1 : 0, list.atEnd ? 1 : 0);
  return 0;
}

int Serve(const std::vector<std::string>& a) {
  // Without an argument, or with one that is not a number, this is 0 and the command returns at
  // once.
  const int seconds = a.empty() ? 0 : std::atoi(a[0].c_str());
  const std::string stop = brenlo::paths::Map("Data\\STOP.TXT");
  std::printf("serving for %d s\n", seconds);
  // Flushed now because the output would otherwise sit in the buffer while serving, and a script
  // waiting for this line would not see it.
  std::fflush(stdout);
  // This loop answers nothing itself; it waits, watches for the stop file and rotates. Time is
  // counted in steps of 100 ms, so the rotation falls on steps 49, 99, 149 and so on. The stop
  // file is looked for before each step, so one that already exists ends the command immediately.
  for (int tenths = 0; tenths < seconds * 10 && !brenlo::paths::FileExists(stop); ++tenths) {
    // The 5-second rotation of the pending replication file, as the till's timer does it.
    if (tenths % 50 == 49) CAccountEvents::ReplicationRotate();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// An in-memory screen: message boxes are answered OK and printed as "box: TEXT" at the end.
void Screen() {
  using brenlo::screen::testing::Fake;
  // The screen is installed for every operation, since it must be in place before anything raises
  // a message box.
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  brenlo::screen::testing::DriverClockInstall("accdrive");
  DialogPanelsAdd();
  // Throws away what the set-up itself wrote, so that PrintBoxes later finds only the writes of
  // the operation.
  Fake().TakeWrites();
  // One touch answers one box, so up to twenty boxes can be closed. The screen words drop these
  // touches in ScreenWord and have their boxes answered another way.
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);
}

void PrintBoxes() {
  for (const std::string& w : brenlo::screen::testing::Fake().TakeWrites()) {
    // Only writes to the box's message cell count, and a write that leaves the cell empty is
    // passed over, so clearing a box prints nothing.
    const std::string prefix = "MSGBOX.MSG[0] ";
    if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) std::printf("box: %s\n", w.substr(prefix.size()).c_str());
  }
}

// The system row names the master (a driver's seed, before the settings are read).
void SeedMaster(int) { ToolSeedMaster(Options().master); }

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  std::string help(kHelp);
  help.append(accdrive::kAttendanceUsage);
  // A result of 0 or more ends the program with that exit code; a negative one means there is an
  // operation to run. The options must be known from here on, because SeedMaster reads them while
  // the site is opened.
  if (const int rc = ToolParseCommandLine("accdrive", help.c_str(), argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  // A till given on the command line wins over the one named in the file.
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("accdrive", till, &SeedMaster)) return 1;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  // Both clocks stand still at the given time for the whole run, even during serve. They are set
  // before AccountEventsInit, so start-up already works with the fixed time.
  if (Options().now) {
    AccountEventsClockSet([] { return static_cast<std::time_t>(Options().now); });
    AttendanceClockSet([] { return static_cast<std::time_t>(Options().now); });
  }
  brenlo::network::Install();
  brenlo::printing::Install();
  brenlo::registry::Install();
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  // The map is asked only after it has been loaded. A site without an address for this till still
  // runs its operations, just without starting the network.
  const bool networked = IPLoad() == 0 && NetMapEntry(till);
  if (networked) {
    LoadNetSettings();
    // A failed start is reported on stderr and does not end the program, so the operation still
    // runs.
    if (!net.Start()) std::fprintf(stderr, "accdrive: cannot bind till %d's address (error %d)\n", till, net.GetThreadError());
  }
  AccountEventsInit();
  AttendanceRegisterHandler();
  Screen();
  // The branches below overwrite this. AttendanceWord receives it by reference and sets it itself,
  // which is why its branch has an empty body; it returns false for a word it does not know, and
  // the usage follows.
  int rc = 2;
  const std::string& op = cmd.op;
  if (op == "charge" || op == "received" || op == "room-open" || op == "room-charge" || op == "room-received" ||
      op == "room-close")
    rc = Post(op, cmd.rest);
  else if (op == "balance")
    rc = Balance(cmd.rest);
  else if (op == "events")
    rc = Events(cmd.rest);
  else if (op == "reserve" || op == "release")
    rc = Reservation(op, cmd.rest);
  else if (op == "bill")
    rc = Bill(cmd.rest);
  else if (op == "report")
    rc = Report(cmd.rest);
  else if (op == "roombill")
    rc = RoomBillWord(cmd.rest);
  else if (op == "backup")
    rc = Backup();
  else if (op == "booking")
    rc = Booking(cmd.rest);
  else if (op == "amount")
    rc = Amount(cmd.rest);
  else if (op == "statement")
    rc = StatementWord(cmd.rest);
  else if (op == "deals")
    rc = Deals(cmd.rest);
  else if (op == "serve" || op == "att-serve")   // both commands are answered either way
    rc = Serve(cmd.rest);
  else if (accdrive::AttendanceWord(op, cmd.rest, rc, &JobDone)) {
  } else
    rc = Usage(("unknown operation " + op).c_str());
  // The boxes come after the operation's own output, so its result lines stay together at the top.
  PrintBoxes();
  std::fflush(stdout);
  // The network is stopped before the site is closed, so no other till is served from a site that
  // is being closed.
  if (networked) net.Stop();
  ToolCloseSite();
  return rc;
}
