// Carries out one remote command line and reports its result in the till status table.
#include <atomic>
#include <ctime>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellState.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TranHistory.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/payments/session/DayServices.h"
#include "till/transaction/GlobalStatus.h"

namespace {

std::atomic<bool> g_RemoteStop{false};

bool StartsWithNoCase(const std::string& line, const char* word) {
  const std::string w(word);
  return line.size() >= w.size() && brenlo::text::EqualNoCase(std::string_view(line).substr(0, w.size()), w);
}

// The result and the status text; an empty text reports the command line itself.
struct Outcome {
  int result;
  std::string text;
};

Outcome NotAllowed(const std::string& line) {
  LogPrintf("Remote command <%s>: Command not allowed at this time", line.c_str());
  return {kRemCmdNotAllowed, "Command not allowed at this time"};
}

// "HISTORY [yyyymmdd]": the transactions of a trading date (the current one when none is given)
// exported for the back office as a history file.
Outcome History(const std::string& text) {
  std::string date(brenlo::text::TrimBlanks(std::string_view(text).substr(7)));
  if (date.empty()) {
    const std::time_t day = static_cast<std::time_t>(TradingDateGet());
    std::tm parts{};
    localtime_r(&day, &parts);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d", &parts);
    date = stamp;
  }
  long long number = 0;
  if (date.size() != 8 || !brenlo::text::ParseInt(date, number)) return {-1, "Invalid trading date"};
  if (!brenlo::payments::DayAsk("HistoryExport", brenlo::payments::Day().historyExport, date.c_str()))
    return {-1, "History export not available"};
  return {0, ""};
}

void Stop(const char* why) {
  LogPrintf("Remote command %s: the till stops", why);
  g_RemoteStop = true;
  g_TillCloseRequested = 1;
}

Outcome Carry(const std::string& line) {
  const std::string text(brenlo::text::TrimBlanks(line));
  if (text.empty()) return {0, "Empty command file"};
  if (StartsWithNoCase(text, "OPEN")) {
    const int done = CVirtualTill(g_TillNo).OpenSession(1);   // nobody types the floats: left pending
    return {done ? 0 : -1, ""};
  }
  if (StartsWithNoCase(text, "CLOSE")) {
    const int done = CVirtualTill(g_TillNo).CloseSession();
    return {done ? 0 : -1, ""};
  }
  if (StartsWithNoCase(text, "SOD")) {
    CGlobalStatus::SetCommandStatus(g_TillNo, 15, 0, "SOD..");
    const int rc = StartOfDay();
    return {rc == 0 ? 0 : -1, ""};
  }
  if (StartsWithNoCase(text, "EOD")) {
    CGlobalStatus::SetCommandStatus(g_TillNo, 14, 0, "EOD..");
    const int rc = EndOfDay();
    return {rc == 0 ? 0 : -1, ""};
  }
  if (StartsWithNoCase(text, "STOP")) {
    Stop("STOP");
    return {0, ""};
  }
  if (StartsWithNoCase(text, "REBOOT")) {
    // The computer is restarted only through the shell's exit, which asks the platform: a site that
    // has not enabled it gets a log line and the till simply ends.
    PaymentHooks& h = PaymentHooksGet();
    if (h.windowsExitModeSet) h.windowsExitModeSet(2);
    else LogPrintf("Remote command REBOOT: restarting the computer is not available");
    Stop("REBOOT");
    return {0, ""};
  }
  if (StartsWithNoCase(text, "SHIFT")) {
    long long shift = 0;
    if (!brenlo::text::ParseInt(brenlo::text::TrimBlanks(std::string_view(text).substr(5)), shift) || shift < 1 ||
        shift > 9)
      return {-1, ""};
    CurrentShiftSet(static_cast<int>(shift));
    return {0, ""};
  }
  if (StartsWithNoCase(text, "LOGOFF")) return {0, "No server logged on"};
  if (StartsWithNoCase(text, "HISTORY")) return History(text);
  if (StartsWithNoCase(text, "Clear.Transaction.History")) return {CTranHistory().ClearAll() ? 0 : -1, ""};
  if (StartsWithNoCase(text, "DeleteAllBookings")) {
    LogPrintf("Remote command: all bookings deleted");
    return {TillDBExec("DELETE FROM Bookings") == 0 ? 0 : -1, ""};
  }
  // The other words ("FLOAT=", "FORCE", "BOSPOST", "TRNNOSET" ...) have no meaning on this till.
  return NotAllowed(text);
}

}  // namespace

int DoRemCmd(const std::string& line) {
  LogPrintf("DoRemCmd <%s>", line.c_str());
  const Outcome outcome = Carry(line);
  CGlobalStatus::SetCommandStatus(g_TillNo, outcome.result, 0, outcome.text.empty() ? line : outcome.text);
  return outcome.result;
}

bool RemoteStopRequested() { return g_RemoteStop.load(); }
void RemoteStopReset() { g_RemoteStop = false; }

