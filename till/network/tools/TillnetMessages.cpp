// tillnet's words of the user messages: a message written into the master's inbox, the oldest one of a
// target read and confirmed (commands 43 and 44 on a till that is not the master), and the count the
// status exchange reports for this till.
#include "till/network/tools/TillnetMessages.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/StatusExchange.h"
#include "till/registry/MessageControl.h"

namespace {

// The target lines as one argument, "\n" (two characters) between them.
std::string TargetLines(const std::string& arg) {
  // A backslash followed by n becomes one newline and both characters are consumed; a backslash
  // before anything else, or at the very end, is copied as it stands.
  std::string out;
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '\\' && i + 1 < arg.size() && arg[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += arg[i];
    }
  }
  // The last line gets its newline too, so "$TARGET 2" becomes "$TARGET 2" plus newline; an empty
  // argument stays empty.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// The first letter decides, so "server" and "s" both give S, and no argument means a till. The
// unsigned char cast keeps toupper defined for bytes above 127.
char KindOf(const std::string& arg) { return arg.empty() ? 'T' : static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0]))); }

}  // namespace

const char kTillnetMessageHelp[] =
    "  msg write <target lines> <text>   a message into the master's inbox (lines as one argument, \\n\n"
    "                                between them, e.g. \"$TARGET 2\\n$TARGETS 7\")\n"
    "  msg read <kind> <number>      the oldest message waiting for a target (T till, X device, S server,\n"
    "                                N notice board): name, source, start and text, or none\n"
    "  msg confirm <kind> <number> <name>   the target has read it: 1 confirmed, 0 not\n"
    "  msg count                     one status exchange: the messages the master has for this till\n";

// Returns -1 when the call is not a msg call, which tells Call to try its own commands; 0, 1 and 2
// are exit codes and end the search.
int TillnetMessageCall(const std::vector<std::string>& a) {
  using brenlo::registry::CYQMessageControl;
  if (a.empty() || a[0] != "msg") return -1;
  // A missing argument reads as an empty string, so a missing number becomes 0 through atoi.
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  CYQMessageControl& c = brenlo::registry::MessageControl();
  const std::string op = arg(1);
  if (op == "write") {
    const bool ok = c.WriteMessage(arg(3), brenlo::text::Format("tillnet (till %d)", static_cast<int>(g_TillNo)),
                                   TargetLines(arg(2)), "");
    std::printf(ok ? "0\n" : "error 1\n");
    return ok ? 0 : 1;
  }
  if (op == "read") {
    CYQMessageControl::CmsgCommon header;
    std::string text;
    // Nothing waiting is an ordinary answer, not an error: it prints none and exits with 0.
    if (!c.ReadMessage(KindOf(arg(2)), std::atoi(arg(3).c_str()), header, text)) {
      std::printf("0\nnone\n");
      return 0;
    }
    char when[32] = "";
    const std::time_t start = static_cast<std::time_t>(header.start);
    struct tm parts {};
    localtime_r(&start, &parts);
    std::strftime(when, sizeof when, "%H:%M:%S %d.%m.%Y", &parts);
    std::printf("0\nname %s\nsource %s\nstart %s\ntext %s\n", header.name.c_str(), header.source.c_str(), when,
                text.c_str());
    return 0;
  }
  if (op == "confirm") {
    const bool done = c.Confirm(KindOf(arg(2)), std::atoi(arg(3).c_str()), arg(4));
    // A refused confirmation still exits with 0; a script has to read the second line to tell 1
    // from 0.
    std::printf("0\n%d\n", done ? 1 : 0);
    return 0;
  }
  if (op == "count") {
    // The master counts in its own message control. Any other till must make the exchange first,
    // because it prints the count from g_MessagesWaiting.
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
