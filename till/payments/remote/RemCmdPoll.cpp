// The scan of the remote-command folder "DATA\REMIN". Nothing authenticates a command file: each one
// taken is logged, and the site's set-up leaves the folder writable by the site's group only.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/transaction/GlobalStatus.h"

namespace {

constexpr size_t kCommandFileMax = 64 * 1024;

std::atomic<uint16_t> g_Counter{0};        // master: files handed to other tills
std::atomic<uint16_t> g_MasterCounter{0};  // slave: the master's counter last seen
std::atomic<bool> g_CounterSeen{false};
std::atomic<bool> g_FetchPending{false};

std::string Folder() { return brenlo::paths::Map("DATA\\REMIN"); }

// The names of the folder as one read found them, looked up without regard to case: a scan reads the
// folder once however many files wait in it. Files the scan writes itself are added.
class FolderNames {
 public:
  explicit FolderNames(std::string folder) : folder_(std::move(folder)) {
    brenlo::file::FileList(folder_, "*", [this](const std::string& name, uint32_t) { Add(name); });
  }
  void Add(const std::string& name) { names_[brenlo::text::ToUpper(name)] = name; }
  void Remove(const std::string& name) { names_.erase(brenlo::text::ToUpper(name)); }
  // The on-disk path of the file; "" when absent.
  std::string Path(const std::string& name) const {
    const auto it = names_.find(brenlo::text::ToUpper(name));
    return it == names_.end() ? std::string() : folder_ + "/" + it->second;
  }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::unordered_map<std::string, std::string> names_;
};

void LogFileOnce(const std::string& name, const char* what) {
  if (LogOnce("Remote command file " + brenlo::text::ToUpper(name)))
    LogPrintf("Remote command file %s: %s", name.c_str(), what);
}

// The first line of a command file; false for a file that cannot be read or is not text.
bool FirstLine(const std::vector<uint8_t>& data, std::string& line) {
  line.clear();
  for (uint8_t c : data) {
    if (c == '\r' || c == '\n') break;
    if (c == 0 || (c < 0x20 && c != '\t')) return false;
    line.push_back(static_cast<char>(c));
  }
  return true;
}

// "TILL.TXT" (withMaster) or "TILLX.TXT": a copy for each till of the range whose previous command
// is not outstanding. True when a till other than this one received a new file.
bool FanOut(FolderNames& names, const std::string& path, const char* name, bool withMaster) {
  std::vector<uint8_t> data;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(path, data, &error, kCommandFileMax)) {
    LogPrintf("%s cannot be read (%d): removed", name, error);
    brenlo::file::FileRemove(path);
    return false;
  }
  LogPrintf("Remote command %s for the tills taken (owner %s)", name, brenlo::file::FileOwnerName(path).c_str());
  bool newForOther = false;
  const int first = TillLow > 0 ? TillLow : 1, last = first + CachedCfgSys.Tills - 1;
  for (int till = first; till <= last && till <= 255; ++till) {
    if (!withMaster && till == g_TillNo) continue;
    const std::string target = brenlo::text::Format("TILL%03d.TXT", till);
    const int status = CGlobalStatus::GetCommandStatus(till);
    if (!names.Path(target).empty() || status == 1) {
      LogPrintf("%s for till %d rejected (st=%d)", name, till, status);
      continue;
    }
    // Written whole under a temporary name and renamed: a till never takes half a command.
    if (!brenlo::file::WriteFileAtomic(names.Folder() + "/" + target, data.data(), data.size())) {
      LogPrintf("%s for till %d cannot be written", name, till);
      continue;
    }
    names.Add(target);
    if (till != g_TillNo) newForOther = true;
  }
  brenlo::file::FileRemove(path);
  names.Remove(name);
  return newForOther;
}

// A command line for this till: its status 1 and the line queued.
void Take(const std::string& text) {
  LogPrintf("Remote command for till %d: %s", g_TillNo, text.c_str());
  CGlobalStatus::SetCommandStatus(g_TillNo, 1, 0, text);
  RemCmdQueue(text);
}

// This till's own file: the first line taken, the file deleted.
void TakeOwnFile(const std::string& path) {
  LogPrintf("Remote command file %s (owner %s)", path.c_str(), brenlo::file::FileOwnerName(path).c_str());
  std::vector<uint8_t> data;
  int error = 0;
  std::string line;
  const bool read = brenlo::file::ReadWholeFile(path, data, &error, kCommandFileMax);
  brenlo::file::FileRemove(path);
  if (!read || !FirstLine(data, line)) {
    LogPrintf("Remote command file %s unreadable or not text (%d)", path.c_str(), error);
    CGlobalStatus::SetCommandStatus(g_TillNo, -1, 0, "Unreadable command file");
    return;
  }
  Take(line);
}

// "HHDATAEXPORT.TXT" with the word "EXPORT": the hand-held devices' files written anew. While the
// export is not available the file stays for the day it is.
void HandHeldExport(const std::string& path) {
  PaymentHooks::DayServices& day = PaymentHooksGet().day;
  if (!day.extExportData) {
    LogFileOnce("HHDATAEXPORT.TXT", "the hand-held export is not available");
    return;
  }
  LogPrintf("Remote command file %s (owner %s)", path.c_str(), brenlo::file::FileOwnerName(path).c_str());
  std::vector<uint8_t> data;
  std::string line;
  const bool read = brenlo::file::ReadWholeFile(path, data, nullptr, kCommandFileMax) && FirstLine(data, line);
  brenlo::file::FileRemove(path);
  const std::string word(brenlo::text::TrimBlanks(line).substr(0, 6));
  if (!read || !brenlo::text::EqualNoCase(word, "EXPORT")) {
    LogPrintf("HHDATAEXPORT.TXT without EXPORT: <%s>", line.c_str());
    return;
  }
  LogPrintf("HHDATAEXPORT: hand-held export %s", day.extExportData(0) ? "written" : "failed");
}

void MasterPoll(FolderNames& names) {
  if (!brenlo::paths::FileExists(names.Folder())) {
    // Nothing authenticates a command file: only the site's group may drop one here.
    brenlo::paths::MakeDirs(names.Folder());
    brenlo::file::FolderSetShared(names.Folder());
    LogPrintf("Remote command folder %s created for the site's group", names.Folder().c_str());
  }
  bool newForOther = false;
  if (std::string p = names.Path("TILL.TXT"); !p.empty()) newForOther |= FanOut(names, p, "TILL.TXT", true);
  if (std::string p = names.Path("TILLX.TXT"); !p.empty()) newForOther |= FanOut(names, p, "TILLX.TXT", false);
  if (newForOther) g_Counter.fetch_add(1);
  if (!names.Path(brenlo::text::Format("YQBACKUP%03d.TXT", g_TillNo)).empty() || !names.Path("YQBACKUP000.TXT").empty())
    YQRemCmdBackup();
  if (std::string p = names.Path("HHDATAEXPORT.TXT"); !p.empty()) HandHeldExport(p);
  if (std::string n = brenlo::text::Format("ALERT%03d.TXT", g_TillNo); !names.Path(n).empty()) LogFileOnce(n, "left");
  if (!names.Path("YQPROBE.TXT").empty()) LogFileOnce("YQPROBE.TXT", "left");
}

// A till that is not the master fetches its file from the master once the master's counter moved,
// into a temporary file of its own, and removes the master's copy when it has it.
void SlavePoll() {
  if (!g_FetchPending.exchange(false)) return;
  const int master = brenlo::network::MasterTill();
  const std::string remote = brenlo::text::Format("C:\\Tpro\\DATA\\REMIN\\TILL%03d.TXT", g_TillNo);
  const std::string local = brenlo::text::Format("Temp\\REMCMD%03d.TXT", g_TillNo);
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  const int rc = net.NetFetch(master, remote.c_str(), local.c_str(), "F");
  if (rc != 0) {
    LogPrintf("RemCmdPoll: no command file from till %d (%d)", master, rc);
    return;
  }
  net.RemoveFile(master, remote.c_str());
  TakeOwnFile(brenlo::paths::Map(local));
}

}  // namespace

void RemCmdPoll() {
  if (!g_IsMaster) SlavePoll();
  FolderNames names(Folder());
  if (g_IsMaster) MasterPoll(names);
  if (std::string p = names.Path(brenlo::text::Format("TILL%03d.TXT", g_TillNo)); !p.empty()) TakeOwnFile(p);
}

uint16_t RemoteCommandCounter() { return g_Counter.load(); }

void RemoteCommandCounterTake(uint16_t counter) {
  const bool seen = g_CounterSeen.exchange(true);
  if (seen && g_MasterCounter.exchange(counter) != counter) g_FetchPending = true;
  if (!seen) {
    g_MasterCounter = counter;
    g_FetchPending = true;   // a file may have come while this till was away
  }
}

bool RemoteCommandFetchPending() { return g_FetchPending.load(); }
