// custdrive: the till's customers and customer deposits from the command line, on a site's root as till N
// does them: display names, the search list on an in-memory screen, the purge of one-off customers,
// customer changes delivered to the data master, and the deposits on the data master (served to other
// tills over the inter-till network).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"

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
    "Message boxes print \"box: TEXT\" and are answered by the buttons (0, 1, 2) listed in the answers file, then OK.\n";

struct DriveOptions {
  std::string answers;
  long long now = 0;
};
DriveOptions& Options() {
  static DriveOptions options;
  return options;
}

bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--answers") {
    Options().answers = value;
  } else if (name == "--now") {
    if (!ToolParseNow(value, Options().now)) why = "--now YYYY-MM-DDTHH:MM:SS";
  } else {
    return false;
  }
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr, "custdrive: %s\n%s", why, kHelp);
  return 2;
}

int64_t& FakeMs() {
  static int64_t ms = 0;
  return ms;
}

constexpr int kListRows = 10;

std::vector<int>& Answers() {
  static std::vector<int> answers;
  return answers;
}

// Queues the answers of the boxes to come (the rest OK) behind the touches queued so far.
void QueueAnswers() {
  for (int b : Answers()) Fake().Touch("MSGBOX.BUTS", b);
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);
}

// An in-memory screen with the customer list; boxes answered from the answers file, then OK.
bool Screen() {
  Fake().Install();
  Fake().AddTradingScreen();
  Fake().AddPanel("CUSTOMERLIST", KWTRect{0, 0, 800, 600},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"COL1", kListRows + 1}, {"COL2", kListRows + 1}, {"COL3", kListRows + 1},
                   {"COL4", kListRows + 1}, {"RCOL", 4}, {"BUTS", 1}});
  const char* tags[] = {"TOP", "PGUP", "PGDN", "BOT"};
  for (int i = 0; i < 4; ++i) Fake().Cell("CUSTOMERLIST.RCOL", i)->tag = tags[i];
  KWTouch().Reset();
  InputClockSet([] { return FakeMs(); }, [](int ms) {
    FakeMs() += ms;
    if (FakeMs() > 600000) KWTouch().closing = true;
  });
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
  for (const std::string& w : Fake().TakeWrites()) {
    const std::string prefix = "MSGBOX.MSG[0] ";
    if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) std::printf("box: %s\n", w.substr(prefix.size()).c_str());
  }
}

int Name(const std::vector<std::string>& a) {
  if (a.size() != 5) return Usage("name STYLE MAX TITLE FIRST LAST");
  customer_def r;
  r.Title = a[2];
  r.FirstName = a[3];
  r.LastName = a[4];
  std::printf("[%s]\n", CustomerDisplayName(r, std::atoi(a[1].c_str()), std::atoi(a[0].c_str())).c_str());
  return 0;
}

int Search(const std::vector<std::string>& a) {
  if (a.size() < 2) return Usage("search name|tel|id KEY ...");
  customer_def key;
  int kind = CCustomerSearchList::kByName;
  if (a[0] == "name") {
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
  QueueAnswers();
  const int chosen = CustomerSearch(key, kind);
  for (int r = 1; r <= kListRows; ++r) {
    const std::string id = Fake().Text("CUSTOMERLIST.COL1", r);
    if (id.empty()) continue;
    std::printf("row %d: %s|%s|%s|%s\n", r, id.c_str(), Fake().Text("CUSTOMERLIST.COL2", r).c_str(),
                Fake().Text("CUSTOMERLIST.COL3", r).c_str(), Fake().Text("CUSTOMERLIST.COL4", r).c_str());
  }
  std::printf("chosen %d\n", chosen);
  return 0;
}

int Purge() {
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
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("custdrive", kHelp, static_cast<int>(args.size()), args.data(), cmd, &OwnOption); rc >= 0)
    return rc;
  if (cmd.op == "name") return Name(cmd.rest);
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("custdrive", till)) return 1;
  if (!Screen()) return 1;
  Fake().TakeWrites();
  int rc = 2;
  if (cmd.op != "search") QueueAnswers();
  if (cmd.op == "search")
    rc = Search(cmd.rest);
  else if (cmd.op == "purge")
    rc = Purge();
  else
    rc = Usage(("unknown operation " + cmd.op).c_str());
  PrintBoxes();
  ToolCloseSite();
  return rc;
}
