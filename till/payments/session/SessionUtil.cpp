/*
 * Formats the session clock, asks amounts on the numeric pad, runs the day's batch files and looks
 * up server names and settings. The functions stand alone and keep no state here, but the pad and
 * its prompt are shared, so AskAmount clears the pad before it runs. Failure comes back as a
 * value: false, a batch result of 0 or less, the server's number, or the caller's fallback.
 */
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "db/records/SiteRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/payments/BatchFile.h"
#include "till/opdb/SessionEvents.h"
#include "till/payments/session/Session.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"

namespace brenlo::payments {

std::string SessionTime(const char* format) {
  const std::time_t now = static_cast<std::time_t>(brenlo::opdb::SessionEventNow());
  std::tm t{};
  localtime_r(&now, &t);
  // The formatted text and its terminator must fit in these 64 bytes.
  char text[64];
  std::strftime(text, sizeof text, format, &t);
  return text;
}

bool AskAmount(const std::string& prompt, int32_t& cents) {
  PromptText(prompt.c_str());
  CNumPad& pad = NumPad();
  pad.Clear();
  pad.Run(9, 2);
  PromptText("");
  double amount = 0;
  if (pad.cancelled || KWTouch().closing || !brenlo::text::ParseDouble(pad.text, amount)) return false;
  // Rounded, not cut: 1.15 * 100 is 114.99999999999999 as a double and would become 114 cents. On
  // the false return above, cents keeps its value.
  cents = static_cast<int32_t>(std::llround(amount * 100));
  pad.Clear();
  return true;
}

int RunDayBatch(const char* name, bool eodLog) {
  // A batch file that is not there is told apart from one that failed; the run is the till's one way
  // of running batch files.
  const int result = ExecBatchOutcome(name);
  const std::string line = result > 0   ? brenlo::text::Format("%s processed successfully", name)
                           : result == 0 ? brenlo::text::Format("Failed to process %s", name)
                                         : brenlo::text::Format("%s not found", name);
  LogPrintf("%s", line.c_str());
  if (eodLog) {
    brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\LOG"));
    brenlo::text::TextFileWriter log;
    if (log.Open(brenlo::paths::Map("DATA\\LOG\\EOD.LOG"), true)) log.WriteLine(line);
    log.Close();
  }
  return result;
}

std::string ServerName(int server) {
  CServer srv;
  // The length is bounded by the field, since a name may fill it without a terminator.
  if (srv.Equ(server)) return std::string(srv.m_Rec.Name, strnlen(srv.m_Rec.Name, sizeof srv.m_Rec.Name));
  return std::to_string(server);
}

int IniValue(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

}  // namespace brenlo::payments
