// paydrive's remote-command operations.
#include "till/payments/tools/PaydriveRemote.h"

#include <algorithm>
#include <cstdio>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/screen/InputEvent.h"
#include "till/screen/RemoteCommandTexts.h"
#include "till/transaction/GlobalStatus.h"

const char kRemoteCommandHelp[] =
    "  remcmd-poll [--tills N] [--polls K]\n"
    "                                  scans DATA/REMIN K times (default 1) as tills 1 to N (default 3)\n"
    "                                  would, then carries out the queued lines; prints each line's\n"
    "                                  result, the counter, the tills' command states and the files left\n"
    "  remcmd LINE                     carries out one command line\n"
    "  remcmd-status TILL STATUS       sets a till's command status (1: a command is outstanding)\n";

namespace {

int RemoteUsage(const char* why) { return ToolUsage("paydrive", why); }

bool Number(const std::string& text, int low, int high, int& out) {
  long long n = 0;
  if (!brenlo::text::ParseInt(text, n) || n < low || n > high) return false;
  out = static_cast<int>(n);
  return true;
}

// The range of tills of the site; the status table follows it.
void SetTills(int tills) {
  DBExec(brenlo::text::Format("UPDATE CfgSys SET TillLow=1, Tills=%d WHERE Numb=1", tills).c_str());
  CfgSysCacheLoad();
  CGlobalStatus::Reset();
  CGlobalStatus::Init();
}

int CarryOut(const std::string& line) {
  const int result = DoRemCmd(line);
  std::printf("remcmd \"%s\" %d\n", line.c_str(), result);
  return result;
}

int Poll(const std::vector<std::string>& args) {
  int tills = 3, polls = 1;
  for (size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return RemoteUsage("a value was expected");
    if (args[i] == "--tills" && Number(args[i + 1], 1, 255, tills)) continue;
    if (args[i] == "--polls" && Number(args[i + 1], 1, 100, polls)) continue;
    return RemoteUsage("remcmd-poll [--tills N] [--polls K]");
  }
  SetTills(tills);
  const uint16_t before = RemoteCommandCounter();
  for (int p = 0; p < polls; ++p) RemCmdPoll();
  InputEvent e;
  std::string line;
  while (YQRemCmdGet(e))   // as the trading loop takes them: the event's text, then the command
    if (RemoteCommandTextTake(e.value, line)) CarryOut(line);
  std::printf("counter %u\n", static_cast<unsigned>(static_cast<uint16_t>(RemoteCommandCounter() - before)));
  for (int till = 1; till <= tills; ++till)
    std::printf("till %d command status %d\n", till, CGlobalStatus::GetCommandStatus(till));
  std::vector<std::string> names;
  brenlo::file::FileList(brenlo::paths::Map("DATA\\REMIN"), "*", [&](const std::string& n, uint32_t) { names.push_back(n); });
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) std::printf("file %s\n", n.c_str());
  CGlobalStatus::Save(1);
  return 0;
}

}  // namespace

bool RemoteCommandOperation(const std::string& op, const std::vector<std::string>& args, int& rc) {
  if (op == "remcmd-poll") {
    rc = Poll(args);
  } else if (op == "remcmd") {
    if (args.size() != 1) {
      rc = RemoteUsage("remcmd LINE");
      return true;
    }
    CGlobalStatus::Init();
    rc = CarryOut(args[0]) == 0 ? 0 : 1;
    CGlobalStatus::Save(1);
  } else if (op == "remcmd-status") {
    int till = 0, status = 0;
    if (args.size() != 2 || !Number(args[0], 1, 255, till) || !Number(args[1], -99, 99, status)) {
      rc = RemoteUsage("remcmd-status TILL STATUS");
      return true;
    }
    CGlobalStatus::Init();
    rc = CGlobalStatus::SetCommandStatus(till, status, 0, "paydrive") ? 0 : 1;
    CGlobalStatus::Save(1);
  } else {
    return false;
  }
  return true;
}
