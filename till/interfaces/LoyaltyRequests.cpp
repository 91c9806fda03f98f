/*
 * Each exchange with the loyalty host runs on a detached thread, while the caller polls for its
 * end. Start registers an entry under the card number, the thread works on that entry and Finish
 * marks its end, and PollRequest copies the outcome to the caller. The table also holds the
 * folders, type and timeout that Init reads once, and IsReady runs Init, so it has to come before
 * any use of them. Entries stay after they finish, until PurgeRequests or Forget removes them.
 */
#include "till/interfaces/LoyaltyRequests.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/interfaces/LoyaltyFiles.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

struct CRequest {
  memberblk_def card;
  int state = loyrequest::kRunning;
  // True from registration to Finish: a second start for the card is held off and PollRequest does
  // not hand out the entry.
  bool busy = false;
  int result = 0;
  std::string error, image;
  // Seconds at the latest registration; PurgeRequests reckons the age from it.
  int64_t time = 0;
};

struct RequestTable {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<CRequest>> entries;
  bool initDone = false, ready = false;
  loyfiles::Folders folders;
  int type = 0;
  int timeoutSeconds = 10;
};

// Created on first use and never deleted, so a detached thread still running at program exit does
// not find the table destroyed.
RequestTable& T() {
  static RequestTable* t = new RequestTable;
  return *t;
}

int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }
int64_t (*g_now)() = &SystemNow;
int64_t Now() { return g_now(); }

constexpr uint16_t kExchangeFlags =
    loycardflags::kResponseRead | loycardflags::kLogAnswered | loycardflags::kSpentAwarded;

// The entry registered under its card: the one already there is taken (its state back to running when
// no thread works on it); false when another thread works on that card now.
bool Register(std::shared_ptr<CRequest>& entry) {
  RequestTable& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const std::string key = FixedGet(entry->card.Card);
  auto it = t.entries.find(key);
  if (it == t.entries.end()) {
    t.entries[key] = entry;
    return true;
  }
  std::shared_ptr<CRequest>& old = it->second;
  const bool wasBusy = old->busy;
  if (!wasBusy) {
    // Without this a poll could take the finished state of the previous exchange for the new one.
    old->state = loyrequest::kRunning;
    old->card = entry->card;
  }
  old->time = Now();
  old->busy = true;
  // The caller's pointer moves to the entry in the table, so the new thread fills the same object
  // that the polls look at.
  entry = old;
  return !wasBusy;
}

// The thread writes result, error and image before this. Setting the state under the lock makes
// them visible to a poll that then sees the new state.
void Finish(CRequest& entry, int state) {
  std::lock_guard<std::mutex> hold(T().lock);
  entry.state = state;
  entry.busy = false;
}

// Type 2 has a response file for each card; the other types share the one named after this till.
std::string ResponseName(const RequestTable& t, const CRequest& entry) {
  if (t.type == 2) return loyfiles::CardFile(t.folders.response, FixedGet(entry.card.Card), "RSP");
  return loyfiles::TillFile(t.folders.response, g_TillNo, "RSP");
}

// The host's answer read into the entry: 0 or 3 as the reader gives, -2 after "LoyTMO" seconds, -3
// for a kind of loyalty without a response file.
int WaitAndRead(RequestTable& t, CRequest& entry) {
  entry.card.Status = 0;
  entry.error.clear();
  if (t.type != 1 && t.type != 2 && t.type != 4) return -3;
  const std::string disk = loyfiles::Disk(ResponseName(t, entry));
  const auto start = std::chrono::steady_clock::now();
  // Kept from one pass to the next for ResponseComplete; -1 is a size that no file can have, so
  // the first pass has nothing to match.
  int64_t lastSize = -1;
  std::FILE* file = nullptr;
  for (;;) {
    if (loyfiles::ResponseComplete(disk, lastSize) && (file = std::fopen(disk.c_str(), "rb")) != nullptr) break;
    // Measured on the steady clock, so a change of the system time neither shortens nor stretches
    // the wait.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(t.timeoutSeconds)) {
      entry.error = Format("Loyalty request %s no response", FixedGet(entry.card.Card).c_str());
      LogPrintf("%s", entry.error.c_str());
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const int result = LoyaltyParseResponse(file, &entry.card, &entry.image, &entry.error);
  std::fclose(file);
  if (!entry.error.empty()) LogPrintf("%s", entry.error.c_str());
  return result;
}

// Each way out of a thread body has to pass here, to drop the thread's database connection and its
// registration.
void ThreadEnd() {
  DBRemoveMyConnection();
  UnregThread();
}

// Writes the request file, waits for the answer and finishes the entry with kRequestDone. When no
// request file can be made it finishes with kNoRequestFile, which ends the wait of every poller.
void ThreadLoyaltyRequest(std::shared_ptr<CRequest> entry) {
  RegThread("YQLoyalty2.ThreadLoyaltyRequest0");
  RequestTable& t = T();
  entry->card.Flags = static_cast<uint16_t>(entry->card.Flags & ~kExchangeFlags);
  const std::string card = FixedGet(entry->card.Card);
  std::string request;
  if (t.type == 2) {
    // For type 2 the card number becomes part of a file name, so a number that does not fit one is
    // refused before any path is built from it.
    if (LoyaltyCardNameSafe(card)) request = loyfiles::CardFile(t.folders.request, card, "REQ");
    else LogPrintf("Loyalty request: card '%s' refused: not a file name", card.c_str());
  } else if (t.type == 1) {
    request = loyfiles::TillFile(t.folders.request, g_TillNo, "REQ");
  }
  // Also reached by types other than 1 and 2, which have no request file here.
  if (request.empty()) {
    entry->result = -1;
    entry->error = "Invalid number";
    Finish(*entry, loyrequest::kNoRequestFile);
    ThreadEnd();
    return;
  }
  // The order matters: an old response left in place could be read as the new answer, and deleting
  // after the request was written could remove the new answer itself.
  CYQLoyalty2::DeleteResponse(&entry->card);
  if (!loyfiles::WriteRequest(request, card)) {
    entry->result = -1;
    entry->error = "Cannot access loyalty\n request area";
    LogPrintf("Cannot access loyalty request area");
    Finish(*entry, loyrequest::kNoRequestFile);
    ThreadEnd();
    return;
  }
  if (t.ready && t.folders.useFtp) loyfiles::RunTransfers();
  entry->result = WaitAndRead(t, *entry);
  // Removed only after a good read; any other result leaves the file where it is.
  if (entry->result == 0) CYQLoyalty2::DeleteResponse(&entry->card);
  Finish(*entry, loyrequest::kRequestDone);
  ThreadEnd();
}

// The second half of an exchange alone: no request is written, because the log record that the
// till appended is what the host answers.
void ThreadLoyaltyAfterLog(std::shared_ptr<CRequest> entry) {
  RegThread("YQLoyalty2.ThreadLoyaltyAfterLog0");
  RequestTable& t = T();
  entry->card.Flags = static_cast<uint16_t>(entry->card.Flags & ~kExchangeFlags);
  entry->result = WaitAndRead(t, *entry);
  // For type 4 the response file is left in place.
  if (entry->result == 0 && t.type != 4) CYQLoyalty2::DeleteResponse(&entry->card);
  Finish(*entry, loyrequest::kAfterLogDone);
  ThreadEnd();
}

// Returns 0 when a thread was started or one is already working on the card, -10 when loyalty is
// not ready and -1 when no thread could be created.
int Start(const memberblk_def* card, void (*body)(std::shared_ptr<CRequest>), const char* failure) {
  if (!CYQLoyalty2::IsReady()) return -10;
  auto entry = std::make_shared<CRequest>();
  entry->card = *card;
  // Set before registering, so that no other start can slip in between the registration and the
  // thread's first step.
  entry->busy = true;
  entry->time = Now();
  // Registered before the thread starts, so that a poll right after this call finds the entry; a card
  // another thread works on now starts no second exchange.
  if (!Register(entry)) return 0;
  try {
    // The thread receives its own shared pointer, so the entry outlives both this call and a
    // removal from the table.
    std::thread(body, entry).detach();
  } catch (const std::system_error&) {
    LogPrintf("%s", failure);
    entry->result = -1;
    // The entry is already in the table, so it must be finished here or its pollers would wait for
    // a thread that does not exist.
    Finish(*entry, loyrequest::kNoRequestFile);
    return -1;
  }
  return 0;
}

}  // namespace

// The lock is let go while the settings are read, so two first callers may both read them and the
// later one's values stay. When the folders cannot be read, initDone remains false and the next
// call tries again.
void CYQLoyalty2::Init() {
  RequestTable& t = T();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.initDone) return;
  }
  loyfiles::Folders folders;
  if (!loyfiles::ReadFolders(folders)) return;
  const bool hostReady = CYQLoyalty::IsReady();
  std::lock_guard<std::mutex> hold(t.lock);
  t.folders = folders;
  t.type = loyfiles::LoyType();
  t.timeoutSeconds = loyfiles::TimeoutSeconds();
  t.ready = folders.ready && hostReady;
  t.initDone = true;
}

bool CYQLoyalty2::IsReady() {
  Init();
  RequestTable& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.ready;
}

int CYQLoyalty2::RequestStart(const memberblk_def* card) {
  return Start(card, &ThreadLoyaltyRequest, "RequestStart: AfxBeginThread!");
}

int CYQLoyalty2::AfterLogStart(const memberblk_def* card) {
  return Start(card, &ThreadLoyaltyAfterLog, "AfterLogStart: AfxBeginThread!");
}

int CYQLoyalty2::AfterLogStart(const CTransaction& tran) { return AfterLogStart(&tran.member); }

// Returns 1 with the outcome copied out, or 0 while the exchange still runs. A card without an
// entry also gives 1, with result -55, so that a waiter stops instead of polling for ever.
int CYQLoyalty2::PollRequest(memberblk_def* card, int state, std::string* image, std::string* error, int* result) {
  RequestTable& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const std::string key = FixedGet(card->Card);
  auto it = t.entries.find(key);
  if (it == t.entries.end()) {
    if (result) *result = -55;
    if (error) *error = Format("Request for ID %s not found", key.c_str());
    return 1;
  }
  const CRequest& entry = *it->second;
  // An entry that could not make its request file is finished for every waiter.
  if (entry.state != state && entry.state != loyrequest::kNoRequestFile) return 0;
  if (entry.busy && entry.state != loyrequest::kNoRequestFile) return 0;
  *card = entry.card;
  if (image) *image = entry.image;
  if (error) *error = entry.error;
  if (result) *result = entry.result;
  return 1;
}

// Polls until the wanted state is reached or the operator cancels. 999 marks the cancel, since a
// finished poll overwrites it with the exchange's own result. Cancelling ends only the wait: the
// thread goes on and finishes its entry.
int CYQLoyalty2::WaitWithBox(memberblk_def* card, int state, std::string* image, std::string* error) {
  const bool main = loyfiles::OnMainWorker();
  if (main) GlobalMsgBox().SetText(loyfiles::kTitle, nullptr, nullptr, nullptr, "Waiting for loyalty\nsystem response...");
  int result = 999;
  for (;;) {
    result = 999;
    if (PollRequest(card, state, image, error, &result)) break;
    if (loyfiles::PauseForCancel(main)) break;
  }
  if (main) GlobalMsgBox().Close();
  if (result == 999) {
    if (error) *error = "Loyalty cancelled";
    LogPrintf("Loyalty cancelled");
  }
  return result;
}

// The blocking form of a request: -10 when not ready, -155 when it could not be started, otherwise
// the result of the wait, 999 for a cancel included.
int CYQLoyalty::RequestWait(memberblk_def* card, std::string* image, std::string* error) {
  if (!CYQLoyalty2::IsReady()) return -10;
  if (CYQLoyalty2::RequestStart(card) != 0) return -155;
  return CYQLoyalty2::WaitWithBox(card, loyrequest::kRequestDone, image, error);
}

// Returns 1 once the wait is over, whatever the host answered; the outcome is in the card block. A
// failure is shown on the main worker, but a cancel is not.
int CYQLoyalty2::WaitAfterLog(memberblk_def* card) {
  if (!IsReady()) return -10;
  std::string image, error;
  const int result = WaitWithBox(card, loyrequest::kAfterLogDone, &image, &error);
  if (result != 0 && result != 999 && loyfiles::OnMainWorker())
    GlobalMsgBox().MessageOk(loyfiles::kTitle, "Loyalty error %d:\n%s", result, error.c_str());
  return 1;
}

bool CYQLoyalty2::WaitAfterLogQuiet(memberblk_def* card) {
  if (!IsReady()) return false;
  // Five seconds more than the thread's own limit, so that its timeout normally arrives first: 10
  // seconds gives 15000 ms here.
  const int limitMs = (T().timeoutSeconds + 5) * 1000;
  int result = 999;
  for (int waited = 0; waited <= limitMs; waited += 100) {
    if (PollRequest(card, loyrequest::kAfterLogDone, nullptr, nullptr, &result)) return result == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  LogPrintf("Loyalty request %s no response", FixedGet(card->Card).c_str());
  return false;
}

// Chooses the file as ResponseName does, with the card number checked first for type 2 because it
// goes into the name.
void CYQLoyalty2::DeleteResponse(const memberblk_def* card) {
  RequestTable& t = T();
  const std::string number = FixedGet(card->Card);
  if (t.type == 2) {
    if (LoyaltyCardNameSafe(number)) loyfiles::Remove(loyfiles::CardFile(t.folders.response, number, "RSP"));
    return;
  }
  loyfiles::Remove(loyfiles::TillFile(t.folders.response, g_TillNo, "RSP"));
}

void CYQLoyalty2::PurgeRequests(bool all) {
  RequestTable& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const int64_t now = Now();
  for (auto it = t.entries.begin(); it != t.entries.end();) {
    // Whole minutes are compared: an age of 7259 seconds counts as 120 and stays, 7260 counts as
    // 121 and goes. A thread still working on an erased entry keeps it alive through its own
    // pointer.
    if (!all && (now - it->second->time) / 60 <= 120) {
      ++it;
      continue;
    }
    it = t.entries.erase(it);
  }
}

int CYQLoyalty2::PendingCount() {
  RequestTable& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  return static_cast<int>(t.entries.size());
}

// Null brings the system clock back.
void CYQLoyalty2::SetClock(int64_t (*now)()) { g_now = now ? now : &SystemNow; }

// With initDone cleared, the next IsReady reads the folders, type and timeout again.
void CYQLoyalty2::Forget() {
  RequestTable& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  t.entries.clear();
  t.initDone = t.ready = false;
  t.folders = loyfiles::Folders{};
}
