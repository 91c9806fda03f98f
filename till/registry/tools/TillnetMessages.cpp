// tillnet's words of the user messages and the customer names: a message written into the master's
// inbox, the oldest one of a target read and confirmed (commands 43 and 44 on a till that is not the
// master), the count the status exchange reports for this till; a table split's name stored and the
// list of open tables with their names (command 87).
#include "till/registry/tools/TillnetMessages.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/StatusExchange.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/MessageControl.h"

namespace {

// The target lines as one argument, "\n" (two characters) between them.
std::string TargetLines(const std::string& arg) {
  // A backslash followed by n becomes a line break and both characters are used up; any other
  // backslash is copied as it stands. "$TARGET 2\n$TARGETS 7" gives two lines.
  std::string out;
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '\\' && i + 1 < arg.size() && arg[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += arg[i];
    }
  }
  // The last line gets its line break too, unless it has one; an empty argument stays empty.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// Only the first letter counts, in either case, so "server" gives S; an empty argument means a
// till. The cast to unsigned char is needed because toupper is undefined for negative values.
char KindOf(const std::string& arg) { return arg.empty() ? 'T' : static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0]))); }

int NamesCall(const std::vector<std::string>& a) {
  using namespace brenlo::registry;
  // A missing argument reads as an empty string, which atoi turns into 0, so the calls below need
  // no check of the argument count.
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  // Checked before the sub-operation, so with the list switched off even an unknown word ends here
  // with status 1.
  if (!CNInUse()) {
    std::printf("error 1\n");
    std::fprintf(stderr, "tillnet: the customer-name list is off (CUSTNAMES 1 in the settings file)\n");
    return 1;
  }
  if (arg(1) == "store") {
    const int error = CNSave(std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()), arg(4).c_str());
    if (error) std::printf("error %d\n", error);
    else std::printf("0\n");
    return error ? 1 : 0;
  }
  if (arg(1) == "list") {
    std::string path;
    const int error = CNGetList(path);
    if (error) {
      std::printf("error %d\n", error);
      return 1;
    }
    std::printf("0\n");
    // CNGetList only hands back a path; the records are read from it here. An empty name prints as
    // "-" so that the columns of the line stay in place.
    for (const CNRecord& r : CNGetSorted(path))
      std::printf("%s %d.%d server %u state %u till %u trn %08x\n", r.name.empty() ? "-" : r.name.c_str(), r.table,
                  r.split, r.server, r.state, r.till, r.trnNo);
    return 0;
  }
  std::fprintf(stderr, "tillnet: names store|list\n");
  return 2;
}

}  // namespace

const char kTillnetMessageHelp[] =
    "  msg write <target lines> <text>   a message into the master's inbox (lines as one argument, \\n\n"
    "                                between them, e.g. \"$TARGET 2\\n$TARGETS 7\")\n"
    "  msg read <kind> <number>      the oldest message waiting for a target (T till, X device, S server,\n"
    "                                N notice board): name, source, start and text, or none\n"
    "  msg confirm <kind> <number> <name>   the target has read it: 1 confirmed, 0 not\n"
    "  msg count                     one status exchange: the messages the master has for this till\n"
    "  names store <table> <split> <name>   a table split's customer name (command 87 sub-operation 1)\n"
    "  names list                    the open table splits with their names, sorted by name (87 sub-operation 2)\n";

int TillnetMessageCall(const std::vector<std::string>& a) {
  using brenlo::registry::CYQMessageControl;
  if (!a.empty() && a[0] == "names") return NamesCall(a);
  // The -1 leaves the words to the caller, which can try them elsewhere; nothing has been printed
  // by then.
  if (a.empty() || a[0] != "msg") return -1;
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  CYQMessageControl& c = brenlo::registry::MessageControl();
  const std::string op = arg(1);
  if (op == "write") {
    // The source text names this tool and the till, so a reader of the message can tell where it
    // came from.
    const bool ok = c.WriteMessage(arg(3), brenlo::text::Format("tillnet (till %d)", static_cast<int>(g_TillNo)),
                                   TargetLines(arg(2)), "");
    std::printf("%s\n", ok ? "0" : "error 1");
    return ok ? 0 : 1;
  }
  if (op == "read") {
    CYQMessageControl::CmsgCommon header;
    std::string text;
    // No message waiting is a normal answer and not an error: the status stays 0.
    if (!c.ReadMessage(KindOf(arg(2)), std::atoi(arg(3).c_str()), header, text)) {
      std::printf("0\nnone\n");
      return 0;
    }
    char when[32] = "";
    // The start is shown in this machine's local time. The text has 19 characters for a four-digit
    // year, so it fits the buffer.
    const std::time_t start = static_cast<std::time_t>(header.start);
    struct tm parts {};
    localtime_r(&start, &parts);
    std::strftime(when, sizeof when, "%H:%M:%S %d.%m.%Y", &parts);
    std::printf("0\nname %s\nsource %s\nstart %s\ntext %s\n", header.name.c_str(), header.source.c_str(), when,
                text.c_str());
    return 0;
  }
  if (op == "confirm") {
    // Whether the message was confirmed shows only in the printed 1 or 0; the exit status is 0
    // both ways.
    const bool done = c.Confirm(KindOf(arg(2)), std::atoi(arg(3).c_str()), arg(4));
    std::printf("0\n%d\n", done ? 1 : 0);
    return 0;
  }
  if (op == "count") {
    // The master counts in its own message store. Another till has to run the status exchange
    // first, since that brings the number read from g_MessagesWaiting below; after a failed
    // exchange the old number is not printed.
    if (brenlo::network::IsMasterTill()) {
      std::printf("0\n%d\n", c.WaitingForTill(g_TillNo));
      return 0;
    }
    const int error = brenlo::network::YQNetStatusExchange();
    if (error) {
      std::printf("error %d\n", error);
      return 1;
    }
    std::printf("0\n%d\n", brenlo::network::g_MessagesWaiting.load());
    return 0;
  }
  std::fprintf(stderr, "tillnet: msg write|read|confirm|count\n");
  return 2;
}
