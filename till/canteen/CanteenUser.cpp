/*
 * Requests about canteen users go out, and their answers come back, as small text files in a
 * folder shared with an external system. A request is written under a temporary name, renamed to
 * .REQ when complete, and then polled for a .RSP of the same base name, whose lines become user
 * records. All of this runs on one Exchange record, so there is one request at a time and starting
 * a new one drops the previous answers. Setup has to supply the folder before the first request.
 * The simulator at the end plays the other side of the exchange, answering .REQ files from a local
 * user list.
 */
#include "till/canteen/CanteenUser.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/opdb/TillVars.h"
#include "till/peripherals/BioFP.h"

namespace {

using brenlo::text::Format;

// Further records that parse are dropped, but they set the "more" flag so the caller can tell that
// the list was cut.
constexpr int kMaxAnswers = 3;
constexpr size_t kMaxAnswerLine = 999;

// A monotonic clock, so setting the till's time neither expires nor prolongs a waiting request.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The state runs 0 (nothing sent), 1 (request renamed and waiting), 2 (answer read) or -1 (timed
// out).
struct Exchange {
  std::string folder;
  std::string updateBase;
  int timeout = 15;
  // -1 means not loaded yet: the first request then takes the number from the till's stored
  // variables.
  int seqNo = -1;
  std::string name;
  std::string base;
  std::string updateLogName;
  int state = 0;
  int lastError = 0;
  std::string lastErrorText;
  bool answerReceived = false;
  // Cleared by RequestStart, not by FreeAnswers or ClearStatus.
  bool more = false;
  std::vector<std::unique_ptr<CCanteenUserRec>> answers;
  int64_t startMs = 0;
  int protocolLevel = 1;
  bool logFolderMade = false;
  bool logging = false;
  int renameDelay = 0;
  bool purseMode = false;
  std::unique_ptr<brenlo::text::TextFileWriter> file;
  int64_t (*clock)() = &SteadyMs;
};

Exchange& X() {
  static Exchange x;
  return x;
}

std::string Disk(const std::string& systemPath) { return brenlo::paths::Map(systemPath); }

void RemoveFile(const std::string& systemPath) {
  const std::string disk = Disk(systemPath);
  if (!disk.empty()) brenlo::file::FileRemove(disk);
}

std::string LogFolder() { return Disk("Data\\Log\\Canteen"); }

// A copy of an exchanged file in the owner-only log folder, made on first use.
void LogCopy(const std::string& fromSystem, const std::string& logName) {
  Exchange& x = X();
  const std::string folder = LogFolder();
  if (folder.empty()) return;
  // The flag is set only after success, so a failed creation is tried again at the next copy. The
  // folder is restricted before the first file is put into it.
  if (!x.logFolderMade) {
    if (!brenlo::paths::MakeDirs(folder)) {
      LogPrintf("CCanteenUser: cannot create the log folder %s", folder.c_str());
      return;
    }
    brenlo::file::FolderSetOwnerOnly(folder);
    x.logFolderMade = true;
  }
  brenlo::file::CopyFileReplacing(Disk(fromSystem), folder + "/" + logName);
}

// The lines of a text file: LF or CR LF; false when it cannot be read.
bool ReadTextLines(const std::string& disk, std::vector<std::string>& lines) {
  // Lines are appended to what the caller passes in. "A\r\nB\n" gives "A" and "B" with no empty
  // line after the last LF, and an empty file succeeds with no lines.
  std::vector<uint8_t> data;
  if (disk.empty() || !brenlo::file::ReadWholeFile(disk, data, nullptr, 16u << 20)) return false;
  std::string text(data.begin(), data.end());
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return true;
}

// Without a comma find returns npos, so the whole line is the item.
std::string FirstItem(const std::string& line) { return line.substr(0, line.find(',')); }

// What a typed text may carry into a request: no item or line separators.
std::string RequestText(const std::string& typed) {
  // Dropping the separators keeps typed text inside its own item: "Smith,ID=5" becomes "SmithID5"
  // and cannot add an ID to the request.
  std::string out;
  for (char c : typed)
    if (c != ',' && c != '=' && c != '\r' && c != '\n') out += c;
  return out;
}

// The mark is sent only from protocol level 2 on, and only when the register check succeeds for
// the id with 1 or 2.
std::string BiMark(uint32_t id) {
  if (CCanteenUser::ProtocolLevel() <= 1) return "";
  return CDevBioFP::RegisterCheckId(id, 1) || CDevBioFP::RegisterCheckId(id, 2) ? ",BI=1" : "";
}

bool SendLines(const std::vector<std::string>& lines) {
  brenlo::text::TextFileWriter* file = CCanteenUser::RequestStart();
  if (!file) return false;
  for (const std::string& line : lines) file->WriteLine(line);
  return CCanteenUser::RequestGo(file);
}

}  // namespace

// A null folder keeps the folder and update base set earlier, while the timeout and the settings
// are taken anew.
void CCanteenUser::Setup(const char* folder, int timeoutSeconds) {
  Exchange& x = X();
  if (folder) {
    x.folder = folder;
    while (!x.folder.empty() && (x.folder.back() == '\\' || x.folder.back() == '/')) x.folder.pop_back();
    // Till 7 gets "LOY007" here. The name carries no sequence number, so update answers share one
    // fixed file.
    x.updateBase = Format("%s\\LOY%03d", x.folder.c_str(), static_cast<int>(g_TillNo));
  }
  x.timeout = timeoutSeconds;
  int logging = 0;
  // The general setting is asked only when the "CANTEEN" section's call returns non-zero.
  if (IniGetInt("CANTEEN", "CANTEENLOYLOGGING", &logging) != 0) IniGetInt(nullptr, "CANTEENLOYLOGGING", &logging);
  x.logging = logging != 0;
  x.renameDelay = 0;
  IniGetInt(nullptr, "CANTEENREQRENAMEDELAY", &x.renameDelay);
  int purse = 0;
  IniGetInt("CANTEEN", "PURSEMODE", &purse);
  x.purseMode = purse != 0;
}

// The returned writer stays owned by the exchange. The caller writes its lines and hands it to
// RequestGo, and must not delete it.
brenlo::text::TextFileWriter* CCanteenUser::RequestStart() {
  Exchange& x = X();
  x.more = false;
  if (x.seqNo == -1) {
    int32_t stored = -1;
    CTillVars vars;
    vars.GetValue("CanteenUserSeqNo", 0, stored);
    // A stored number outside 0 to 999 starts again at 0.
    x.seqNo = stored < 0 || stored > 999 ? 0 : stored;
  }
  ClearStatus();
  FreeAnswers();
  // The sequence number is in hexadecimal: till 7 with number 26 gives "LOY007001A".
  x.name = Format("LOY%03d%04X", static_cast<int>(g_TillNo), static_cast<unsigned>(x.seqNo));
  // The next number is stored before the file is opened, so a failed open still uses one up. After
  // 999 comes 0.
  x.seqNo = x.seqNo + 1 > 999 ? 0 : x.seqNo + 1;
  CTillVars vars;
  vars.SetValue("CanteenUserSeqNo", 0, x.seqNo);
  x.base = x.folder + "\\" + x.name;
  // Names come round again after 1000 requests. An old answer left under this name would be taken
  // by RequestPoll as the answer to the new request.
  RemoveFile(x.base + ".RSP");
  // The suffix keeps the log copy of the update answer apart from that of the request's own
  // answer.
  x.updateLogName = x.name + "_L";
  DeleteUpdateAnswer();
  const std::string tmp = Disk(x.base + ".TMP");
  x.file = std::make_unique<brenlo::text::TextFileWriter>();
  if (tmp.empty() || !x.file->Open(tmp, false)) {
    // With an empty path Open was not called and errno would say nothing about it, hence the fixed
    // code.
    x.lastError = tmp.empty() ? ENOENT : errno;
    x.lastErrorText = Format("Open(w) %s failed %d", x.base.c_str(), x.lastError);
    LogPrintf("CCanteenUser::RequestStart: %s", x.lastErrorText.c_str());
    x.file.reset();
    return nullptr;
  }
  // The timeout counts from here, so writing the lines and the rename delay are part of it.
  x.startMs = x.clock();
  return x.file.get();
}

// Frees the writer when it is the exchange's own, so the caller's pointer is dead afterwards. On a
// failed rename the state stays 0 and RequestPoll does not wait for an answer.
bool CCanteenUser::RequestGo(brenlo::text::TextFileWriter* file) {
  Exchange& x = X();
  if (file) file->Close();
  if (file == x.file.get()) x.file.reset();
  // Clears a leftover request of the same name out of the rename's way.
  RemoveFile(x.base + ".REQ");
  if (x.logging) LogCopy(x.base + ".TMP", x.name + ".REQ");
  // Blocks the calling thread for the whole delay.
  if (x.renameDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(x.renameDelay));
  const std::string from = Disk(x.base + ".TMP");
  const std::string to = Disk(x.base + ".REQ");
  // The other side looks for .REQ, so renaming a closed file keeps it from reading a half-written
  // request.
  const int error = from.empty() || to.empty() ? ENOENT : brenlo::file::FileRename(from, to);
  if (error) {
    x.lastError = error;
    x.lastErrorText = Format("Rename %s failed %d", x.base.c_str(), error);
    LogPrintf("CCanteenUser::RequestGo: %s", x.lastErrorText.c_str());
    return false;
  }
  x.state = 1;
  return true;
}

// Returns 1 when the wait is over, by answer or by timeout; State tells which (2 or -1). With
// update set it looks for the till's fixed update file in any state and never times out.
int CCanteenUser::RequestPoll(bool update) {
  Exchange& x = X();
  if (!update && x.state != 1) return 0;
  const std::string base = update ? x.updateBase : x.base;
  const std::string disk = Disk(base + ".RSP");
  if (!disk.empty() && brenlo::file::IsRegularFile(disk)) {
    if (x.logging) LogCopy(base + ".RSP", (update ? x.updateLogName : x.name) + ".RSP");
    // An answer that cannot be read yet is left in place and tried again at the next poll.
    if (ReadAnswer(base)) {
      // Must follow ReadAnswer, which clears both the flag and the state.
      x.answerReceived = true;
      x.state = 2;
      return 1;
    }
  }
  // Whole seconds are compared with "greater than": a timeout of 15 still waits at 15999 ms and
  // ends at 16000 ms.
  if (!update && (x.clock() - x.startMs) / 1000 > x.timeout) {
    x.state = -1;
    x.lastError = -1;
    x.lastErrorText = "No response from external system";
    return 1;
  }
  return 0;
}

bool CCanteenUser::RequestUser(uint32_t id, int kind) {
  if (kind == 1) return SendLines({Format("MF=%u", id)});
  if (kind == 2) return SendLines({Format("MF2=%u", id)});
  return SendLines({Format("ID=%u", id) + BiMark(id)});
}

bool CCanteenUser::RequestUsers(const uint32_t* ids, int count) {
  // Refused before RequestStart, so earlier answers and the sequence number stay as they were.
  if (!ids || count < 1 || count > 5) return false;
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(Format("ID=%u", ids[i]) + BiMark(ids[i]));
  return SendLines(lines);
}

bool CCanteenUser::RequestCardRegister(uint32_t card, uint32_t systemId) {
  return SendLines({Format("MF=%u,ID=%u", card, systemId)});
}

// Only the criteria given are sent: surname "Smith", type 2 and moreId 40 make
// "N1=Smith,TY=2,MORE=40". With none at all it returns false and starts no request.
bool CCanteenUser::RequestByName(const std::string& surname, const std::string& firstName, int type, uint32_t moreId,
                                 const std::string& info1, const std::string& info2, const std::string& info3,
                                 const std::string& info4) {
  std::vector<std::string> items;
  const std::string n1 = RequestText(surname), n2 = RequestText(firstName);
  if (!n1.empty()) items.push_back("N1=" + n1);
  if (!n2.empty()) items.push_back("N2=" + n2);
  if (type != 0) items.push_back(Format("TY=%d", type));
  const std::string infos[4] = {info1, info2, info3, info4};
  for (int i = 0; i < 4; ++i) {
    const std::string text = RequestText(infos[i]);
    if (!text.empty()) items.push_back(Format("I%d=", i + 1) + text);
  }
  if (moreId != 0) items.push_back(Format("MORE=%u", moreId));
  if (items.empty()) return false;
  std::string line;
  for (const std::string& item : items) line += (line.empty() ? "" : ",") + item;
  return SendLines({line});
}

bool CCanteenUser::ReadAnswer(const std::string& base) {
  Exchange& x = X();
  const std::string disk = Disk(base + ".RSP");
  std::vector<std::string> lines;
  // Read before anything is cleared, so a failed read leaves the earlier answers and status
  // intact.
  if (!ReadTextLines(disk, lines)) return false;
  FreeAnswers();
  ClearStatus();
  for (const std::string& line : lines) {
    if (line.size() > kMaxAnswerLine) {
      LogPrintf("CCanteenUser::ReadAnswer: %s: a line of %zu characters ignored", base.c_str(), line.size());
      continue;
    }
    const std::string first = FirstItem(line);
    // Ends the reading, but records from lines above it are kept.
    if (first == "#NONE") break;
    if (first == "#MORE") {
      x.more = true;
      break;
    }
    auto rec = std::make_unique<CCanteenUserRec>();
    // A line that does not parse is skipped and the rest of the answer still counts.
    if (!rec->ParseAnswer(line)) continue;
    if (static_cast<int>(x.answers.size()) < kMaxAnswers) x.answers.push_back(std::move(rec));
    else x.more = true;
  }
  // Removed once read, or the next update poll would find the same answer again.
  brenlo::file::FileRemove(disk);
  return true;
}

// The record belongs to the exchange: the pointer is valid until the answers are freed by the next
// request, the next answer read or a reset.
const CCanteenUserRec* CCanteenUser::GetAnswer(int index) {
  Exchange& x = X();
  if (index < 0 || index >= static_cast<int>(x.answers.size())) return nullptr;
  return x.answers[static_cast<size_t>(index)].get();
}

int CCanteenUser::AnswerCount() { return static_cast<int>(X().answers.size()); }
bool CCanteenUser::More() { return X().more; }
int CCanteenUser::State() { return X().state; }
bool CCanteenUser::AnswerReceived() { return X().answerReceived; }
int CCanteenUser::LastError() { return X().lastError; }
const std::string& CCanteenUser::LastErrorText() { return X().lastErrorText; }

void CCanteenUser::SetLastError(int code, const std::string& text) {
  X().lastError = code;
  X().lastErrorText = text;
}

void CCanteenUser::DeleteUpdateAnswer() {
  // Before Setup the base is empty and the name would be just ".RSP".
  if (!X().updateBase.empty()) RemoveFile(X().updateBase + ".RSP");
}

void CCanteenUser::FreeAnswers() { X().answers.clear(); }

void CCanteenUser::ClearStatus() {
  Exchange& x = X();
  x.state = 0;
  x.lastError = 0;
  x.lastErrorText.clear();
  x.answerReceived = false;
}

// Also abandons a waiting request: with state 0 a normal poll no longer looks for its answer.
// Folder, settings and sequence number are kept.
void CCanteenUser::Reset() {
  FreeAnswers();
  ClearStatus();
}

int CCanteenUser::ProtocolLevel() { return X().protocolLevel; }
void CCanteenUser::SetProtocolLevel(int level) { X().protocolLevel = level; }
bool CCanteenUser::PurseMode() { return X().purseMode; }
void CCanteenUser::SetPurseMode(bool on) { X().purseMode = on; }
const std::string& CCanteenUser::Folder() { return X().folder; }
const std::string& CCanteenUser::RequestName() { return X().name; }
std::string CCanteenUser::RequestBase() { return X().base; }
std::string CCanteenUser::UpdateBase() { return X().updateBase; }

void CCanteenUser::SetClock(int64_t (*clock)()) { X().clock = clock ? clock : &SteadyMs; }

// The clock survives, so one set by SetClock stays in force. The sequence number returns to -1 and
// is read from the stored variables again.
void CCanteenUser::ResetAll() {
  Exchange& x = X();
  int64_t (*clock)() = x.clock;
  x = Exchange{};
  x.clock = clock;
}

namespace {

struct SimUser {
  uint32_t id = 0;
  int type = 0;
  std::string n1, n2, image;
  // An amount missing from the user list goes out as -1, which differs from a real 0.
  int as = -1, od = -1, pl = 0, pb = 0;
};

// "AS" and "OD" of the user list are in currency units ("12.50").
int SimAmount(const std::string& v) {
  const double d = std::strtod(v.c_str(), nullptr) * 100.0;
  // Written as a negated range so that NaN fails it too. The limit keeps the rounded value within
  // int; "12.50" gives 1250.
  if (!(d < 2e9 && d > -2e9)) return 0;
  return static_cast<int>(std::lround(d));
}

// An empty start matches every text, so a name left out of the request does not narrow the search.
bool StartsNoCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && brenlo::text::EqualNoCase(std::string_view(text).substr(0, start.size()), start);
}

// Keys are upper-cased, the split is at the first "=", and items without one are dropped:
// "id=5,x,N1=A=B" gives ID "5" and N1 "A=B".
std::vector<std::pair<std::string, std::string>> Items(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> items;
  size_t at = 0;
  while (at <= line.size()) {
    size_t end = line.find(',', at);
    if (end == std::string::npos) end = line.size();
    const std::string item = line.substr(at, end - at);
    const size_t eq = item.find('=');
    if (eq != std::string::npos) items.emplace_back(brenlo::text::ToUpper(item.substr(0, eq)), item.substr(eq + 1));
    at = end + 1;
  }
  return items;
}

}  // namespace

void CCanteenUser::SimulatorPass() {
  const std::string& folder = X().folder;
  if (folder.empty()) return;
  const std::string disk = Disk(folder);
  if (disk.empty()) return;
  std::vector<std::string> names;
  brenlo::file::FileList(disk, "*.REQ", [&names](const std::string& name, uint32_t) { names.push_back(name); });
  if (names.empty()) return;
  // One request is answered per pass, the first by name; the others wait for later passes.
  std::sort(names.begin(), names.end());
  const std::string request = disk + "/" + names.front();
  const std::string title = request.substr(0, request.size() - 4);
  std::vector<std::string> lines;
  if (!ReadTextLines(request, lines)) return;
  std::vector<std::string> userLines;
  // Without a user list the request is still answered, with "#NONE".
  const bool haveUsers = ReadTextLines(Disk("C:\\Tpro\\Data\\CanteenUsers.TXT"), userLines);
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    bool haveId = false;
    uint32_t id = 0;
    int type = 0;
    std::string n1, n2;
    for (const auto& [key, value] : Items(line)) {
      if (key == "ID") {
        haveId = true;
        id = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      } else if (key == "TY") type = std::atoi(value.c_str());
      else if (key == "N1") n1 = value;
      else if (key == "N2") n2 = value;
    }
    int answered = 0;
    for (const std::string& userLine : haveUsers ? userLines : std::vector<std::string>{}) {
      if (userLine.empty() || userLine[0] == '#' || userLine[0] == '*') continue;
      SimUser u;
      for (const auto& [key, value] : Items(userLine)) {
        if (key == "ID") u.id = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "TY") u.type = std::atoi(value.c_str());
        else if (key == "N1") u.n1 = value;
        else if (key == "N2") u.n2 = value;
        else if (key == "AS") u.as = SimAmount(value);
        else if (key == "OD") u.od = SimAmount(value);
        else if (key == "PL") u.pl = std::atoi(value.c_str());
        else if (key == "PB") u.pb = std::atoi(value.c_str());
        else if (key == "IM") u.image = value;
      }
      // An ID decides alone. Otherwise type and both name starts must all fit, with type 0 fitting
      // any user.
      const bool match = haveId ? u.id == id
                                : (type == 0 || u.type == type) && StartsNoCase(u.n1, n1) && StartsNoCase(u.n2, n2);
      if (!match) continue;
      out.push_back(Format("ID=%u,TY=%d,N1=%s,N2=%s,AS=%d,OD=%d,PL=%d,IM=%s,PB=%d", u.id, u.type, u.n1.c_str(),
                           u.n2.c_str(), u.as, u.od, u.pl, u.image.c_str(), u.pb));
      ++answered;
    }
    // An unknown ID adds no "#NONE" of its own, because ReadAnswer stops there and would lose the
    // users found for later lines of the same request.
    if (!haveId && answered == 0) out.push_back("#NONE");
  }
  if (out.empty()) out.push_back("#NONE");
  brenlo::text::TextFileWriter tm2;
  // Written under another name and renamed last, so RequestPoll never meets an unfinished answer.
  // If it cannot be opened, the request stays for the next pass.
  if (!tm2.Open(title + ".TM2", false)) {
    LogPrintf("CCanteenUser::SimulatorPass: cannot write %s.TM2", title.c_str());
    return;
  }
  for (const std::string& line : out) tm2.WriteLine(line);
  tm2.Close();
  // The request goes before the answer appears, so it is not answered twice; an old answer is
  // removed to free the name.
  brenlo::file::FileRemove(request);
  brenlo::file::FileRemove(title + ".RSP");
  brenlo::file::FileRename(title + ".TM2", title + ".RSP");
}

void CanteenSimulatorPoll() { CCanteenUser::SimulatorPass(); }
