/*
 * Names, places and tests the files through which the till and the loyalty host talk. ReadFolders
 * settles the two folders, TillFile and CardFile build names in them, WriteRequest leaves a
 * request there, and ResponseComplete with PauseForCancel forms the polling loop for the answer.
 * Paths stay system paths until Disk maps them, just before the disk is touched. The one piece of
 * state held here is the main worker override; settings are asked for at each call.
 */
#include "till/interfaces/LoyaltyFiles.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/screen/KWTouch.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/transaction/TransactionHooks.h"

namespace loyfiles {

const char* const kTitle = "${N} Loyalty";

namespace {

// Blanks go first, so a separator followed by blanks is still found and cut. The name builders add
// their own backslash. A folder of separators alone becomes empty, which ReadFolders treats as not
// set.
std::string Trimmed(const std::string& folder) {
  std::string f(brenlo::text::TrimBlanks(folder));
  while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  return f;
}

bool RemoteProtocol() {
  const ShellHooks& h = Hooks();
  return h.isRemoteProtocol && h.isRemoteProtocol();
}

}  // namespace

int ReadFolders(Folders& f) {
  // Reset first: after a return of 0 the caller holds empty folders, not those of an earlier call.
  f = Folders{};
  f.useFtp = CfgSysInt("LoyUseFtp") != 0;
  if (!f.useFtp) {
    std::string folder;
    if (!CfgSysGetString("LoyReq", folder) || Trimmed(folder).empty()) return 0;
    f.request = f.response = Trimmed(folder);
    f.ready = true;
    return 1;
  }
  // From here on the result is 1 even when nothing can be sent, so an FTP caller must look at
  // `ready`, not at the return value.
  if (!RemoteProtocol()) return 1;
  brenlo::transaction::TransactionHooks& h = brenlo::transaction::TranHooks();
  if (!h.loyaltyTransferAdd) {
    if (LogOnce("LoyaltyTransfer")) LogPrintf("CYQLoyalty::Init: the outbound transfer library is not available");
    return 1;
  }
  const std::string work = "Work\\Loyalty";
  for (const char* sub : {"\\Log", "\\Req", "\\Rsp"}) brenlo::paths::MakeDirs(Disk(work + sub));
  f.request = work + "\\Req";
  f.response = work + "\\Rsp";
  std::string req, logPath;
  CfgSysGetString("LoyReq", req);
  CfgSysGetString("LoyLogPath", logPath);
  // The host's folder holds the answers of every till: this till fetches (and removes there) only its
  // own answer and those of cards, so that no till takes another's answer away.
  const std::string ownAnswer = brenlo::text::Format("LOY%03d.RSP", g_TillNo);
  // The chain stops at the first refused registration: `ready` stays false although both folder
  // names are already filled in.
  f.ready = h.loyaltyTransferAdd(512, Disk(work + "\\Log"), Trimmed(logPath), "*.*", true) &&
            h.loyaltyTransferAdd(2, Disk(f.request), Trimmed(req), "*.REQ", true) &&
            h.loyaltyTransferAdd(4, Disk(f.response), Trimmed(req), ownAnswer.c_str(), false) &&
            h.loyaltyTransferAdd(4, Disk(f.response), Trimmed(req), "LID*.RSP", false);
  return 1;
}

void RunTransfers() {
  brenlo::transaction::TransactionHooks& h = brenlo::transaction::TranHooks();
  if (h.loyaltyTransferRun) h.loyaltyTransferRun();
}

int LoyType() { return CfgSysInt("LoyType"); }
int LoyLogType() { return CfgSysInt("LoyLogType"); }

bool WaitsAfterLog() {
  const ShellHooks& h = Hooks();
  int value = h.tradesAsCanteen && h.tradesAsCanteen() ? 0 : 1;
  IniGetInt(nullptr, "KWLOYIBSX", &value);
  return value != 0;
}

int TimeoutSeconds() {
  int seconds = 10;
  if (!CfgSysGetInt("LoyTMO", &seconds)) seconds = 10;
  // A negative setting counts as 0, so a deadline built from it never starts in the past.
  return seconds < 0 ? 0 : seconds;
}

namespace {
bool (*g_isMainWorker)() = nullptr;
}  // namespace

void SetMainWorker(bool (*isMainWorker)()) { g_isMainWorker = isMainWorker; }

// With neither an override nor the spooler's hook the answer is false, and callers then behave as
// on a background thread: no boxes and no cancel key.
bool OnMainWorker() {
  if (g_isMainWorker) return g_isMainWorker();
  const brenlo::spooler::SpoolerHooks& h = brenlo::spooler::SpoolHooks();
  return h.isMainThread && h.isMainThread();
}

bool PauseForCancel(bool mainWorker) {
  const auto start = std::chrono::steady_clock::now();
  if (mainWorker && (WaitCancelOrTimeout(100) || KWTouch().closing)) return true;
  // A driver's screens keep a clock of their own: the host on the other side needs the real time.
  const auto left = std::chrono::milliseconds(100) - (std::chrono::steady_clock::now() - start);
  // Sleeps what remains of the round: a key wait that came back after 30 ms leaves 70.
  // ResponseComplete relies on this spacing, since it compares sizes between polls.
  if (left > std::chrono::milliseconds(0)) std::this_thread::sleep_for(left);
  return false;
}

std::string TillFile(const std::string& folder, int till, const char* ext) {
  return brenlo::text::Format("%s\\LOY%03d.%s", folder.c_str(), till, ext);
}

// The card text goes into the path as it stands, so it must have passed LoyaltyCardNameSafe
// before.
std::string CardFile(const std::string& folder, const std::string& card, const char* ext) {
  return brenlo::text::Format("%s\\LID%s.%s", folder.c_str(), card.c_str(), ext);
}

std::string Disk(const std::string& systemPath) { return brenlo::paths::Map(systemPath); }

void Remove(const std::string& systemPath) {
  const std::string disk = Disk(systemPath);
  if (!disk.empty()) brenlo::file::FileRemove(disk);
}

bool WriteRequest(const std::string& systemPath, const std::string& line) {
  const std::string disk = Disk(systemPath);
  if (disk.empty()) return false;
  // Written beside its name and renamed into place: the host, polling its folder, never takes a
  // request half written (an empty one read as a card number of nothing).
  const std::string text = line + "\r\n";
  return static_cast<bool>(brenlo::file::WriteFileAtomicUnsynced(disk, text.data(), text.size()));
}

// Sizes seen as missing, 40, 95, 95 give false, false, false, true. A file that vanishes sets the
// memory back to -1 and must be seen twice again. An empty file seen twice also counts as
// complete; the parser then reports it.
bool ResponseComplete(const std::string& diskPath, int64_t& lastSize) {
  brenlo::file::FileStamp stamp;
  if (diskPath.empty() || !brenlo::file::IsRegularFile(diskPath) || !brenlo::file::StampOf(diskPath, stamp)) {
    lastSize = -1;
    return false;
  }
  const int64_t size = static_cast<int64_t>(stamp.size);
  const bool same = size == lastSize;
  lastSize = size;
  return same;
}

}  // namespace loyfiles
