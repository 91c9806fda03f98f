/*
 * Asks the membership host for an account or a list of matches by writing a numbered request file
 * and polling for the answer file of the same number. Fetch and Search build the request line and
 * hand it to Exchange, which takes a number, writes, waits and passes the answer to Parse. The
 * outcome stays in the shared instance: the result code and error text, the matches, or the
 * account in working, which is copied to saved once accepted. To go from a search to an account,
 * call SelectMatch and then Fetch without an id.
 */
#include "till/interfaces/LoyaltyCheckIn.h"

#include <algorithm>
#include <cstdlib>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/interfaces/LoyaltyFiles.h"
#include "till/opdb/TillVars.h"
#include "till/screen/MsgBox.h"

using brenlo::text::Format;

namespace {

std::string CheckInTrim(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

bool StartsNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

// The fields between commas, an empty one as a blank (as ",," read as ", ,"), so that it keeps its place.
std::vector<std::string> KeptFields(const std::string& line) {
  // The list starts with one field, so even an empty line gives one and f[0] can be read without a
  // check. "A,,B" gives "A", " " and "B".
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') out.emplace_back();
    else out.back().push_back(c);
  }
  for (std::string& f : out)
    if (f.empty()) f.push_back(' ');
  return out;
}

// Split at commas, commas in a row being one separator.
std::vector<std::string> PackedFields(const std::string& line) {
  // Empty fields vanish here, so "A,,B" gives "A" and "B", and a line of commas alone gives an
  // empty list.
  std::vector<std::string> out;
  std::string field;
  for (char c : line) {
    if (c != ',') {
      field.push_back(c);
    } else if (!field.empty()) {
      out.push_back(field);
      field.clear();
    }
  }
  if (!field.empty()) out.push_back(field);
  return out;
}

// A request is one line: a text with a line break or another control character is not sent.
bool OneLine(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool IsFamilyLine(const std::string& line) { return line.rfind("FAMILY,", 0) == 0; }

}  // namespace

CSL_Control& CSL_Control::Instance() {
  static CSL_Control control;
  return control;
}

// The next exchange reads the settings again, because initialised is off.
void CSL_Control::Forget() {
  initialised = false;
  keepResponse = false;
  folder.clear();
  timeoutS = 10;
}

void CSL_Control::Reset() {
  error.clear();
  result = 0;
  promotion = 0;
  familyCount = 0;
  matchCount = 0;
}

void CSL_Control::ReadSettings() {
  // Set before the folder is looked up, so a missing "LoyReq" is remembered too and is not looked
  // for again until Forget.
  initialised = true;
  int keep = 0;
  // A non-zero SL_DELRSP leaves the answer file in place after it is read; zero or a missing entry
  // has it removed.
  keepResponse = IniGetInt("KWNET", "SL_DELRSP", &keep) == 0 && keep != 0;
  // The sequence number is read when the first name is taken.
  if (CfgSysGetString("LoyReq", folder) == 0) {
    folder.clear();
    return;
  }
  folder = brenlo::text::TrimRight(folder);
  timeoutS = loyfiles::TimeoutSeconds();
}

// Till 7 with number 42 gives "LOY00700042" in the folder and stores 43. The next number is stored
// before the request is written, so a failed exchange uses up its number as well.
void CSL_Control::NextBase() {
  CTillVars vars;
  int32_t seq = 1;
  // A missing or out-of-range number starts again at 1, which keeps the file name at five digits.
  if (!vars.GetValue("SL_Seqno", 0, seq) || seq < 1 || seq > 99999) seq = 1;
  base = Format("%s\\LOY%03d%05d", folder.c_str(), static_cast<int>(g_TillNo), seq);
  int32_t next = seq + 1;
  if (next > 99999 || next < 0) next = 1;
  vars.SetValue("SL_Seqno", 0, next);
}

int CSL_Control::Fail(int code, const std::string& text) {
  result = code;
  error = text;
  return code;
}

// An index outside the current matches leaves the working record cleared, with no card in it.
void CSL_Control::SelectMatch(int index) {
  working = memberblk_def{};
  if (index >= 0 && index < matchCount) FixedSet(working.Card, matches[static_cast<size_t>(index)].id, 19);
}

// The -100 for a wrong thread is returned before anything changes, so result and error still
// describe the previous exchange.
int CSL_Control::Fetch(const std::string* id) {
  if (!loyfiles::OnMainWorker()) return -100;
  if (id) {
    working = memberblk_def{};
    FixedSet(working.Card, *id, 19);
  }
  return Exchange(FixedGet(working.Card), false);
}

int CSL_Control::Search(const std::string& name, const std::string& code) {
  if (!loyfiles::OnMainWorker()) return -100;
  if (!initialised) ReadSettings();
  if (name.empty() && code.empty()) return Fail(-200, "No search parameters entered");
  std::string line;
  // Name "Smith" and code "AB1" are sent as "N1=Smith,PC=AB1"; either one alone goes without the
  // comma.
  if (!name.empty()) line = Format("N1=%s", name.c_str());
  if (!code.empty()) {
    if (!line.empty()) line.push_back(',');
    line += Format("PC=%s", code.c_str());
  }
  return Exchange(line, true);
}

int CSL_Control::Exchange(const std::string& line, bool search) {
  if (!initialised) ReadSettings();
  error.clear();
  result = 0;
  matchCount = 0;
  // Without the folder no request reaches the host: refused before a number is used.
  if (folder.empty()) {
    Fail(-1, "Cannot access loyalty request area");
    LogPrintf("SL_Control::Fetch error %d %s", result, error.c_str());
    return result;
  }
  if (!OneLine(line)) {
    Fail(-1, "Loyalty request not valid");
    LogPrintf("SL_Control::Fetch error %d %s", result, error.c_str());
    return result;
  }
  NextBase();
  // Numbers come round again after 99999, so an old answer of the same name has to go before the
  // request is written, or Wait would take it for the new one.
  loyfiles::Remove(base + ".RSP");
  if (!loyfiles::WriteRequest(base + ".REQ", line)) {
    Fail(-1, "Cannot access loyalty request area");
  } else {
    std::vector<std::string> lines;
    if (Wait(lines)) {
      Parse(lines);
      // An empty answer and an unknown account both give 1, and the text tells them apart. Just
      // the empty answer to a search becomes 100; this comparison depends on the exact wording in
      // ParseAccount.
      if (search && result == 1 && error == "Loyalty response error 1") Fail(100, "Loyalty response error 100");
    }
  }
  if (result != 0) LogPrintf("SL_Control::Fetch error %d %s", result, error.c_str());
  return result;
}

bool CSL_Control::Wait(std::vector<std::string>& lines) {
  const std::string disk = loyfiles::Disk(base + ".RSP");
  GlobalMsgBox().SetText(loyfiles::kTitle, nullptr, nullptr, nullptr, "Waiting for loyalty\nsystem response...");
  bool got = false, cancelled = false;
  {
    // The block limits the life of this object: it ends before the message box is closed and the
    // answer is dealt with.
    SysLockHandBack released;
    int64_t lastSize = -1;
    // The budget counts passes, not clock time: 10 seconds make 100 passes, and time spent in
    // BackgroundTick is not deducted. A timeout of 0 makes no pass and ends as "no response".
    for (int budget = timeoutS * 1000; budget > 0; budget -= 100) {
      if (loyfiles::ResponseComplete(disk, lastSize) && brenlo::text::ReadLines(disk, lines)) {
        got = true;
        break;
      }
      BackgroundTick();
      SysReserve();
      cancelled = loyfiles::PauseForCancel(true);
      SysRelease();
      if (cancelled) break;
    }
  }
  GlobalMsgBox().Close();
  if (got) {
    if (!keepResponse) loyfiles::Remove(base + ".RSP");
    return true;
  }
  if (cancelled) Fail(1, "Loyalty cancelled");
  else Fail(-2, "Loyalty: no response");
  return false;
}

// A first line "Found=3" is read as a list of matches. "Found=" without a number after it, like
// any other first line, is read as an account.
int CSL_Control::Parse(std::vector<std::string> lines) {
  for (std::string& l : lines) l.resize(std::min(l.size(), static_cast<size_t>(kMaxLine)));
  if (!lines.empty() && lines[0].rfind("Found=", 0) == 0) {
    char* end = nullptr;
    const long announced = std::strtol(lines[0].c_str() + 6, &end, 10);
    if (end != lines[0].c_str() + 6) return ParseMatches(lines, static_cast<int>(announced));
  }
  return ParseAccount(lines);
}

int CSL_Control::ParseMatches(const std::vector<std::string>& lines, int announced) {
  if (announced < 1) return Fail(110, "No matching accounts found");
  int n = 0;
  // The announced count, the lines present and the room in matches all limit the list: "Found=5"
  // followed by three lines gives three matches.
  for (size_t i = 1; i < lines.size() && n < announced && n < kMaxMatches; ++i, ++n) {
    const std::vector<std::string> f = KeptFields(lines[i]);
    SL_Match& m = matches[static_cast<size_t>(n)];
    m = SL_Match{};
    m.id = CheckInTrim(f[0]);
    // The line "12,Smith,,AB1" gives id "12" and the fields "Smith", empty and "AB1", because
    // KeptFields holds the empty place.
    for (size_t k = 0; k < 4 && k + 1 < f.size(); ++k) m.fields[k] = CheckInTrim(f[k + 1]);
    if (f.size() > 5 && StartsNoCase(f[5], "image=")) m.image = f[5].substr(6);
  }
  matchCount = n;
  result = 0;
  return 0;
}

int CSL_Control::ParseAccount(const std::vector<std::string>& lines) {
  if (lines.empty() || (lines.size() == 1 && lines[0].empty())) return Fail(1, Format("Loyalty response error %d", 1));
  const std::vector<std::string> f = PackedFields(lines[0]);
  const std::string id = f.empty() ? std::string() : f[0];
  // The card takes the id from the answer even when the account is then refused.
  FixedSet(working.Card, id, 19);
  if (f.size() < 2) return Fail(2, Format("Loyalty response error %d", 2));
  working.Status = std::atoi(f[1].c_str());
  if (working.Status == 1) return Fail(1, "Account id not found");
  // The host's status is passed on unchanged as the result code.
  if (working.Status != 0) return Fail(working.Status, Format("Account id %s invalid (%d)", id.c_str(), working.Status));
  FixedSet(working.CardName, "");
  image.clear();
  familyCount = 0;
  // Counts just the fields without a known prefix, so named fields may stand between the numbers:
  // "42,0,150,image=a,20,500,3" gives points 150, value 20, spent 500 and awarded 3. A zero has to
  // be written out, since PackedFields drops an empty field and the later numbers would move up.
  int positional = 0;
  for (size_t i = 2; i < f.size(); ++i) {
    const std::string& v = f[i];
    if (StartsNoCase(v, "image=")) {
      image = CheckInTrim(v.substr(6));
    } else if (StartsNoCase(v, "group=")) {
      const std::string g = CheckInTrim(v.substr(6));
      if (working.BenefitsMode == 1 && !g.empty()) working.SchemeNo = static_cast<int16_t>(std::atoi(g.c_str()));
    } else if (StartsNoCase(v, "CardName=")) {
      FixedSet(working.CardName, v.substr(9), 49);
    } else if (StartsNoCase(v, "family=")) {
      familyCount = std::atoi(CheckInTrim(v.substr(7)).c_str());
    } else if (StartsNoCase(v, "promo")) {
      // Parsing sets this flag but does not clear it; Reset does that.
      promotion = 1;
    } else if (StartsNoCase(v, "postcode=")) {
      postcode = CheckInTrim(v.substr(9));
    } else {
      const int32_t n = std::atoi(v.c_str());
      switch (positional++) {
        case 0:
          working.Points = working.PointsBefore = n;
          break;
        case 1:
          working.Value = n;
          break;
        case 2:
          working.Spent = n;
          break;
        case 3:
          working.Awarded = n;
          break;
        default:
          break;
      }
    }
  }
  // Checked before the family lines are read, because the count bounds the index into family.
  if (familyCount < 0 || familyCount > kMaxFamily) return Fail(10, Format("Loyalty response error %d", 10));
  size_t at = 1;
  int message = 0;
  // Message lines after the eighth are skipped, but at still moves on so that it ends at the first
  // FAMILY line.
  for (; at < lines.size() && !IsFamilyLine(lines[at]); ++at)
    if (message < 8) FixedSet(working.Lines[static_cast<size_t>(message++)], lines[at], 80);
  // Blanks the unused lines so that no text of an earlier account remains.
  for (; message < 8; ++message) FixedSet(working.Lines[static_cast<size_t>(message)], "");
  family.fill(SL_FamilyMember{});
  // With "family=3" and two FAMILY lines, the third member keeps its defaults and familyCount
  // stays 3.
  for (int n = 0; n < familyCount && at < lines.size() && IsFamilyLine(lines[at]); ++n, ++at) {
    const std::vector<std::string> ff = KeptFields(lines[at]);
    SL_FamilyMember& m = family[static_cast<size_t>(n)];
    if (ff.size() > 1) m.firstName = CheckInTrim(ff[1]);
    if (ff.size() > 2) m.lastName = CheckInTrim(ff[2]);
    // An empty age or gender arrives as a blank, is trimmed away and leaves the default, 0 or 'X'.
    if (ff.size() > 3 && !CheckInTrim(ff[3]).empty()) m.age = std::atoi(CheckInTrim(ff[3]).c_str());
    if (ff.size() > 4 && !CheckInTrim(ff[4]).empty()) m.gender = CheckInTrim(ff[4])[0];
  }
  working.Flags |= loycardflags::kAccepted | loycardflags::kResponseRead;
  // Reached by an accepted account alone; after a refused one, saved still holds the last good
  // record.
  saved = working;
  result = 0;
  error.clear();
  return 0;
}
