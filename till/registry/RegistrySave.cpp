// Background saves of transaction files to the master ("TRANSAVEMODE" 2 and more): a dispatch on a
// slave snapshots the file and a worker sends the snapshot, so the trading screen is free at once. One
// job per transaction number; a save arriving while its job sends marks the job "again", and the job
// then snapshots the current file anew and sends that too. A failed transfer is tried again, waiting
// longer each time, until it goes through or the service stops: the job stays pending meanwhile, so
// no till reopens the master's older copy.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/network/TrnPath.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

struct CYQRegistryTrx::CTranSaveToMaster {
  uint32_t number = 0;
  bool again = false;
  int attempts = 0;
  std::string temp;     // "C:\Tpro\Temp\%08x.TRN"
  std::string source;   // the transaction's own file, the same path on the master
};

namespace {

constexpr int kFirstRetryMs = 250, kLastRetryMs = 8000;

struct Pending {
  std::mutex lock;
  std::condition_variable wake;   // a stop, or a job that ended
  std::map<uint32_t, std::shared_ptr<CYQRegistryTrx::CTranSaveToMaster>> jobs;
  int running = 0;
  bool stopping = false;
};

Pending& P() {
  static Pending p;
  return p;
}

// Copies the transaction file to the job's snapshot; false when it cannot be read or written.
bool Snapshot(const CYQRegistryTrx::CTranSaveToMaster& job) {
  std::vector<uint8_t> data;
  if (!file::ReadWholeFile(paths::Map(job.source), data)) return false;
  const std::string temp = paths::Map(job.temp);
  paths::MakeDirs(paths::Map("C:\\Tpro\\Temp"));
  return static_cast<bool>(file::WriteFileAtomic(temp, data.data(), data.size()));
}

}  // namespace

bool CYQRegistryTrx::SaveToMaster(const CTransaction& t) {
  if (IsLocal()) return true;
  const uint32_t number = t.head.TrnNo;
  Pending& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  if (auto it = p.jobs.find(number); it != p.jobs.end()) {
    it->second->again = true;
    return true;
  }
  auto job = std::make_shared<CTranSaveToMaster>();
  job->number = number;
  job->temp = text::Format("C:\\Tpro\\Temp\\%08x.TRN", number);
  job->source = network::TrnPath(number);
  if (!Snapshot(*job)) LogPrintf("CYQRegistryTrx::SaveToMaster %s: no snapshot", job->source.c_str());
  try {
    std::thread([this, job] { ThreadSaveToMaster(job); }).detach();
  } catch (const std::system_error&) {
    LogPrintf("CYQRegistryTrx::SaveToMaster: AfxBeginThread!");
    return false;
  }
  ++p.running;
  p.jobs[number] = job;
  return true;
}

void CYQRegistryTrx::ThreadSaveToMaster(std::shared_ptr<CTranSaveToMaster> job) {
  RegThread("CYQRegistryTrx::ThreadSaveToMaster");
  Pending& p = P();
  int waitMs = kFirstRetryMs;
  for (;;) {
    ++job->attempts;
    const int error = Net().NetPut(network::MasterTill(), job->temp.c_str(), job->source.c_str(), "F");
    if (error) LogPrintf("CYQRegistryTrx::ThreadSaveToMaster %s error %d", job->source.c_str(), error);
    std::unique_lock<std::mutex> hold(p.lock);
    if (job->again) {
      // A newer save came meanwhile: it is the one to send, whatever became of this transfer.
      job->again = false;
      if (!Snapshot(*job)) LogPrintf("CYQRegistryTrx::ThreadSaveToMaster %s: no snapshot", job->source.c_str());
      waitMs = kFirstRetryMs;
      continue;
    }
    if (error) {
      if (!p.wake.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return p.stopping || job->again; })) {
        waitMs = std::min(waitMs * 2, kLastRetryMs);
        continue;
      }
      if (!p.stopping) continue;   // the again flag: taken at the top of the next round
      // The service stops: the job stays pending with its snapshot; the next dispatch sends it again.
      --p.running;
      p.wake.notify_all();
      break;
    }
    file::FileRemove(paths::Map(job->temp));
    p.jobs.erase(job->number);
    --p.running;
    p.wake.notify_all();
    break;
  }
  UnregThread();
}

bool CYQRegistryTrx::SavePending(const CTransaction& t) {
  if (IsLocal()) return true;
  Pending& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.jobs.find(t.head.TrnNo) == p.jobs.end();
}

std::vector<std::pair<uint32_t, int>> CYQRegistryTrx::SaveJobs() {
  Pending& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  std::vector<std::pair<uint32_t, int>> out;
  for (const auto& [number, job] : p.jobs) out.push_back({number, job->attempts});
  return out;
}

bool CYQRegistryTrx::SaveJobsWait(int ms) {
  Pending& p = P();
  std::unique_lock<std::mutex> hold(p.lock);
  return p.wake.wait_for(hold, std::chrono::milliseconds(ms), [&] { return p.jobs.empty(); });
}

void CYQRegistryTrx::SaveJobsStop() {
  Pending& p = P();
  std::unique_lock<std::mutex> hold(p.lock);
  p.stopping = true;
  p.wake.notify_all();
  p.wake.wait(hold, [&] { return p.running == 0; });
  p.jobs.clear();
  p.stopping = false;
}

}  // namespace brenlo::registry
