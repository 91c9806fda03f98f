// custdrive: the till's customers and customer deposits from the command line, on a site's root as till N
// does them: display names, the search list on an in-memory screen, the purge of one-off customers,
// customer changes delivered to the data master, and the deposits on the data master (served to other
// tills over the inter-till network).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/Customer.h"
#include "till/accounts/CustomerChanges.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/Install.h"
#include "till/base/Globals.h"
#include "till/dialogs/BookingList.h"
#include "till/dialogs/BookingsOverview.h"
#include "till/dialogs/DepositDialog.h"
#include "till/dialogs/DepositList.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/YQUtil.h"
#include "till/network/Install.h"
#include "till/network/YQNet.h"
#include "till/opdb/Distribute.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/ToolSite.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/BookingUse.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

const char kHelp[] =
    "usage: custdrive [--root DIR] [--till N] [--answers FILE] [--now YYYY-MM-DDTHH:MM:SS] [--trace] OPERATION [ARGS]\n"
    "  name STYLE MAX TITLE FIRST LAST   the display name in brackets\n"
    "  search name|tel|id KEY [touch ROW | page top|bot|pgup|pgdn ...]\n"
    "                                     the search list (ten rows) with the touches given in order: prints the\n"
    "                                     rows shown last as \"row N: ID|name|tel|address\", then \"chosen N\"\n"
    "  purge                              deletes the one-off customers not at a table in use: \"ok\" or \"error CODE\"\n"
    "  customer new LAST FIRST [--title T] [--limit PENCE] [--temp]   a new customer: \"id=N\"\n"
    "  customer edit N FIELD=VALUE...     changes columns of customer N (LastName, FirstName, Title, Tel1, Address1 ...)\n"
    "  customer delete N                  deletes customer N\n"
    "      (changes are stored and delivered as change scripts to the data master's UPDSQL\\NOW)\n"
    "  deposit new --value PENCE --name TEXT [--customer C] [--book B]   \"id=N status=S\"\n"
    "  deposit query N                    \"id=N status=S\" with value=, used=, name=\n"
    "  deposit status N S [TRNNO]         sets the status (TRNNO the selling sale, hexadecimal or decimal)\n"
    "  deposit use N PENCE                takes PENCE of the deposit\n"
    "  deposit reserve|release|isreserved N   \"reserved holder=T\", \"held holder=T\", \"ok\" or \"free\"\n"
    "  deposit purge DAYS                 deletes finished deposits last touched more than DAYS ago\n"
    "  deposit finish                     the deposit work of sales whose close was cut short, as the till's\n"
    "                                     start does it: \"waiting N\" (N sales wait for the data master)\n"
    "  deposit voucher N PLU customer|store   the voucher on this till's receipt printer\n"
    "  deposit report N                   the deposit report on this till's report printer\n"
    "  list [--filter S] [--sort C] [--desc] [--page top|bot|pgup|pgdn]...\n"
    "                                     the deposit list: \"sql: TEXT\", then the rows of the page shown last as\n"
    "                                     \"row N: name|booking|created|amount|status|id\"\n"
    "  booking new --at YYYY-MM-DDTHH:MM [--minutes N] [--covers N] [--customer C] [--deal TYPE:ID]...\n"
    "                                     a booking (deal type 3: a product by PLU): \"booking=N\"\n"
    "  booking list YYYY-MM-DD MODE [--customer C]   the bookings list (MODE 0 all, 1 that day, 2 from that day):\n"
    "                                     \"sql: TEXT\", then \"row N: ref|date|time|info|customer|covers|deposits\"\n"
    "  booking deposits B                 \"confirmed N total PENCE\", then \"deposit ID STATUS PENCE\", newest first\n"
    "  booking use B [--table T]          the booking taken to table T's bill (its deals and confirmed deposits)\n"
    "  booking release B                  all the booking brought taken out of its bill: the bill's \"tran T table N\",\n"
    "                                     \"item PLU line= promo= deposit=\" and \"prepayment type= deposit= flags=\"\n"
    "                                     lines, then \"booking B status S trnno T\"\n"
    "  booking printday YYYY-MM-DD        the day's booking list on this till's report printer (asked first)\n"
    "  booking overview YYYY-MM-DD        \"Starts (N)|Covers (M)\", then \"HH:MM - HH:MM| starts| covers\" per slot\n"
    "                                     that holds a booking\n"
    "  deppay --plu P [--plu P]... --deposit N --method M [--server S] [--change-deposit]\n"
    "                                     a bar sale of server S (default 1) of the products paid with deposit N by\n"
    "                                     method M (its change a new deposit with --change-deposit): \"tran T\",\n"
    "                                     \"change deposit D tran T2\"\n"
    "  depsale --plu P --count N --name TEXT --amount PENCE [--customer C] [--book B] [--refund N] (--pay M[:PENCE] | --void)\n"
    "                                     a bar sale of N deposits entered in the deposit dialog (in refund mode deposit\n"
    "                                     N chosen), paid by method M or voided: \"deposits D...\", \"tran T\",\n"
    "                                     then the vouchers printed: \"jobs customer store ...\"\n"
    "  prepay TABLE N                     deposit N taken as a prepayment of table TABLE's bill by the subtotal's\n"
    "                                     deposit prepayment key: the bill's lines as booking use prints them\n"
    "  serve SECONDS                      answers the other tills (request 98 on the data master) for that long,\n"
    "                                     or until Data\\STOP.TXT appears\n"
    "Each prints \"ok\", \"id=N status=S\", \"reserved holder=T\", \"held holder=T\" or \"error CODE\" (the deposit\n"
    "error, or the network's: 161 no reply, 38656 a till that is not the data master).\n"
    "Options: --master M names the master till in the site's system row; --share NAME=DIR finds the root of\n"
    "computer NAME (\"\\\\NAME\\Tpro\\...\") in DIR; --trace prints each request 98 and its reply as\n"
    "\"tx LEN HEX...\" and \"rx LEN HEX...\"; --now fixes the clock of the deposits and script names.\n"
    "Message boxes print \"box: TEXT\" and are answered by the buttons (0, 1, 2) listed in the answers file, then OK;\n"
    "a box, picker or number pad still asking once they are used up ends the run, printing its title and text\n"
    "(status 1).\n";

// Zero stands for "not given" in now: main then leaves the clocks of the deposits and script names
// alone. OwnOption accepts a master from 1 to 255, so a master of 0 likewise means that no
// --master was given.
struct DriveOptions {
  std::string answers;
  long long now = 0;
  int master = 0;
  bool trace = false;
};
// The options live in a function's static so that code without a context of its own can reach
// them: the clock lambdas in main capture nothing, and SeedMaster gets no options passed to it.
DriveOptions& Options() {
  static DriveOptions options;
  return options;
}

// False means that the name is not one of custdrive's. A known name with a bad value still returns
// true and reports through why, which stays as the caller set it when the value is good.
bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--answers") {
    Options().answers = value;
  } else if (name == "--now") {
    if (!ToolParseNow(value, Options().now)) why = "--now YYYY-MM-DDTHH:MM:SS";
  } else if (name == "--master") {
    Options().master = std::atoi(value.c_str());
    if (Options().master < 1 || Options().master > 255) why = "--master 1 to 255";
  } else if (name == "--share") {
    // The split is at the first '=', so DIR may hold more of them: "OFFICE=/srv/a=b" maps OFFICE
    // to "/srv/a=b". An empty NAME is refused.
    const size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0) why = "--share NAME=DIR";
    else brenlo::paths::SetShareRoot(value.substr(0, eq), value.substr(eq + 1));
  } else {
    return false;
  }
  return true;
}

// Usage errors go to stderr and return 2, while a refused operation prints "error CODE" on stdout
// and returns 1. A calling script can so tell a wrong command line from a refusal by the till.
int Usage(const char* why) {
  std::fprintf(stderr, "custdrive: %s\n%s", why, kHelp);
  return 2;
}

// Each list column gets one cell more than this, because rows are counted from cell 1. Search
// reads cells 1 to kListRows, and "touch ROW" uses the row number as the cell number unchanged.
constexpr int kListRows = 10;

std::vector<int>& Answers() {
  static std::vector<int> answers;
  return answers;
}

// Queues the answers of the boxes to come (the rest OK) behind the touches queued so far.
void QueueAnswers() {
  // Touches are taken in the order queued, so an operation with touches of its own must queue them
  // before it calls this.
  for (int b : Answers()) Fake().Touch("MSGBOX.BUTS", b);
  // The number of spare OKs is limited on purpose of the run's end: an operation that keeps asking
  // uses them up and stops, where an endless supply would let it loop.
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);
}

// An in-memory screen with the customer list; boxes answered from the answers file, then OK.
bool Screen() {
  Fake().Install();
  Fake().AddTradingScreen();
  Fake().AddPanel("CUSTOMERLIST", KWTRect{0, 0, 800, 600},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"COL1", kListRows + 1}, {"COL2", kListRows + 1}, {"COL3", kListRows + 1},
                   {"COL4", kListRows + 1}, {"RCOL", 4}, {"BUTS", 1}});
  // The order must match the pages array in Search, which turns a page word into a cell index:
  // "page pgdn" is index 2 there and touches the cell tagged PGDN here.
  const char* tags[] = {"TOP", "PGUP", "PGDN", "BOT"};
  for (int i = 0; i < 4; ++i) Fake().Cell("CUSTOMERLIST.RCOL", i)->tag = tags[i];
  KWTouch().Reset();
  brenlo::screen::testing::DriverClockInstall("custdrive");
  std::vector<std::string> lines;
  if (!Options().answers.empty() && !brenlo::text::ReadLines(Options().answers, lines)) {
    std::fprintf(stderr, "custdrive: cannot read %s\n", Options().answers.c_str());
    return false;
  }
  for (const std::string& l : lines) {
    long long b = 0;
    if (brenlo::text::ParseInt(brenlo::text::TrimBlanks(l), b) && b >= 0 && b <= 2) Answers().push_back(static_cast<int>(b));
  }
  return true;
}

// The boxes shown since the last call, as "box: TEXT" lines.
void PrintBoxes() {
  // TakeWrites hands over the writes gathered so far, which is why main calls it once before the
  // operation and drops the result. What is left for this call is what the operation itself wrote.
  for (const std::string& w : Fake().TakeWrites()) {
    const std::string prefix = "MSGBOX.MSG[0] ";
    // Writes to the first message cell count as boxes. One with nothing after the prefix blanks
    // the cell and is not printed.
    if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) std::printf("box: %s\n", w.substr(prefix.size()).c_str());
  }
}

int Name(const std::vector<std::string>& a) {
  if (a.size() != 5) return Usage("name STYLE MAX TITLE FIRST LAST");
  customer_def r;
  r.Title = a[2];
  r.FirstName = a[3];
  r.LastName = a[4];
  // The command line has STYLE before MAX, but CustomerDisplayName takes the maximum first, hence
  // a[1] before a[0]. The record is filled from the arguments alone, so main can call this before
  // any site is opened.
  std::printf("[%s]\n", CustomerDisplayName(r, std::atoi(a[1].c_str()), std::atoi(a[0].c_str())).c_str());
  return 0;
}

int Search(const std::vector<std::string>& a) {
  if (a.size() < 2) return Usage("search name|tel|id KEY ...");
  customer_def key;
  int kind = CCustomerSearchList::kByName;
  if (a[0] == "name") {
    // "Smith,Jo" searches for last name "Smith" and first name "Jo". Without a comma, substr up to
    // npos takes the whole key as the last name and the first name stays empty.
    const size_t comma = a[1].find(',');
    key.LastName = a[1].substr(0, comma);
    if (comma != std::string::npos) key.FirstName = a[1].substr(comma + 1);
  } else if (a[0] == "tel") {
    kind = CCustomerSearchList::kByTel;
    key.Tel1 = a[1];
  } else if (a[0] == "id") {
    kind = CCustomerSearchList::kByNumber;
    key.ID = std::atoi(a[1].c_str());
  } else {
    return Usage("search name|tel|id KEY");
  }
  // The touches come in pairs of word and value and are all queued before CustomerSearch starts,
  // because the call does not return until the list is done. A bad word ends the run here, before
  // the list is opened.
  for (size_t i = 2; i < a.size(); i += 2) {
    if (i + 1 >= a.size()) return Usage("touch ROW or page top|bot|pgup|pgdn");
    if (a[i] == "touch") {
      Fake().Touch("CUSTOMERLIST.COL2", std::atoi(a[i + 1].c_str()));
    } else if (a[i] == "page") {
      const char* pages[] = {"top", "pgup", "pgdn", "bot"};
      int cell = -1;
      for (int p = 0; p < 4; ++p)
        if (a[i + 1] == pages[p]) cell = p;
      if (cell < 0) return Usage("page top|bot|pgup|pgdn");
      Fake().Touch("CUSTOMERLIST.RCOL", cell);
    } else {
      return Usage("touch ROW or page top|bot|pgup|pgdn");
    }
  }
  // This must follow the list's own touches; queued earlier, the answers would stand in front of
  // them.
  QueueAnswers();
  const int chosen = CustomerSearch(key, kind);
  // The cells still hold the last page when the search has returned, so the rows are read back
  // from the in-memory screen. A row without an ID is an unused one and is left out, but the
  // others keep their screen row number.
  for (int r = 1; r <= kListRows; ++r) {
    const std::string id = Fake().Text("CUSTOMERLIST.COL1", r);
    if (id.empty()) continue;
    std::printf("row %d: %s|%s|%s|%s\n", r, id.c_str(), Fake().Text("CUSTOMERLIST.COL2", r).c_str(),
                Fake().Text("CUSTOMERLIST.COL3", r).c_str(), Fake().Text("CUSTOMERLIST.COL4", r).c_str());
  }
  std::printf("chosen %d\n", chosen);
  return 0;
}

int Error(int code) {
  std::printf("error %d\n", code);
  return 1;
}

int Ok() {
  std::printf("ok\n");
  return 0;
}

// Callers chain this with && in their option tests, so a value that is not a number makes the
// whole test fail and falls through to the usage line naming that option.
bool Number(const std::string& text, long long& n) { return brenlo::text::ParseInt(text, n); }

int Customer(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("customer new|edit|delete ...");
  std::string error;
  if (a[0] == "new") {
    if (a.size() < 3) return Usage("customer new LAST FIRST [--title T] [--limit PENCE] [--temp]");
    customer_def c;
    c.LastName = a[1];
    c.FirstName = a[2];
    c.Active = 1;
    for (size_t i = 3; i < a.size(); ++i) {
      long long n = 0;
      // --temp stands alone, while --title and --limit take the next argument. The index moves on
      // for --limit after the number has parsed, so "--limit abc" and a last "--limit" with
      // nothing behind it both end in the usage message.
      if (a[i] == "--temp") c.Temporary = 1;
      else if (a[i] == "--title" && i + 1 < a.size()) c.Title = a[++i];
      else if (a[i] == "--limit" && i + 1 < a.size() && Number(a[i + 1], n)) c.CreditLimit = static_cast<int32_t>(n), ++i;
      else return Usage(("customer new: " + a[i]).c_str());
    }
    // The ID printed below is read from c after the call, so it is the number Update left in the
    // record and not one chosen here.
    if (!CCustomerControl1::Update(c, true, error)) {
      if (!error.empty()) std::printf("box: %s\n", error.c_str());
      return Error(1);
    }
    std::printf("id=%d\n", c.ID);
    return 0;
  }
  long long id = 0;
  if (a.size() < 2 || !Number(a[1], id)) return Usage("customer edit|delete N");
  if (a[0] == "delete") {
    if (CustomerDelete(static_cast<int>(id), error)) return Ok();
    if (!error.empty()) std::printf("box: %s\n", error.c_str());
    return Error(1);
  }
  if (a[0] != "edit") return Usage("customer new|edit|delete");
  CCustomer1 c;
  if (!c.Equ(static_cast<int>(id))) return Error(1);
  // The edit starts from a copy of the stored record, so columns not named on the command line
  // keep their values. Nothing is stored until every FIELD=VALUE has been accepted: one unknown
  // field returns before Update and leaves the customer as it was.
  customer_def r = c.m_Rec;
  for (size_t i = 2; i < a.size(); ++i) {
    // The split is at the first '=': "Info1=a=b" stores "a=b". A text field named without '=' gets
    // an empty value, which clears it.
    const size_t eq = a[i].find('=');
    const std::string field = a[i].substr(0, eq), value = eq == std::string::npos ? "" : a[i].substr(eq + 1);
    // texts and names run in parallel and are matched by index. A new text column needs an entry
    // at the same position in both, or a value lands in the wrong field.
    std::string* texts[] = {&r.LastName, &r.FirstName, &r.Title, &r.Address1, &r.Address2, &r.Address3, &r.Postcode,
                            &r.Tel1, &r.Tel2, &r.Tel3, &r.Email, &r.Info1, &r.Info2, &r.Info3};
    const char* names[] = {"LastName", "FirstName", "Title", "Address1", "Address2", "Address3", "Postcode",
                           "Tel1", "Tel2", "Tel3", "Email", "Info1", "Info2", "Info3"};
    bool found = false;
    for (size_t f = 0; f < std::size(names); ++f)
      if (field == names[f]) *texts[f] = value, found = true;
    long long n = 0;
    // The number columns are tried once no text column has matched. A value that does not parse
    // leaves found false, so "CreditLimit=abc" is refused with the same "no field" message as an
    // unknown name.
    if (!found && field == "CreditLimit" && Number(value, n)) r.CreditLimit = static_cast<int32_t>(n), found = true;
    if (!found && field == "Temporary" && Number(value, n)) r.Temporary = static_cast<int32_t>(n), found = true;
    if (!found && field == "Active" && Number(value, n)) r.Active = static_cast<int32_t>(n), found = true;
    if (!found) return Usage(("customer edit: no field " + field).c_str());
  }
  if (CCustomerControl1::Update(r, false, error)) return Ok();
  if (!error.empty()) std::printf("box: %s\n", error.c_str());
  return Error(1);
}

void PrintDeposit(const deposit_def& d) {
  std::printf("id=%d status=%d\n", d.ID, d.Status);
}

// "new" and "finish" are handled first because they take no deposit number. The operations after
// them share the parse of a[1], so each of them needs a number there.
int Deposit(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("deposit new|query|status|use|reserve|release|isreserved|purge|finish|voucher|report ...");
  const std::string& op = a[0];
  if (op == "new") {
    deposit_def d = DepositEmpty();
    bool value = false;
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
      long long n = 0;
      if (a[i] == "--value" && Number(a[i + 1], n)) d.Value = static_cast<int32_t>(n), value = true;
      else if (a[i] == "--name") DepositSetText(d.CustomerName, a[i + 1]);
      else if (a[i] == "--customer" && Number(a[i + 1], n)) d.CustomerID = static_cast<int32_t>(n);
      else if (a[i] == "--book" && Number(a[i + 1], n)) d.BookID = static_cast<int32_t>(n);
      else return Usage(("deposit new: " + a[i]).c_str());
    }
    // With the word "new" in front, complete option pairs make an odd count of arguments. An even
    // count means a last option without its value, which the loop above never looks at: "new
    // --value 500 --name" has four and is refused.
    if (!value || a.size() % 2 == 0) return Usage("deposit new --value PENCE --name TEXT [--customer C] [--book B]");
    if (!CDepositControl::RequestNew(d)) return Error(CDepositControl::GetLastError());
    PrintDeposit(d);
    return 0;
  }
  // No other tool call stands in for this: the registry and the accounts have to be installed
  // before DepositUsesRetry goes through the sales left over. The number printed is the count it
  // returns, and the status is 0 even if some still wait.
  if (op == "finish") {
    // As the till's start does: the deposit work of closes a kill cut short.
    brenlo::registry::Install();
    brenlo::accounts::Install();
    std::printf("waiting %d\n", DepositUsesRetry());
    return 0;
  }
  long long id = 0;
  if (a.size() < 2 || !Number(a[1], id)) return Usage(("deposit " + op + " N").c_str());
  const int32_t n = static_cast<int32_t>(id);
  if (op == "query") {
    deposit_def d = DepositEmpty();
    // Only the ID is filled in before the call; Query works on the same record, and the values
    // printed are read from it afterwards.
    d.ID = n;
    if (!CDepositControl::Query(d)) return Error(CDepositControl::GetLastError());
    std::printf("id=%d status=%d value=%d used=%d name=%s\n", d.ID, d.Status, d.Value, d.ValueUsed, d.CustomerName);
    return 0;
  }
  if (op == "status") {
    long long status = 0;
    if (a.size() < 3 || !Number(a[2], status)) return Usage("deposit status N S [TRNNO]");
    const uint32_t trnno = a.size() > 3 ? CTransaction::ParseTrnNoArg(a[3]) : 0;
    return CDepositControl::SetStatus(n, static_cast<int32_t>(status), trnno) ? Ok() : Error(CDepositControl::GetLastError());
  }
  if (op == "use") {
    // Negative amounts are refused here because Use takes an unsigned number: -1 would turn into
    // 4294967295 in the cast.
    long long amount = 0;
    if (a.size() < 3 || !Number(a[2], amount) || amount < 0) return Usage("deposit use N PENCE");
    return CDepositControl::Use(n, static_cast<uint32_t>(amount)) ? Ok() : Error(CDepositControl::GetLastError());
  }
  if (op == "reserve" || op == "isreserved") {
    int holder = 0;
    // The two calls give their result opposite senses. From Reserve a nonzero result means this
    // till has the deposit now; from IsReserved it means that the deposit is held.
    const int result = op == "reserve" ? CDepositControl::Reserve(n, g_TillNo, holder) : CDepositControl::IsReserved(n, g_TillNo, holder);
    // The error has to be looked at before the result. A result of 0 is also an ordinary answer,
    // "held" for reserve and "free" for isreserved, so a failed call would otherwise be printed as
    // one of these.
    if (CDepositControl::GetLastError()) return Error(CDepositControl::GetLastError());
    if (op == "reserve") std::printf(result ? "reserved holder=%d\n" : "held holder=%d\n", holder);
    else if (result) std::printf("held holder=%d\n", holder);
    else std::printf("free\n");
    return 0;
  }
  if (op == "release") return CDepositControl::Release(n) ? Ok() : Error(CDepositControl::GetLastError());
  // For this operation the number parsed above is the age in days, not a deposit.
  if (op == "purge") return CDeposits().Purge(n) ? Ok() : Error(1);
  if (op == "voucher") {
    if (a.size() < 4 || (a[3] != "customer" && a[3] != "store")) return Usage("deposit voucher N PLU customer|store");
    const uint64_t plu = std::strtoull(a[2].c_str(), nullptr, 10);
    if (CDepositControl::PrintVoucher(a[3] == "customer" ? 1 : 0, n, plu)) return Ok();
    return Error(CDepositControl::GetLastError());
  }
  if (op == "report") {
    deposit_def d = DepositEmpty();
    d.ID = n;
    if (!CDepositControl::Query(d)) return Error(CDepositControl::GetLastError());
    DepositReport(d);
    return Ok();
  }
  return Usage(("unknown deposit operation " + op).c_str());
}

int List(const std::vector<std::string>& a) {
  long long filter = -1, column = 0;
  bool ascending = true;
  std::vector<std::string> pages;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool more = i + 1 < a.size();
    if (a[i] == "--filter" && more && Number(a[i + 1], filter)) ++i;
    else if (a[i] == "--sort" && more && Number(a[i + 1], column) && column >= 0 && column <= 5) ++i;
    else if (a[i] == "--desc") ascending = false;
    else if (a[i] == "--page" && more) pages.push_back(a[++i]);
    else return Usage("list [--filter S] [--sort C] [--desc] [--page top|bot|pgup|pgdn]...");
  }
  // The text printed comes from a call of its own. It has the same three values as the pager
  // below, and both must be given the same ones for the "sql:" line to describe the rows.
  const std::string sql = brenlo::dialogs::DepositListQuery(static_cast<int>(filter), static_cast<int>(column), ascending);
  std::printf("sql: %s\n", sql.c_str());
  brenlo::dialogs::DepositListPager pager(static_cast<int>(filter), static_cast<int>(column), ascending);
  pager.Load();
  // The page steps are applied in order after the first load, and the rows are printed once at the
  // end. "--page bot --page pgup" therefore prints one page, the one reached last. An unknown page
  // word is noticed here, after the "sql:" line is out.
  for (const std::string& p : pages) {
    if (p == "top") pager.Top();
    else if (p == "bot") pager.Bottom();
    else if (p == "pgup") pager.PageUp();
    else if (p == "pgdn") pager.PageDown();
    else return Usage("--page top|bot|pgup|pgdn");
  }
  const auto trim = [](const std::string& t) { return std::string(brenlo::text::TrimBlanks(t)); };
  for (const auto& r : pager.Rows())
    std::printf("row %s: %s|%s|%s|%s|%s|%s\n", trim(r.cells[0]).c_str(), r.cells[1].c_str(), r.cells[2].c_str(),
                r.cells[3].c_str(), trim(r.cells[4]).c_str(), r.cells[5].c_str(), trim(r.cells[6]).c_str());
  return 0;
}

// A booking's deal "TYPE:ID" (type 3: a product by PLU).
bool Deal(const std::string& text, int32_t& type, int64_t& id) {
  const size_t colon = text.find(':');
  long long t = 0, n = 0;
  // "3:1234" gives type 3 and ID 1234. The type must be above 0, and on any failure type and id
  // are left untouched, so a refused deal does not half fill the booking's slot.
  if (colon == std::string::npos || !Number(text.substr(0, colon), t) || !Number(text.substr(colon + 1), n) || t <= 0) return false;
  type = static_cast<int32_t>(t);
  id = n;
  return true;
}

// A local time "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM".
bool LocalTime(const std::string& text, std::time_t& out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // sscanf returns how many numbers it read: 3 for a date alone, which leaves hour and minute at 0
  // and so means midnight, and 5 for a date with a time. "2031-05-01T18" gives 4 and is refused.
  const int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d", &year, &month, &day, &hour, &minute);
  if (n != 3 && n != 5) return false;
  out = brenlo::opdb::LocalTimeMake(year, month, day, hour, minute);
  return out != -1;
}

// The bill of the trading's current sale: its lines (PLU, LineFlags, PromoFlags, DepositID) and its
// deposit prepayments (number, PayFlags).
void PrintBill(CTransaction& t) {
  std::printf("tran %s table %d\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<int>(t.head.TblNo));
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    std::printf("item %llu line=0x%04x promo=0x%02x deposit=%u\n", static_cast<unsigned long long>(it.PluID), it.LineFlags,
                it.PromoFlags, it.DepositID);
  }
  for (int i = 0; i < t.PrepaymentCount(); ++i) {
    const payment3_def& p = *t.GetPrepayment(i);
    std::printf("prepayment type=%d deposit=%u flags=0x%02x\n", p.pymtype, p.DepositID, p.PayFlags);
  }
}

void DepositScreen();

// "prepay TABLE N": table TABLE's bill opened and deposit N chosen with the subtotal's deposit prepayment
// key (the deposit dialog given its number); the bill as "booking use" shows it.
int Prepay(const std::vector<std::string>& a) {
  long long table = 0, deposit = 0;
  if (a.size() != 2 || !Number(a[0], table) || !Number(a[1], deposit) || table <= 0 || deposit <= 0)
    return Usage("prepay TABLE N");
  brenlo::registry::Install();
  brenlo::accounts::Install();
  CurrentServerSet(CurrentServer{1, "Server 1", 1});
  if (!OpenTable(static_cast<int>(table), -1, false, 1, false)) return Error(2);
  DepositScreen();
  // The dialog runs inside DepositPrepayment, so its input must be waiting beforehand, in the
  // order a user would give it: the number field, the digits, then the two buttons. The box
  // answers follow last.
  Fake().Touch("DEPOSIT.ID", 0);
  Fake().Keys(std::to_string(deposit));
  Fake().Touch("DEPOSIT.BUTS", 1);   // Next
  Fake().Touch("DEPOSIT.BUTS", 1);   // Done
  QueueAnswers();
  const int added = DepositPrepayment();
  // The bill is printed whether or not the prepayment was taken, so a refused deposit shows the
  // unchanged lines before its error code.
  if (TranIsOpen()) PrintBill(CurrentTran());
  return added ? 0 : Error(CDepositControl::GetLastError());
}

// "booking use B [--table T]": the booking taken to table T's bill (opened for it); "booking release B":
// all it brought taken out of the bill it is in use at. The booking row is stored after either.
int BookingUseOrRelease(const std::vector<std::string>& a) {
  const bool use = a[0] == "use";
  long long book = 0, table = 0;
  if (a.size() < 2 || !Number(a[1], book)) return Usage("booking use B [--table T] | booking release B");
  // The empty branch accepts the one long form, "use B --table T" with T above 0. Everything else
  // must have just the two words, so "release B --table T" is refused.
  if (use && a.size() == 4 && a[2] == "--table" && Number(a[3], table) && table > 0) {
  } else if (a.size() != 2) {
    return Usage("booking use B [--table T] | booking release B");
  }
  CBooking row;
  if (!row.SelectByBookID(static_cast<int32_t>(book))) return Error(kDepositErrMissing);
  // b is a working copy. UseBooking or ReleaseBooking gets it first and BookingSave stores it
  // after that, so a refused use or release returns before the row is written.
  CBookingBase b = row.Record();
  brenlo::registry::Install();
  brenlo::accounts::Install();
  CurrentServerSet(CurrentServer{1, "Server 1", 1});
  // A release needs the bill that the booking is in use at. That sale is loaded just to learn its
  // table number. If the booking names no sale, or the sale cannot be loaded, table stays 0 and no
  // table is opened.
  if (!use && b.TrnnoUse) {
    CTransaction bill;
    bill.SetTrnNo(b.TrnnoUse);
    if (bill.Load(1)) table = bill.head.TblNo;
  }
  // With a table, it must open and then hold a sale, the one already there or one created now. A
  // booking without covers opens the table for 1. Table 0 skips the whole test.
  if (table && !(OpenTable(static_cast<int>(table), -1, false, b.Covers > 0 ? b.Covers : 1, false) && (TranIsOpen() || CreateTran())))
    return Error(2);
  // This answer comes before those of the answers file, so the file's first line answers the
  // second box of the operation.
  Fake().Touch("MSGBOX.BUTS", 0);   // Yes: this table, or back to pending
  QueueAnswers();
  if (!(use ? UseBooking(b) : ReleaseBooking(b))) return Error(3);
  std::string error;
  if (!BookingSave(b, false, error)) {
    std::fprintf(stderr, "custdrive: %s\n", error.c_str());
    return Error(4);
  }
  if (TranIsOpen()) PrintBill(CurrentTran());
  std::printf("booking %d status %d trnno %s\n", b.BookID, b.Status, CTransaction::FormatTrnNo(b.TrnnoUse).c_str());
  return 0;
}

int Booking(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("booking new|overview ...");
  if (a[0] == "new") {
    CBookingBase b;
    bool at = false;
    int deals = 0;
    // Options are read in pairs, each test writing straight into b when it succeeds. --deal fills
    // the slot numbered by deals and then moves on. With eight deals taken, a ninth fails the
    // bound check before the arrays are indexed and ends in the usage message.
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
      long long n = 0;
      if (a[i] == "--at" && LocalTime(a[i + 1], b.TimePoint)) at = true;
      else if (a[i] == "--minutes" && Number(a[i + 1], n)) b.Duration = static_cast<int32_t>(n);
      else if (a[i] == "--covers" && Number(a[i + 1], n)) b.Covers = static_cast<int32_t>(n);
      else if (a[i] == "--customer" && Number(a[i + 1], n)) b.CustomerID = static_cast<int32_t>(n);
      else if (a[i] == "--deal" && deals < 8 && Deal(a[i + 1], b.DealType[deals], b.DealID[deals])) ++deals;
      else return Usage(("booking new: " + a[i]).c_str());
    }
    // As with "deposit new", an even count of arguments betrays a last option without a value. The
    // time is the one option that must be there.
    if (!at || a.size() % 2 == 0) return Usage("booking new --at YYYY-MM-DDTHH:MM [--minutes N] [--covers N] [--customer C] [--deal TYPE:ID]...");
    std::string error;
    if (!BookingSave(b, true, error)) {
      std::printf("box: %s\n", error.c_str());
      return Error(1);
    }
    std::printf("booking=%d\n", b.BookID);
    return 0;
  }
  if (a[0] == "list") {
    std::time_t day = 0;
    long long mode = -1, customer = 0;
    // Three arguments, or five with --customer in fourth place, are the two forms accepted. mode
    // starts at -1 and must come out as 0, 1 or 2.
    if (a.size() < 3 || !LocalTime(a[1], day) || !Number(a[2], mode) || mode < 0 || mode > 2 ||
        (a.size() != 3 && (a.size() != 5 || a[3] != "--customer" || !Number(a[4], customer))))
      return Usage("booking list YYYY-MM-DD MODE [--customer C]");
    const std::string sql = brenlo::dialogs::BookingListQuery(brenlo::dialogs::BookingDayStart(day), static_cast<int>(mode),
                                                              static_cast<int>(customer));
    std::printf("sql: %s\n", sql.c_str());
    std::vector<brenlo::dialogs::BookingListRow> rows;
    if (!brenlo::dialogs::BookingListLoad(sql, rows)) return Error(1);
    int n = 0;
    for (const auto& r : rows) {
      std::tm tm{};
      // The time is broken down in the local zone, as LocalTime reads it on the way in. tm counts
      // months from 0 and years from 1900, hence the + 1 and + 1900 in the output.
      localtime_r(&r.booking.TimePoint, &tm);
      // Info may run over several lines; its first is taken so that each booking stays one line of
      // output. Without a line break find gives npos and the whole text is kept.
      const std::string info = r.booking.Info.substr(0, r.booking.Info.find('\n'));
      std::printf("row %d: %d|%02d.%02d.%04d|%02d:%02d|%s|%d|%d|%s\n", ++n, r.booking.BookID, tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, info.c_str(), r.booking.CustomerID, r.booking.Covers,
                  r.deposits ? brenlo::dialogs::BookingMoneyWhole(r.deposits, ScreenCurrencySymbol()).c_str() : "");
    }
    return 0;
  }
  if (a[0] == "deposits") {
    long long book = 0;
    if (a.size() != 2 || !Number(a[1], book)) return Usage("booking deposits B");
    int count = 0;
    int32_t total = 0;
    if (!BookingDepositTotals(static_cast<int32_t>(book), count, total)) return Error(1);
    std::printf("confirmed %d total %d\n", count, total);
    CDeposits rs;
    // The listing leaves out deposits of status kDepositInvalid and no others. It is a query of
    // its own beside BookingDepositTotals, so its lines need not add up to the total printed
    // above.
    const std::string sql = Format("SELECT * FROM [CustomerDeposits] WHERE [BookID]=%d AND [Status]<>%d ORDER BY [ID] DESC",
                                   static_cast<int32_t>(book), kDepositInvalid);
    for (int ok = rs.MoveFirst(sql.c_str()); ok; ok = rs.MoveNext(1))
      std::printf("deposit %d %s %d\n", rs.ID, DepositStatusText(rs.Status), rs.Value);
    return 0;
  }
  if (a[0] == "overview") {
    std::time_t day = 0;
    if (a.size() != 2 || !LocalTime(a[1], day)) return Usage("booking overview YYYY-MM-DD");
    brenlo::dialogs::BookingDay slots;
    if (!brenlo::dialogs::BookingSlotsLoad(brenlo::dialogs::BookingDayStart(day), slots)) return Error(1);
    for (const std::string& line : brenlo::dialogs::BookingOverviewLines(slots)) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (a[0] == "use" || a[0] == "release") return BookingUseOrRelease(a);
  if (a[0] == "printday") {
    std::time_t day = 0;
    if (a.size() != 2 || !LocalTime(a[1], day)) return Usage("booking printday YYYY-MM-DD");
    return brenlo::dialogs::BookingListPrintDay(brenlo::dialogs::BookingDayStart(day)) ? Ok() : Error(1);
  }
  return Usage(("unknown booking operation " + a[0]).c_str());
}

// The sale being paid, handed to the payment code through the liveTransaction hook. It points at a
// local variable of DepPay or DepSale, so it is set just before doPayment0 and put back to null
// right after; the hook itself stays installed.
CTransaction*& Live() {
  static CTransaction* live = nullptr;
  return live;
}

int DepPay(const std::vector<std::string>& a) {
  std::vector<uint64_t> plus;
  long long deposit = 0, method = 0, server = 1;
  bool change = false;
  for (size_t i = 0; i < a.size(); ++i) {
    long long n = 0;
    const bool more = i + 1 < a.size();
    // --plu may be repeated and each one becomes a line of the sale, in the order given. The index
    // moves past a value once the number has been accepted, so a bad number is reported by the
    // usage line.
    if (a[i] == "--plu" && more && Number(a[i + 1], n) && n > 0) plus.push_back(static_cast<uint64_t>(n)), ++i;
    else if (a[i] == "--deposit" && more && Number(a[i + 1], deposit)) ++i;
    else if (a[i] == "--method" && more && Number(a[i + 1], method)) ++i;
    else if (a[i] == "--server" && more && Number(a[i + 1], server) && server > 0 && server < 65536) ++i;
    else if (a[i] == "--change-deposit") change = true;
    else return Usage("deppay --plu P [--plu P]... --deposit N --method M [--server S] [--change-deposit]");
  }
  if (plus.empty() || deposit <= 0 || method < 1 || method > 50) return Usage("deppay needs --plu, --deposit and --method");
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::accounts::Install();
  PaymentHooksGet().liveTransaction = [] { return Live(); };
  // A bar sale as the till opens one: the server's, through the registry.
  CTransaction t(1);
  // The order matters from here on: the sale is opened, begun and given its server, then gets its
  // products, and is saved before the payment starts. The first step that fails ends the run with
  // the sale's own error code.
  if (!brenlo::transaction::TranHooks().tranOpen(t, 0, -1, static_cast<int>(server))) return Error(t.LastError);
  if (!t.Begin(1)) return Error(t.LastError);
  t.SetServer(static_cast<int>(server));
  for (uint64_t plu : plus)
    if (!t.AddProductItem(plu, 1, 0, 0, 1, g_TillNo, 0, 0)) return Error(t.LastError);
  t.Save(1);
  Live() = &t;
  // The deposit to pay with travels in this prepared payment record, along with the flag that asks
  // for the change as a new deposit.
  payment3_def pre;
  pre.DepositID = static_cast<uint32_t>(deposit);
  if (change) pre.PayFlags = payflags::kChangeDeposit;
  // Methods are numbered from 1 on the command line and from 0 in doPayment0, so "--method 3" is
  // passed as 2.
  const int paid = doPayment0(static_cast<int>(method) - 1, 0, &pre, 0, 0);
  Live() = nullptr;
  std::printf("tran %s\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
  if (!paid) return Error(CDepositControl::GetLastError());
  if (change) {
    CDeposits made;
    // The change deposit is found afterwards as the row with IssueType 1 and the highest ID. Its
    // parent sale is printed with it, so the reader can compare that with the sale paid here.
    if (made.OpenGet("SELECT * FROM CustomerDeposits WHERE IssueType=1 ORDER BY ID DESC"))
      std::printf("change deposit %d tran %s\n", made.ID, CTransaction::FormatTrnNo(made.ParentTrnno).c_str());
  }
  // A payment that went through but leaves the sale incomplete also ends with status 1.
  return t.IsComplete() ? 0 : 1;
}

// The deposit dialog's panel and keyboard on the in-memory screen.
void DepositScreen() {
  // Both callers set these panels up before they queue touches for DEPOSIT. The numbers are the
  // cells each control has; Prepay and DepSale touch ID, NAME, AMOUNT and BUTS by these names.
  Fake().AddPanel("ALPHAKB", {0, 400, 1024, 700}, {{"", 40}});
  Fake().AddPanel("DEPOSIT", {100, 0, 900, 400},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"BUTS", 2}, {"NAME", 1}, {"AMOUNT", 1}, {"DETAILS", 4}, {"ID", 1},
                   {"CUSTLAB", 1}, {"CUSTID", 1}, {"IDLAB", 1}, {"SEARCHNAME", 1}, {"SEARCHID", 1}, {"CUSTNEW", 1},
                   {"AMTSET", 5}, {"DETCLEAR", 1}, {"DATTIM", 1}, {"STATUS", 1}, {"BOOKID", 1}, {"BOOKDATE", 1},
                   {"BOOKBUT", 1}, {"BOOKSHOW", 1}});
  ScreenTouch& t = TouchApi();
  // The keyboard calls are replaced by ones that report success and do nothing. The typing comes
  // from the queue filled by Fake().Keys.
  t.KWTKBCreate = [](const char*) { return 1; };
  t.KWTKBClose = [](const char*) { return 1; };
  t.KWTKBLock = [](const char*) { return 1; };
}

// The print jobs in the site's spool folders, by path.
std::set<std::string> SpoolJobs() {
  std::set<std::string> jobs;
  std::error_code ec;
  // The error code form of the iterator is used so that a site without a SPOOL folder gives an
  // empty set instead of an exception. An error on the way ends the walk with the jobs found so
  // far.
  for (std::filesystem::recursive_directory_iterator it(brenlo::paths::Map("SPOOL"), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) jobs.insert(it->path().string());
  return jobs;
}

// The vouchers among the jobs made since `before`, in the order written: "store" for the copy marked not
// valid for payment, else "customer".
std::string VoucherJobs(const std::set<std::string>& before) {
  std::string kinds;
  // The jobs are taken in the sorted order of their paths. Each word is added with a blank in
  // front, so one customer and one store voucher give " customer store", which the caller prints
  // directly after "jobs". A job that cannot be read is passed over.
  for (const std::string& job : SpoolJobs()) {
    if (before.count(job)) continue;
    std::vector<uint8_t> bytes;
    if (!brenlo::file::ReadWholeFile(job, bytes)) continue;
    const std::string text(bytes.begin(), bytes.end());
    kinds += text.find("Not valid for payment") != std::string::npos ? " store" : " customer";
  }
  return kinds;
}

// A bar sale of `count` deposits of product `plu` entered in the deposit dialog with the values given
// (in refund mode, deposit N chosen to refund), then paid by a method or voided.
int DepSale(const std::vector<std::string>& a) {
  long long plu = 0, count = 1, amount = 0, customer = 0, book = 0, refund = 0, method = 0, paid = 0;
  std::string name;
  bool voided = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool more = i + 1 < a.size();
    const std::string next = more ? a[i + 1] : std::string();
    // --void is the one option without a value. It is dealt with before the check for a following
    // argument, so it may stand last on the line.
    if (a[i] == "--void") {
      voided = true;
      continue;
    }
    if (!more) return Usage("depsale: a value after each option");
    // The index now stands on the value, so the tests below look at a[i - 1] for the option's
    // name.
    ++i;
    bool ok = true;
    if (a[i - 1] == "--plu") ok = Number(next, plu);
    else if (a[i - 1] == "--count") ok = Number(next, count);
    else if (a[i - 1] == "--name") name = next;
    else if (a[i - 1] == "--amount") ok = Number(next, amount);
    else if (a[i - 1] == "--customer") ok = Number(next, customer);
    else if (a[i - 1] == "--book") ok = Number(next, book);
    else if (a[i - 1] == "--refund") ok = Number(next, refund);
    else if (a[i - 1] == "--pay") {
      // "--pay 2:1500" gives method 2 and 1500 pence. "--pay 2" has no colon, the whole text is
      // the method and paid stays 0.
      const size_t colon = next.find(':');
      ok = Number(next.substr(0, colon), method) && (colon == std::string::npos || Number(next.substr(colon + 1), paid));
    } else ok = false;
    if (!ok) return Usage(("depsale: " + a[i - 1] + " " + next).c_str());
  }
  // The comparison in the middle demands exactly one of --pay and --void: with neither, both sides
  // are true, and with both, both sides are false, and either way they are equal and the line is
  // refused. A name and an amount are needed for new deposits, not for a refund.
  if (plu <= 0 || (method == 0) == !voided || (refund == 0 && (name.empty() || amount <= 0)))
    return Usage("depsale --plu P --count N --name TEXT --amount PENCE [--customer C] [--book B] [--refund N] (--pay M[:PENCE] | --void)");
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::accounts::Install();
  PaymentHooksGet().liveTransaction = [] { return Live(); };
  DepositScreen();
  if (refund) {
    Fake().Touch("DEPOSIT.ID", 0);
    Fake().Keys(std::to_string(refund));
  } else {
    // With a customer number the name is not typed; the number goes to the dialog through Execute
    // further down.
    if (!customer) {
      Fake().Touch("DEPOSIT.NAME", 0);
      Fake().Keys(name);
    }
    Fake().Touch("DEPOSIT.AMOUNT", 0);
    // The pence are typed as a decimal amount: 1250 becomes "12.50" and 5 becomes "0.05". The
    // check above has made sure that the amount is above 0 here.
    Fake().Keys(Format("%lld.%02lld", amount / 100, amount % 100));
  }
  Fake().Touch("DEPOSIT.BUTS", 1);   // Next
  Fake().Touch("DEPOSIT.BUTS", 1);   // Done
  QueueAnswers();
  CProduct product;
  if (!product.Equ(static_cast<uint64_t>(plu))) return Error(kDepositErrMissing);
  deposit_def made = DepositEmpty();
  const int band = product.m_Rec.VAT;
  // Bands up to 5 are stored with their configured rate. A higher one, say 7, is stored as -1 with
  // rate 0, so ConfiguredVatRate is never asked for it.
  made.VatBand = static_cast<int16_t>(band <= 5 ? band : -1);
  made.VatRate = band <= 5 ? tranenv::ConfiguredVatRate(band) : 0.0f;
  made.Plu = static_cast<uint64_t>(plu);
  CDepositDialog dialog;
  int32_t number = 0;
  if (count < 1 || count > 50) return Error(kDepositErrInsert);
  // Execute runs the dialog on the touches queued above and leaves the first deposit in it. The
  // sale is begun after that, so a dialog that fails ends the run before a sale exists.
  if (!dialog.Execute(refund ? CDepositDialog::kForRefund : CDepositDialog::kEnter, number, static_cast<int>(customer),
                      static_cast<int>(book), made))
    return Error(CDepositControl::GetLastError());
  CTransaction t(1);
  t.SetTrnNo(0);
  t.head.SrvNo = 1;
  if (!t.Begin(1)) return Error(t.LastError);
  // The price is taken from the dialog's deposit and not from --amount, since in a refund the
  // deposit chosen decides it.
  const int32_t price = dialog.Deposit().Value;
  std::string numbers;
  for (long long sold = 0; sold < count; ++sold) {
    // The first line uses the deposit Execute left in the dialog, and each further one is created
    // from the same entry. A count of 3 therefore calls CreateFromDialog twice.
    if (sold && !dialog.CreateFromDialog()) return Error(CDepositControl::GetLastError());
    if (!t.AddProductItem(static_cast<uint64_t>(plu), 1, refund ? 1 : 0, price, 1, g_TillNo, 0, 0)) return Error(t.LastError);
    // The line just added is the last item. Each line carries its own deposit's number, which ties
    // the sale to the deposits it sells or refunds.
    t.GetItem(t.ItemCount() - 1)->DepositID = static_cast<uint32_t>(dialog.Deposit().ID);
    numbers += ' ';
    numbers += std::to_string(dialog.Deposit().ID);
  }
  t.head.CustomerID = static_cast<uint32_t>(dialog.Customer());
  if (book) t.head.BookingID = static_cast<uint32_t>(book);
  t.Save(1);
  std::printf("deposits%s\n", numbers.c_str());
  std::printf("tran %s\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
  if (voided) {
    // The deposits are cancelled while the sale still stands, because DepositsCancelTran is given
    // the sale itself; the sale is cancelled after it.
    DepositsCancelTran(t);
    t.Cancel();
    return 0;
  }
  Live() = &t;
  payment3_def pre;
  // The list of jobs is taken right before the payment, so whatever was in the spool earlier does
  // not count as a voucher of this sale.
  const std::set<std::string> before = SpoolJobs();
  const int done = doPayment0(static_cast<int>(method) - 1, static_cast<int32_t>(paid), &pre, 0, 0);
  Live() = nullptr;
  std::printf("jobs%s\n", VoucherJobs(before).c_str());
  return done && t.IsComplete() ? 0 : 1;
}

int Serve(const std::vector<std::string>& a) {
  const int seconds = a.empty() ? 0 : std::atoi(a[0].c_str());
  const std::string stop = brenlo::paths::Map("Data\\STOP.TXT");
  std::printf("serving for %d s\n", seconds);
  // The line is flushed at once because the loop may run for long; a caller reading through a pipe
  // can wait for it before it starts another till.
  std::fflush(stdout);
  // The stop file is looked for before each wait of a tenth of a second: "serve 5" makes up to 50
  // waits, and a file already there ends it at once. The loop does no serving itself; it keeps the
  // process alive while the network started in main runs.
  for (int tenths = 0; tenths < seconds * 10 && !brenlo::paths::FileExists(stop); ++tenths)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}

void Trace(bool sent, const uint8_t* bytes, int length) {
  std::printf("%s %d", sent ? "tx" : "rx", length);
  for (int i = 0; i < length; ++i) std::printf(" %02x", bytes[i]);
  std::printf("\n");
}

// The system row names the master (a driver's seed, before the settings are read).
void SeedMaster(int) { ToolSeedMaster(Options().master); }

// Another till's computer name, for its database: as the network map and the tills say.
int TillName(int till, char* buffer, int length) {
  const char* name = GetTillPCName(till);
  if (!name || !*name) return 1;
  // length counts the characters without the closing null, so the caller's buffer must have room
  // for length + 1 bytes. A longer name is cut to length characters.
  std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", name);
  return 0;
}

int Purge() {
  // PurgeTemporaryCustomers reports success as 1, the opposite of an exit status, and any other
  // value is printed as the error code.
  const int rc = PurgeTemporaryCustomers();
  if (rc == 1) {
    std::printf("ok\n");
    return 0;
  }
  std::printf("error %d\n", rc);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  // --trace is taken out here, since it has no value and OwnOption is given a name together with a
  // value. It may so stand anywhere on the line.
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--trace") Options().trace = true;
    else args.push_back(argv[i]);
  }
  ToolCommandLine cmd;
  // A result of 0 or more is the exit status of a run that ends here; a negative one means carry
  // on.
  if (const int rc = ToolParseCommandLine("custdrive", kHelp, static_cast<int>(args.size()), args.data(), cmd, &OwnOption); rc >= 0)
    return rc;
  if (cmd.op == "name") return Name(cmd.rest);
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("custdrive", till, &SeedMaster)) return 1;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  if (!Screen()) return 1;
  if (Options().now) {
    DepositClockSet([] { return static_cast<std::time_t>(Options().now); });
    brenlo::opdb::DB1ClockSet([] { return static_cast<int64_t>(Options().now); });
  }
  if (Options().trace) DepositTraceSet(&Trace);
  brenlo::network::Install();
  tilldb::SetTillNameSource(&TillName);
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  // A site without a usable network map, or without this till in it, runs the operation without
  // the network, and Stop is then skipped at the end too.
  const bool networked = IPLoad() == 0 && NetMapEntry(till);
  if (networked) {
    LoadNetSettings();
    // A failed start is reported on stderr and does not end the run, so operations that work on
    // this till's own data can still go on.
    if (!net.Start()) std::fprintf(stderr, "custdrive: cannot bind till %d's address (error %d)\n", till, net.GetThreadError());
  }
  DepositsInit();
  // Sales opened here (and, on the master, the other tills' sales) go through the registry.
  if (cmd.op == "serve" || cmd.op == "deppay" || cmd.op == "depsale" || cmd.op == "prepay" || cmd.op == "booking" ||
      (cmd.op == "deposit" && !cmd.rest.empty() && cmd.rest[0] == "finish"))
    brenlo::registry::Registry().Init();
  // The data master's incoming scripts, as its data monitor keeps them.
  const int dataMaster = GetDataMasterTill();
  if (dataMaster == till) brenlo::paths::MakeDirs(brenlo::paths::Map("UPDSQL\\NOW"));
  // The writes made while the site was being set up are thrown away, so that PrintBoxes shows the
  // operation's boxes alone.
  Fake().TakeWrites();
  int rc = 2;
  // These operations queue touches for lists and dialogs first and call QueueAnswers themselves.
  // Answers queued here would come before those touches. A new operation that queues its own
  // touches has to be added to this test.
  const bool ownAnswers = cmd.op == "search" || cmd.op == "depsale" || cmd.op == "prepay" ||
                          (cmd.op == "booking" && !cmd.rest.empty() && (cmd.rest[0] == "use" || cmd.rest[0] == "release"));
  if (!ownAnswers) QueueAnswers();
  if (cmd.op == "search")
    rc = Search(cmd.rest);
  else if (cmd.op == "purge")
    rc = Purge();
  else if (cmd.op == "customer")
    rc = Customer(cmd.rest);
  else if (cmd.op == "deposit")
    rc = Deposit(cmd.rest);
  else if (cmd.op == "deppay")
    rc = DepPay(cmd.rest);
  else if (cmd.op == "depsale")
    rc = DepSale(cmd.rest);
  else if (cmd.op == "prepay")
    rc = Prepay(cmd.rest);
  else if (cmd.op == "list")
    rc = List(cmd.rest);
  else if (cmd.op == "booking")
    rc = Booking(cmd.rest);
  else if (cmd.op == "serve")
    rc = Serve(cmd.rest);
  else
    rc = Usage(("unknown operation " + cmd.op).c_str());
  // The boxes are printed after the operation has returned, so their lines follow its own output
  // even when they were shown before it.
  PrintBoxes();
  std::fflush(stdout);
  // The network is stopped before the site is closed, so that it is not left running over a closed
  // site.
  if (networked) net.Stop();
  ToolCloseSite();
  return rc;
}
