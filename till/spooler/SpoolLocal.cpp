/*
 * Keeps jobs for other tills on disk, with the file name alone carrying the destination, owner,
 * printer and job number, so that parked jobs outlive the process. Put writes such a file; the
 * thread made by Start calls DeliverRound, which sends the files through SpoolSendRemote and
 * deletes those that got through. Put, DeliverRound and Clear work under lock_, while running_ is
 * atomic because Stop changes it without that lock.
 */
#include "till/spooler/SpoolLocal.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::text::Format;

namespace brenlo::spooler {

namespace {

// Splits "SPLOC_<dest>_<owner>_<name>_<job>.SPZ"; false for another name.
bool ParseParked(const std::string& file, int& destination, int& owner, std::string& name, int& job) {
  // "SPLOC_3_5_KITCHEN_812.SPZ" gives destination 3, owner 5, name KITCHEN and job 812: atoi stops
  // at the dot, so the extension need not be cut off.
  if (file.size() < 6 || !text::EqualNoCase(file.substr(0, 6), "SPLOC_")) return false;
  const std::string rest = file.substr(6);
  const size_t a = rest.find('_');
  const size_t b = a == std::string::npos ? a : rest.find('_', a + 1);
  const size_t c = b == std::string::npos ? b : rest.find('_', b + 1);
  if (c == std::string::npos) return false;
  destination = std::atoi(rest.substr(0, a).c_str());
  owner = std::atoi(rest.substr(a + 1, b - a - 1).c_str());
  name = rest.substr(b + 1, c - b - 1).substr(0, 50);
  job = std::atoi(rest.substr(c + 1).c_str());
  return !name.empty();
}

}  // namespace

CSpoolLocal& CSpoolLocal::Instance() {
  static CSpoolLocal local;
  return local;
}

std::string CSpoolLocal::Folder() const { return paths::Map("SPOOL\\SpoolLocal"); }

int CSpoolLocal::Init() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (initialised_) return 1;
  initialised_ = true;
  int v = 0;
  IniGetInt(nullptr, "SPOOL_LOCAL", &v);
  enabled_ = v > 0;
  if (enabled_) LogPrintf("CSpoolLocal::Init local spooling enabled");
  const std::string folder = Folder();
  if (!folder.empty()) paths::MakeDirs(folder);
  return 1;
}

// Runs Init itself, so Put and Start work whichever comes first; the setting is read once and then
// kept until Reset.
bool CSpoolLocal::Enabled() {
  Init();
  return enabled_;
}

bool CSpoolLocal::Put(const std::string& content, int destination, int ownerTill, const std::string& name, int jobNo) {
  if (!Enabled() || destination == g_TillNo) return false;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::string parked = Format("SPLOC_%d_%d_%s_%d.SPZ", destination, ownerTill, name.c_str(), jobNo);
  const std::string folder = Folder();
  file::WriteResult w{};
  if (!folder.empty() && paths::MakeDirs(folder)) w = file::WriteFileAtomic(folder + "/" + parked, content.data(), content.size(), 0600);
  if (!folder.empty() && w) return true;
  LogPrintf("CSpoolLocal::Put %s error %d", parked.c_str(), w.error);
  return false;
}

int CSpoolLocal::DeliverRound() {
  // Tills that failed in this round, remembered across restarts of the listing: of three jobs for
  // an unreachable till 4 only the first is tried, and the others wait for the next round.
  bool failed[256] = {};
  int delivered = 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::string folder = Folder();
  if (folder.empty()) return 0;
  for (bool again = true; again;) {
    again = false;
    std::vector<std::string> files;
    file::FileList(folder, "*.SPZ", [&](const std::string& f, uint32_t) { files.push_back(f); });
    for (const std::string& f : files) {
      int destination = 0, owner = 0, job = 0;
      std::string name;
      if (!text::EqualNoCase(f.substr(0, std::min<size_t>(5, f.size())), "SPLOC")) continue;
      if (!ParseParked(f, destination, owner, name, job)) {
        LogPrintf("CSpoolLocal::ThreadSpoolLocal bad filename %s", f.c_str());
        continue;
      }
      bool done = false;
      // A file naming a till outside 1 to 255 is not sent; the check also keeps the index inside
      // failed.
      if (destination >= 1 && destination <= 255 && !failed[destination]) {
        std::vector<uint8_t> data;
        if (file::ReadWholeFile(folder + "/" + f, data)) {
          const std::string content(data.begin(), data.end());
          done = SpoolSendRemote(destination, owner, name, g_TillNo, job, content) == 0;
        }
        if (!done) failed[destination] = true;
      }
      // After a Clear that could not delete some file, parked jobs are removed here even when
      // their delivery did not succeed, which completes the clearing.
      if (done || clearFailed_) {
        file::FileRemove(folder + "/" + f);
        if (done) ++delivered;
        again = true;   // the listing changed: start again from its beginning
        break;
      }
    }
  }
  // Reached only after a pass over the listing that removed nothing.
  clearFailed_ = false;
  return delivered;
}

int CSpoolLocal::Start() {
  if (!Enabled() || running_) return running_ ? 1 : 0;
  running_ = true;
  thread_ = std::thread([this] {
    RegThread("ThreadSpoolLocal0");
    while (running_) {
      // The two seconds are slept in 20 slices of 100 ms, so that an idle thread sees Stop within
      // about one slice.
      for (int i = 0; i < 20 && running_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (running_) DeliverRound();
    }
  });
  return 1;
}

int CSpoolLocal::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
  return 1;
}

void CSpoolLocal::Clear() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::string folder = Folder();
  if (folder.empty()) return;
  file::FileList(folder, "*.SPZ", [&](const std::string& f, uint32_t) {
    if (file::FileRemove(folder + "/" + f) != 0) clearFailed_ = true;
  });
}

void CSpoolLocal::Reset() {
  // The thread is joined before the lock is taken: its round needs lock_ too, and joining while
  // holding it would leave both waiting for each other.
  Stop();
  std::lock_guard<std::recursive_mutex> hold(lock_);
  initialised_ = enabled_ = clearFailed_ = false;
}

}  // namespace brenlo::spooler
