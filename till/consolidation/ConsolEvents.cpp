// Applying a session event file: each line's keyword adds to the till and server totals or changes the
// till's state row; on the master the all-tills totals too. Malformed lines are skipped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/ConsolAppend.h"
#include "till/transaction/GlobalStatus.h"
#include "till/opdb/DayTotals.h"

namespace brenlo::consolidation {
namespace {

// Reads one event file line by line and turns each keyword into additions to totals, changes to
// one till state row or queued status updates. TillDo takes the till from the file name, loads its
// state row once, lets TillDoLine work on it and saves it once at the end if a line changed it.
// Status updates only collect in statusUpdates_; they take effect when ApplyStatusUpdates is
// called, which has to happen before the next TillDo, because that starts by emptying the list.
constexpr const char* kSeparators = " \t\r\n";

// The numbers following the keyword, as many as there are (at most max).
int Numbers(char* rest, long* out, int max) {
  // Reading stops at the first token that is not wholly a decimal number, so "12 x 5" gives 1.
  // Entries past the count keep what the caller put there, and the text is cut up in place, so it
  // can be read only once.
  int n = 0;
  for (char* tok = std::strtok(rest, kSeparators); tok && n < max; tok = std::strtok(nullptr, kSeparators)) {
    char* end = nullptr;
    const long v = std::strtol(tok, &end, 10);
    if (end == tok || *end != '\0') break;
    out[n++] = v;
  }
  return n;
}

// "dd/mm/yy HH:MM:SS" from the next two tokens, each followed by a blank, at most 19 characters.
void TakeTime(char* rest, char* out, size_t size) {
  std::string text;
  char* save = nullptr;
  for (int i = 0; i < 2; ++i) {
    char* tok = strtok_r(i == 0 ? rest : nullptr, kSeparators, &save);
    if (!tok) break;
    text += tok;
    text += ' ';
  }
  // A full date and time with their two blanks make 18 characters; only longer tokens are cut
  // here, and snprintf cuts again to the size of the field.
  if (text.size() > 19) text.resize(19);
  std::snprintf(out, size, "%s", text.c_str());
}

// The till of an event file's name ("T%3d" after the last separator); 0 when there is none.
int EventTill(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  int till = 0;
  // The width 3 keeps digits that follow the till number out of it: "T0071234" gives till 7.
  if (std::sscanf(name.c_str(), "T%3d", &till) != 1) return 0;
  return till;
}

bool InNetworkRange(int till) {
  if (till < 1 || till > 255) return false;
  // A high limit below the low one means no limits are set, and then 1 to 255 all pass.
  return TillHigh < TillLow || (till >= TillLow && till <= TillHigh);
}

}  // namespace

bool AppendLine(const std::string& systemPath, const std::string& text) {
  const std::string path = brenlo::paths::Map(systemPath);
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
  if (!f) return false;
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  line += "\r\n";
  const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // The file is closed even after a short write, and a failing close counts as a failure too,
  // since buffered text may reach the disk only then.
  return std::fclose(f) == 0 && written;
}


// Returns 1 for a line that was applied, 0 for a blank one, an unknown keyword or one with too few
// or too many numbers. The line is cut up while it is read, so its text is not usable afterwards.
int CConsol::TillDoLine(int T, char* line, tillstate_def& state, bool& stateChanged) {
  char* save = nullptr;
  char* keyword = strtok_r(line, kSeparators, &save);
  if (!keyword) return 0;
  char* rest = save ? save : line + std::strlen(line);
  const std::string key = keyword;
  // T is the till the events belong to, which on the master is often another one than the till
  // running this code; the two flags are therefore tested separately.
  const bool thisTill = T == g_TillNo;
  const bool master = g_IsMaster != 0;
  long v[3] = {};
  auto add = [&](int type, int till, int drawer, const char* field, int index, int32_t value, double q) {
    data_.TillTotAdd(type, till, drawer, field, index, value, q);
  };
  auto serverAdd = [&](int type, int server, const char* field, int index, int32_t value, double q) {
    srv_.TotAdd(T, type, server, field, index, value, q);
  };
  if (key == "FLOATCLR") {
    data_.TotSet(0, T, 1, "flot", 0, 0, 0.0);
    data_.TotSet(0, T, 2, "flot", 0, 0, 0.0);
  } else if (key == "FLOAT1" || key == "FLOAT2") {
    // The sixth character of the keyword is the drawer: "FLOAT2" gives 2. A value that does not
    // start with a digit counts as 0.
    const int d = key[5] - '0';
    char* tok = strtok_r(nullptr, kSeparators, &save);
    const int32_t value = tok && tok[0] >= '0' && tok[0] <= '9' ? std::atoi(tok) : 0;
    add(0, T, d, "flot", 0, value, 0);
    add(1, T, d, "flot", 0, value, 0);
    if (master) {
      // Till 0, drawer 0 holds the all-tills totals, kept under types 1 and 2, while a till's own
      // rows use types 0 and 1.
      add(1, 0, 0, "flot", 0, value, 0);
      add(2, 0, 0, "flot", 0, value, 0);
      statusUpdates_.push_back({StatusUpdate::Float, T, d, value});
    }
    if (thisTill) CashLimitAdd(value, d);
  } else if (key == "OPEN") {
    state.State = 1;
    TakeTime(rest, state.DTOpen, sizeof state.DTOpen);
    stateChanged = true;
    SessionTotalsZero(T);
    CashLimitMarkStale();
    if (master) statusUpdates_.push_back({StatusUpdate::Opened, T, 0, 0});
  } else if (key == "NEWDAY") {
    if (master) DayTotalsNewDay();
  } else if (key == "SESSIONID") {
    if (master) {
      char* tok = strtok_r(nullptr, kSeparators, &save);
      if (tok && tok[0] >= '0' && tok[0] <= '9') {
        // For the master's own till the row keeps the SessionID it was loaded with; the status
        // update is queued in both cases.
        if (!thisTill) state.SessionID = std::atoi(tok);
        statusUpdates_.push_back({StatusUpdate::SessionId, T, 0, std::atoi(tok)});
      }
      stateChanged = true;
    }
  } else if (key == "CLOSE") {
    state.State = 0;
    TakeTime(rest, state.DTClose, sizeof state.DTClose);
    stateChanged = true;
    if (master) statusUpdates_.push_back({StatusUpdate::Closed, T, 0, 0});
  } else if (key == "DECL" || key == "VARIANCE") {
    const int n = Numbers(rest, v, 3);
    if (n < 2) return 0;
    const int d = n >= 3 ? static_cast<int>(v[2]) : 0;
    const int j = static_cast<int>(v[0]);
    const int32_t value = static_cast<int32_t>(v[1]);
    const bool decl = key == "DECL";
    const char* field = decl ? "CashDeclaration" : "VarianceTot";
    // VARIANCE counts from 1 and is stored from 0, DECL is stored under its number: "VARIANCE 3
    // -250 1" adds -250 at index 2 of drawer 1. Outside type 0, declarations are summed into index
    // 0.
    const int index = decl ? j : j - 1;
    if (!thisTill && (decl || (j >= 1 && j <= 50))) add(0, T, d, field, index, value, 0);
    add(1, T, d, field, decl ? 0 : index, value, 0);
    if (master) {
      add(1, 0, 0, field, decl ? 0 : index, value, 0);
      add(2, 0, 0, field, decl ? 0 : index, value, 0);
    }
  } else if (key == "NOSALE") {
    // Room for three numbers is given though two are wanted, so that a line with one too many is
    // noticed and refused. AGEVERIFY does the same with four for three.
    if (Numbers(rest, v, 3) != 2) return 0;
    const int s = static_cast<int>(v[0]), d = static_cast<int>(v[1]);
    add(0, T, d, "nosls", 0, 0, 1);
    add(1, T, d, "nosls", 0, 0, 1);
    serverAdd(0, s, "nosls", 0, 0, 1);
    if (master) {
      add(1, 0, 0, "nosls", 0, 0, 1);
      add(2, 0, 0, "nosls", 0, 0, 1);
      serverAdd(1, s, "nosls", 0, 0, 1);
      serverAdd(2, s, "nosls", 0, 0, 1);
      statusUpdates_.push_back({StatusUpdate::NoSale, T, 0, 0});
    }
  } else if (key == "AGEVERIFY") {
    long a[4] = {};
    if (Numbers(rest, a, 4) != 3) return 0;
    const int s = static_cast<int>(a[0]), r = static_cast<int>(a[1]);
    serverAdd(0, s, "AgeVerify", r, 0, 1);
    if (master) {
      serverAdd(1, s, "AgeVerify", r, 0, 1);
      serverAdd(2, s, "AgeVerify", r, 0, 1);
    }
  } else if (key == "BANK") {
    const int n = Numbers(rest, v, 3);
    if (n < 2) return 0;
    const int s = static_cast<int>(v[0]), d = n >= 3 ? static_cast<int>(v[2]) : 0;
    const int32_t value = static_cast<int32_t>(v[1]);
    // Banked money leaves the drawer: "BANK 4 10000 1" adds 10000 and a count of 1 to banked and
    // takes 10000 off cash. The server gets the count only.
    for (int type : {0, 1}) {
      add(type, T, d, "banked", 0, value, 1);
      add(type, T, d, "cash", 0, -value, 0);
    }
    serverAdd(0, s, "banked", 0, 0, 1);
    if (master) {
      for (int type : {1, 2}) {
        add(type, 0, 0, "banked", 0, value, 1);
        add(type, 0, 0, "cash", 0, -value, 0);
        serverAdd(type, s, "banked", 0, 0, 1);
      }
    }
    if (thisTill) CashLimitAdd(-value, d);
  } else if (key == "REASON" || key == "REASON2") {
    // The first value, then the text to the end of the line.
    while (*rest == ' ' || *rest == '\t') ++rest;
    const int flag = std::atoi(rest);
    while (*rest && *rest != ' ' && *rest != '\t') ++rest;
    // Just one blank is skipped, so further blanks stay part of the text: "REASON 1 Wrong item"
    // gives flag 1 and "Wrong item".
    if (*rest) ++rest;
    if (key == "REASON") {
      // On the master the LOG file gets only reasons with flag 1, on other tills every one.
      if (!master || flag == 1) AppendLine("DATA\\REASONS.LOG", rest);
      if (master) AppendLine("DATA\\REASONS.CON", rest);
    } else if (master) {
      AppendLine("DATA\\REASONS.CSV", rest);
    }
  } else {
    return 0;
  }
  return 1;
}

void CConsol::ApplyStatusUpdates() {
  for (const StatusUpdate& u : statusUpdates_) {
    switch (u.kind) {
      case StatusUpdate::Float: CGlobalStatus::SetFloat(u.till, u.drawer, u.value); break;
      case StatusUpdate::SessionId: CGlobalStatus::SetSessionId(u.till, u.value); break;
      case StatusUpdate::NoSale: CGlobalStatus::AddNoSale(u.till); break;
      case StatusUpdate::Opened:
        CGlobalStatus::SessionReset(u.till);
        // The status numbers differ from those of the state row: 2 and 4 here for opened and
        // closed, 1 and 0 there.
        CGlobalStatus::SetTillState(u.till, 2);
        break;
      case StatusUpdate::Closed: CGlobalStatus::SetTillState(u.till, 4); break;
    }
  }
  statusUpdates_.clear();
}

// Returns 0 when the till is out of range or the file cannot be opened, and 1 once the file was
// read, even if lines in it were skipped.
int CConsol::TillDo(const std::string& path) {
  statusUpdates_.clear();
  const int T = EventTill(path);
  if (!InNetworkRange(T)) {
    LogPrintf("TillDo: till %d of %s is not in the network", T, path.c_str());
    return 0;
  }
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    LogPrintf("TillDo: couldn't open %s", path.c_str());
    return 0;
  }
  // One copy serves the whole file, so an OPEN followed by a CLOSE is saved once, as closed and
  // with both times.
  tillstate_def state;
  data_.GetTillState(T, state);
  bool stateChanged = false;
  char line[502];
  while (std::fgets(line, sizeof line, in)) TillDoLine(T, line, state, stateChanged);
  std::fclose(in);
  if (stateChanged) data_.SaveTillState(T, state);
  return 1;
}

}  // namespace brenlo::consolidation
