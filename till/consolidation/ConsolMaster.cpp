// Passing queue files on to the master: each folded file goes to the master's queue under its own name
// (copied under a temporary name, then renamed there), or waits in "DATA\QMaster" when the master cannot
// be reached; the waiting files are passed on later, oldest first.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/consolidation/Consol.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillRoutines.h"

namespace brenlo::consolidation {
namespace {

bool NetMasterAvailable() {
  return !network::g_OfflineFromMaster.load() && network::g_MasterReachable.load() && network::TheYQNet().Running();
}
int NetPutFile(int till, const char* local, const char* remote) {
  return network::TheYQNet().NetPut(till, local, remote, "F");
}
int NetRenameFile(int till, const char* from, const char* to) { return network::TheYQNet().NetRename(till, from, to); }

const ConsolNet kNetworkOps{&NetMasterAvailable, &NetPutFile, &NetRenameFile};
std::atomic<const ConsolNet*> g_Net{&kNetworkOps};

std::string WaitingFolder() { return brenlo::paths::Map("DATA\\QMaster"); }
std::string QueueTarget(const std::string& name) { return "C:\\Tpro\\DATA\\QLocal\\" + name; }

}  // namespace

void ConsolNetSet(const ConsolNet* net) { g_Net = net ? net : &kNetworkOps; }

bool FileToMaster(const std::string& localPath, const std::string& target) {
  const ConsolNet* net = g_Net.load();
  if (!net->masterAvailable()) return false;
  std::string temporary = target;
  temporary.back() = '1';
  const int master = network::MasterTill();
  int rc = net->put(master, localPath.c_str(), temporary.c_str());
  if (rc != 0) {
    LogPrintf("FileToMaster: YQNet.NetPut fail (%d), %s", rc, localPath.c_str());
    return false;
  }
  rc = net->rename(master, temporary.c_str(), target.c_str());
  if (rc != 0) {
    LogPrintf("FileToMaster: YQNet.NetRename fail (%d), %s", rc, temporary.c_str());
    return false;
  }
  return true;
}

void CConsol::PassOn(const std::string& path, const std::string& name, int caller) {
  if (g_IsMaster) {
    ConsolDeleteFile(path, caller);
    return;
  }
  if (!passFailed_ && FileToMaster(path, QueueTarget(name))) {
    ConsolDeleteFile(path, caller);
    return;
  }
  passFailed_ = true;
  const std::string waiting = WaitingFolder();
  brenlo::paths::MakeDirs(waiting);
  if (FileCopyEx(1, path.c_str(), (waiting + "/" + name).c_str()) != kFileCopyDone) {
    // Not parked: it stays in the queue and is taken again at the next pass.
    LogPrintf("CConsol: %s could not be parked for the master", name.c_str());
    return;
  }
  ConsolDeleteFile(path, caller);
}

int ConsolPassWaiting() {
  const std::string waiting = WaitingFolder();
  int passed = 0;
  for (;;) {
    std::string oldest;
    uint32_t oldestTime = 0xFFFFFFFFu;
    brenlo::file::FileList(waiting, "*", [&](const std::string& name, uint32_t mtime) {
      if (mtime < oldestTime || (mtime == oldestTime && name < oldest)) oldest = name, oldestTime = mtime;
    });
    if (oldest.empty()) return passed;
    const std::string path = waiting + "/" + oldest;
    if (!FileToMaster(path, QueueTarget(oldest))) return passed;
    ConsolDeleteFile(path, 20);
    ++passed;
  }
}

}  // namespace brenlo::consolidation
