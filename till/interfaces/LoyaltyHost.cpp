/*
 * Runs one exchange at a time with the loyalty host: a request file is written, the till's
 * response file is polled, and its first line is parsed into the card record. The order matters:
 * take the access lock, RequestInit, delete the old response, write the request, start the
 * transfers, wait, read, release. The access lock covers the files across the whole exchange,
 * while the mutex in the shared state covers the one-time reading of settings. Init decides
 * whether the host is reachable, RequestInit supplies folders and timeout, and Forget makes both
 * start over.
 */
#include "till/interfaces/LoyaltyHost.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/base/TextCache.h"
#include "till/interfaces/LoyaltyFiles.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TrnRecords.h"

using brenlo::text::Format;

namespace {

// The two marks differ: `initDone` is set even when Init finds the host unreachable,
// `requestInitDone` only on success, so an unreadable folder is tried again at the next request.
// The exchange methods read `folders` and `timeoutSeconds` without the mutex and so need
// RequestInit to have succeeded before.
struct HostState {
  std::mutex lock;
  bool initDone = false, ready = false;
  bool requestInitDone = false;
  loyfiles::Folders folders;
  int timeoutSeconds = 10;
  int renewalPlu = 0;
  std::string postCodeText = "Postcode";
  bool traceRead = false;
  int trace = 0;
};

HostState& S() {
  // Allocated and never freed, so a thread still running while the program's statics are destroyed
  // finds it intact.
  static HostState* s = new HostState;
  return *s;
}

CKWOwnerLock& AccessLock() {
  static CKWOwnerLock* lock = new CKWOwnerLock(0x4C4F59);
  return *lock;
}

// The canteen's own request files are named as this till's: a file host there would take its answers.
bool CanteenOwnsFolder() {
  const ShellHooks& h = Hooks();
  const int type = loyfiles::LoyType();
  return (type == 1 || type == 4) && h.canteenOwnsLoyReq && h.canteenOwnsLoyReq();
}

// fgets with the reader's limit of 499 characters; false at the end of the file.
bool ReadLine(std::FILE* f, std::string& line) {
  // A longer line comes back in pieces: 600 characters give 499, and the next call gives the rest
  // as if it were a new line.
  char buffer[500];
  if (!std::fgets(buffer, sizeof buffer, f)) return false;
  line = buffer;
  return true;
}

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// `rest` is written on a match only, and keeps its case and blanks: "IMAGE= a.jpg" against
// "image=" gives " a.jpg".
bool StartsNoCase(const std::string& text, const char* word, std::string* rest) {
  const size_t n = std::char_traits<char>::length(word);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  *rest = text.substr(n);
  return true;
}

// Empty or non-numeric text gives 0, and reading stops at the first character that is no digit:
// "12.50" gives 12.
int ReadNumber(const std::string& field) { return static_cast<int>(std::strtol(field.c_str(), nullptr, 10)); }

}  // namespace

// Separators and dots are refused, so the text cannot lead a file name built by CardFile out of
// its folder.
bool LoyaltyCardNameSafe(const std::string& card) {
  if (card.empty() || card.size() > 19) return false;
  for (char c : card)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Named fields may stand anywhere and do not count as positions. With type 1,
// "1001,0,250,500,image=a.jpg,1200" gives card 1001, status 0, points 250, value 500, the image
// and spent 1200; the field added at the end then sets awarded to 0.
int LoyaltyParseResponse(std::FILE* file, memberblk_def* card, std::string* image, std::string* error) {
  std::string first;
  if (!file || !ReadLine(file, first)) {
    if (error) *error = "Loyalty response error 1";
    return 3;
  }
  first = WithoutLineEnd(first);
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = first.find(',', start);
    // Empty fields are kept, since the positional values are told apart by their count:
    // "1001,0,,500" is points 0 and value 500.
    fields.push_back(first.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Stored before the field count is checked, so a response without a status has already replaced
  // the card number when 3 is returned.
  FixedSet(card->Card, fields[0]);
  if (fields.size() < 2) {
    if (error) *error = "Loyalty response error 2";
    return 3;
  }
  // Kept for PointsBefore, as the loop overwrites Points; RequestWrite replaces it with the new
  // points for an accepted card.
  const int oldPoints = card->Points;
  card->Status = ReadNumber(fields[1]);
  card->CardName.fill(0);
  // The empty rest of the line after the last field is one more field: the positional value after the
  // last one given reads as 0.
  fields.emplace_back();
  const int type = loyfiles::LoyType();
  int position = 0;
  for (size_t i = 2; i < fields.size(); ++i) {
    const std::string& field = fields[i];
    std::string rest;
    if (StartsNoCase(field, "image=", &rest)) {
      if (image) *image = std::string(brenlo::text::TrimBlanks(rest));
      continue;
    }
    if (StartsNoCase(field, "group=", &rest)) {
      const std::string group(brenlo::text::TrimBlanks(rest));
      if (card->BenefitsMode == 1 && !group.empty()) card->SchemeNo = static_cast<int16_t>(ReadNumber(group));
      continue;
    }
    if (StartsNoCase(field, "CardName=", &rest)) {
      FixedSet(card->CardName, rest);
      continue;
    }
    // Recognised just to be skipped; otherwise their text would be taken as the next positional
    // number and shift the rest.
    if (StartsNoCase(field, "Family=", &rest) || StartsNoCase(field, "postcode=", &rest)) continue;
    ++position;
    const int value = ReadNumber(field);
    switch (position) {
      case 1: card->Points = value; break;
      case 2: card->Value = value; break;
      case 3:
        // Type 4 leaves Spent alone, but the position is still used up, so the fourth value
        // remains the awarded one.
        if (type != 4) card->Spent = value;
        break;
      case 4:
        card->Awarded = value;
        if (loyfiles::LoyLogType() != 0 && loyfiles::WaitsAfterLog()) {
          if (type == 1) card->Flags |= loycardflags::kSpentAwarded;
          if (type == 2) card->Flags |= loycardflags::kLogAnswered;
        }
        break;
      default: break;
    }
  }
  std::string line;
  for (auto& stored : card->Lines) {
    if (ReadLine(file, line)) {
      if (!line.empty()) line.pop_back();
      FixedSet(stored, WithoutLineEnd(line), 80);
    } else {
      // Cleared so that no text of an earlier response stays in the record.
      stored.fill(0);
    }
  }
  card->PointsBefore = oldPoints;
  // Marks that an answer was read, also for a refused card: callers must test Status as well as
  // the return value.
  card->Flags |= loycardflags::kResponseRead;
  if (card->Status != 0 && error)
    *error = Format("Loyalty id %s invalid (%d)", FixedGet(card->Card).c_str(), card->Status);
  return 0;
}

std::string CYQLoyalty::ConFileName() {
  static std::once_flag once;
  static std::string name;
  // Lives outside the shared state, so Forget does not renew it. Site 12 gives "LOYALTY012.CON".
  std::call_once(once, [] {
    int withSite = 0;
    IniGetInt(nullptr, "LOYCONWITHSITE", &withSite);
    name = withSite != 0 ? Format("LOYALTY%03d.CON", CfgSysInt("Numb")) : "LOYALTY.CON";
  });
  return name;
}

void CYQLoyalty::Init() {
  HostState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.initDone) return;
  // Set before the work, so a failure is not retried until Forget.
  s.initDone = true;
  s.postCodeText = GetText("PostCodeLoyalty").value_or("Postcode");
  int renewal = 0;
  IniGetInt(nullptr, "LOY_RENEWAL", &renewal);
  s.renewalPlu = renewal;
  // Checked after the text and the renewal PLU are read, so both are available even where the host
  // stays off.
  if (CanteenOwnsFolder()) {
    if (LogOnce("CYQLoyalty::Init canteen"))
      LogPrintf("CYQLoyalty::Init: the canteen owns the request folder: the loyalty host stays off");
    return;
  }
  loyfiles::Folders folders;
  const int known = loyfiles::ReadFolders(folders);
  if (folders.useFtp) {
    s.folders = folders;
    s.ready = folders.ready;
    if (!s.ready && LogOnce("CYQLoyalty::Init unready"))
      LogPrintf("CYQLoyalty::Init: LoyUseFtp without the remote protocol: the loyalty host is not reachable");
    return;
  }
  // Without FTP an unreadable folder does not make the host unready; RequestInit reads it again
  // and refuses the request there.
  if (known) s.folders = folders;
  s.ready = true;
}

bool CYQLoyalty::IsReady() {
  Init();
  return S().ready;
}

int CYQLoyalty::RenewalPlu() {
  Init();
  return S().renewalPlu;
}

const std::string& CYQLoyalty::PostCodeText() {
  Init();
  return S().postCodeText;
}

int CYQLoyalty::RequestInit() {
  HostState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.requestInitDone) return 1;
  // With FTP, ReadFolders also registers the transfers, so the folders found by Init are used
  // instead of calling it again.
  if (!s.folders.useFtp) {
    loyfiles::Folders folders;
    if (!loyfiles::ReadFolders(folders)) return 0;
    s.folders.request = folders.request;
    s.folders.response = folders.response;
  } else if (s.folders.request.empty()) {
    return 0;
  }
  s.timeoutSeconds = loyfiles::TimeoutSeconds();
  s.requestInitDone = true;
  return 1;
}

bool CYQLoyalty::TryAccess() { return AccessLock().TryLock(); }
void CYQLoyalty::ReleaseAccess() { AccessLock().Unlock(); }

// A return of 1 means the lock is held and needs one ReleaseAccess; after 0 it is not held. Other
// threads block here without a way to cancel.
int CYQLoyalty::WaitForAccess() {
  CKWOwnerLock& lock = AccessLock();
  if (!loyfiles::OnMainWorker()) {
    lock.Lock();
    return 1;
  }
  // Tried before the box is shown, so a free lock puts nothing on the screen.
  if (lock.TryLock()) return 1;
  PromptBox().SetText(loyfiles::kTitle, nullptr, nullptr, nullptr, "Please wait...");
  bool cancelled = false;
  while (!lock.TryLock()) {
    if (loyfiles::PauseForCancel(true)) {
      cancelled = true;
      break;
    }
  }
  ClearInputTimeout();
  PromptBox().Close();
  if (cancelled) {
    LogPrintf("CYQLoyalty::WaitForAccess cancelled by user");
    return 0;
  }
  return 1;
}

// The file returned is open and belongs to the caller, who must close it. Boxes and the cancel key
// are used on the main worker thread alone; elsewhere the timeout is the only way out.
std::FILE* CYQLoyalty::WaitResponse(int till, std::string* error) {
  HostState& s = S();
  const std::string disk = loyfiles::Disk(loyfiles::TillFile(s.folders.response, till, "RSP"));
  const bool main = loyfiles::OnMainWorker();
  if (main) GlobalMsgBox().SetText(loyfiles::kTitle, nullptr, nullptr, nullptr, "Waiting for loyalty\nsystem response...");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(s.timeoutSeconds);
  bool cancelled = false;
  // No size matches -1, so even a response already there needs two polls.
  int64_t lastSize = -1;
  std::FILE* file = nullptr;
  for (;;) {
    if (loyfiles::ResponseComplete(disk, lastSize)) {
      file = std::fopen(disk.c_str(), "rb");
      // A finished file that cannot be opened yet does not end the wait; the next round tries
      // again.
      if (file) break;
    }
    // Tested after the poll, so a response completed during the last pause is still taken.
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (loyfiles::PauseForCancel(main)) {
      cancelled = true;
      break;
    }
  }
  if (main) GlobalMsgBox().Close();
  if (file) return file;
  if (cancelled) {
    if (error) *error = "Loyalty cancelled";
    LogPrintf("Loyalty cancelled");
    return nullptr;
  }
  if (error) *error = "Loyalty: no response";
  LogPrintf("Loyalty no response");
  if (main) GlobalMsgBox().MessageOk(loyfiles::kTitle, "%s", "Loyalty: No response");
  return nullptr;
}

int CYQLoyalty::ReadResponse(memberblk_def* card, int till, std::string* image, std::string* error) {
  if (image) image->clear();
  // Cleared so that a wait without an answer leaves no status of an earlier card. The response
  // file itself stays on disk until the next request deletes it.
  card->Status = 0;
  std::FILE* file = WaitResponse(till, error);
  if (!file) return -2;
  const int result = LoyaltyParseResponse(file, card, image, error);
  std::fclose(file);
  return result;
}

void CYQLoyalty::DeleteResponse(int till) { loyfiles::Remove(loyfiles::TillFile(S().folders.response, till, "RSP")); }

int CYQLoyalty::RequestWrite(memberblk_def* card, int till, std::string* image, std::string* error) {
  if (!loyfiles::OnMainWorker()) return -100;
  if (!WaitForAccess()) return -99;
  if (!RequestInit()) {
    ReleaseAccess();
    return -10;
  }
  // These bits must speak for the coming answer only; the card's other flags are kept.
  card->Flags = static_cast<uint16_t>(card->Flags & ~(loycardflags::kResponseRead | loycardflags::kLogAnswered |
                                                      loycardflags::kSpentAwarded));
  HostState& s = S();
  // Must come before the request is written: a response left from the last exchange would be taken
  // as the answer, and deleting later could remove the new one.
  DeleteResponse(till);
  if (!loyfiles::WriteRequest(loyfiles::TillFile(s.folders.request, till, "REQ"), FixedGet(card->Card))) {
    ReleaseAccess();
    if (error) *error = "Cannot access loyalty\n request area";
    LogPrintf("Cannot access loyalty request area");
    return -1;
  }
  if (s.ready && s.folders.useFtp) loyfiles::RunTransfers();
  std::string name;
  const int result = ReadResponse(card, till, &name, error);
  // A refused card also returns 0, but its image name is held back and PointsBefore keeps what the
  // parser saved.
  if (result == 0 && card->Status == 0) {
    card->PointsBefore = card->Points;
    if (image) *image = name;
  }
  ReleaseAccess();
  return result;
}

// Takes no lock itself: the caller must hold the access lock from here until the answer is read,
// or another exchange could replace the files.
int CYQLoyalty::WriteRequestLine(const char* line, std::string* error) {
  if (!RequestInit()) {
    if (error) *error = "Cannot access loyalty\n request area";
    return -1;
  }
  HostState& s = S();
  DeleteResponse(g_TillNo);
  if (!loyfiles::WriteRequest(loyfiles::TillFile(s.folders.request, g_TillNo, "REQ"), line ? line : "")) {
    if (error) *error = "Cannot access loyalty\n request area";
    LogPrintf("Cannot access loyalty request area");
    return -1;
  }
  TraceLine(false, line ? line : "");
  if (s.ready && s.folders.useFtp) loyfiles::RunTransfers();
  return 0;
}

void CYQLoyalty::TraceLine(bool incoming, const char* line) {
  HostState& s = S();
  // The setting is read and the folder made at the first call; a change takes effect after Forget.
  if (!s.traceRead) {
    s.traceRead = true;
    IniGetInt(nullptr, "SC_LOYLOG", &s.trace);
    if (s.trace) brenlo::paths::MakeDirs(loyfiles::Disk("Data\\Log\\Loy"));
  }
  if (!s.trace) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char day[16], stamp[32];
  std::strftime(day, sizeof day, "%Y%m%d", &local);
  std::strftime(stamp, sizeof stamp, "%d-%m-%y %H:%M:%S", &local);
  const std::string disk = loyfiles::Disk(Format("Data\\Log\\Loy\\Log%s.TXT", day));
  brenlo::text::TextFileWriter out;
  if (disk.empty() || !out.Open(disk, true, 0600)) return;
  const std::string text = line ? line : "";
  // Lines may arrive with or without their line end; one is added only where it lacks, so the log
  // gets no blank lines.
  const bool ended = !text.empty() && text.back() == '\n';
  out.Printf("%s %s %s%s", stamp, incoming ? "IN: " : "OUT:", text.c_str(), ended ? "" : "\n");
  out.Close();
}

void CYQLoyalty::SetMainWorker(bool (*isMainWorker)()) { loyfiles::SetMainWorker(isMainWorker); }

void CYQLoyalty::Forget() {
  {
    HostState& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    s.initDone = s.ready = s.requestInitDone = s.traceRead = false;
    s.folders = loyfiles::Folders{};
    s.timeoutSeconds = 10;
    s.renewalPlu = s.trace = 0;
  }
  // Called after the block above has released the mutex, so neither call runs under it.
  CYQLoyalty2::Forget();
  loyfiles::LogsForget();
}
