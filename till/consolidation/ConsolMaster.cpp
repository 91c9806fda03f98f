// Passing queue files on to the master: each folded file goes to the master's queue under its own name
// (copied under a temporary name, then renamed there), or waits in "DATA\QMaster" when the master cannot
// be reached; the waiting files are passed on later, oldest first.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/base/Settings.h"
#include "till/consolidation/Consol.h"
#include "till/exchange/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillRoutines.h"

namespace brenlo::consolidation {
namespace {

// Whether the master answers, off-line or not: a till that went on without its master at the start
// still hands its sales to it once it answers.
bool NetMasterAvailable() { return network::g_MasterReachable.load() && network::TheYQNet().Running(); }
int NetPutFile(int till, const char* local, const char* remote) {
  return network::TheYQNet().NetPut(till, local, remote, "F");
}
int NetRenameFile(int till, const char* from, const char* to) { return network::TheYQNet().NetRename(till, from, to); }

const ConsolNet kNetworkOps{&NetMasterAvailable, &NetPutFile, &NetRenameFile};
std::atomic<const ConsolNet*> g_Net{&kNetworkOps};

std::string WaitingFolder() { return brenlo::paths::Map("DATA\\QMaster"); }

// Whether files wait parked: -1 not looked at yet, 0 none, 1 some. While some wait, newly folded files
// are parked behind them so that the master takes every file in the order it was folded.
std::atomic<int> g_Parked{-1};

bool ParkedWaiting() {
  if (g_Parked.load() < 0) {
    bool any = false;
    brenlo::file::FileList(WaitingFolder(), "*", [&](const std::string&, uint32_t) { any = true; });
    g_Parked = any ? 1 : 0;
  }
  return g_Parked.load() != 0;
}
std::string QueueTarget(const std::string& name) { return "C:\\Tpro\\DATA\\QLocal\\" + name; }

}  // namespace

void ConsolNetSet(const ConsolNet* net) {
  g_Net = net ? net : &kNetworkOps;
  ConsolParkedForget();
}

void ConsolParkedForget() { g_Parked = -1; }

namespace {

// A disk path below the installation root as a path relative to it (which the path mapping takes below
// the root again).
std::string RootRelative(const std::string& diskPath) {
  const std::string root = brenlo::paths::InstallRoot() + "/";
  return diskPath.compare(0, root.size(), root) == 0 ? diskPath.substr(root.size()) : diskPath;
}

// "TRANDISPATCHMODE" of the till's settings file: 1 passes files on through the receiving till's
// installation share.
int DispatchMode() {
  int mode = 0;
  IniGetInt(nullptr, "TRANDISPATCHMODE", &mode);
  return mode;
}

// Copies under the temporary name (last character '1'), then renames there: by inter-till transfer, or
// with the dispatch mode 1 through the receiving till's installation share.
bool PassFile(const char* who, int till, const std::string& localPath, const std::string& target, int shareMode) {
  const ConsolNet* net = g_Net.load();
  std::string temporary = target;
  temporary.back() = '1';
  int rc = 0;
  if (shareMode == 1 && net == &kNetworkOps) {
    const std::string remote = temporary.size() > 2 && temporary[1] == ':' ? temporary.substr(2) : temporary;
    if (!CYQUtil::PutFile(till, RootRelative(localPath).c_str(), remote.c_str(), &rc)) {
      LogPrintf("%s: CYQUtil::PutFile fail (%d), %s", who, rc, localPath.c_str());
      return false;
    }
  } else if ((rc = net->put(till, localPath.c_str(), temporary.c_str())) != 0) {
    LogPrintf("%s: YQNet.NetPut fail (%d), %s", who, rc, localPath.c_str());
    return false;
  }
  brenlo::base::StepReached("pass:copied");
  rc = net->rename(till, temporary.c_str(), target.c_str());
  if (rc != 0) {
    LogPrintf("%s: YQNet.NetRename fail (%d), %s", who, rc, temporary.c_str());
    return false;
  }
  return true;
}

// The data master when the system has one of its own (no master till and "DataMasterTill" set) and it
// is another till; 0 otherwise.
int DataMasterTarget() {
  int dataMaster = 0;
  if (!CfgSysNoMaster() || !CfgSysGetInt("DataMasterTill", &dataMaster) || dataMaster <= 0) return 0;
  return dataMaster != g_TillNo ? dataMaster : 0;
}

}  // namespace

namespace {

bool FileToMasterBy(int shareMode, const std::string& localPath, const std::string& target) {
  if (!g_Net.load()->masterAvailable()) return false;
  return PassFile("FileToMaster", network::MasterTill(), localPath, target, shareMode);
}

bool FileToDataMasterTill(int dataMaster, int shareMode, const std::string& localPath, const std::string& target) {
  if (dataMaster == 0) return true;
  if (!g_Net.load()->masterAvailable()) return false;
  return PassFile("FileToDataMaster", dataMaster, localPath, target, shareMode);
}

}  // namespace

bool FileToMaster(const std::string& localPath, const std::string& target) {
  return FileToMasterBy(DispatchMode(), localPath, target);
}

bool FileToDataMaster(const std::string& localPath, const std::string& target) {
  return FileToDataMasterTill(DataMasterTarget(), DispatchMode(), localPath, target);
}

bool ConsolPassesOn() { return !g_IsMaster || DataMasterTarget() != 0; }

void CConsol::PassOn(const std::string& path, const std::string& name, int caller) {
  // The data master and the dispatch mode are read once per pass (a configuration or settings file read
  // for every file would cost more than passing the file on).
  if (g_IsMaster && dataMaster_ < 0) dataMaster_ = DataMasterTarget();
  if (g_IsMaster && dataMaster_ == 0) {
    ConsolDeleteFile(path, caller);
    return;
  }
  if (dispatchMode_ < 0) dispatchMode_ = DispatchMode();
  // Once a file of this pass failed, or while older files wait, the file is parked without being sent
  // (a file both sent and parked would reach the master twice).
  if (!passFailed_ && !ParkedWaiting()) {
    const bool passed = g_IsMaster ? FileToDataMasterTill(dataMaster_, dispatchMode_, path, QueueTarget(name))
                                   : FileToMasterBy(dispatchMode_, path, QueueTarget(name));
    if (passed) {
      brenlo::base::StepReached("pass:passed");
      remover_.Remove(path, caller);
      return;
    }
    LogPrintf("CConsol: the master cannot be reached; folded files wait in DATA\\QMaster");
  }
  passFailed_ = true;
  const std::string waiting = WaitingFolder();
  brenlo::paths::MakeDirs(waiting);
  if (FileCopyEx(1, path.c_str(), (waiting + "/" + name).c_str()) != kFileCopyDone) {
    // Not parked: it stays in the queue and is taken again at the next pass.
    LogPrintf("CConsol: %s could not be parked for the master", name.c_str());
    return;
  }
  g_Parked = 1;
  brenlo::base::StepReached("pass:parked");
  remover_.Remove(path, caller);
}

bool ConsolParkedReady() { return ConsolPassesOn() && ParkedWaiting() && g_Net.load()->masterAvailable(); }

int ConsolRemoveCopyLeftovers() {
  const std::string queue = ConsolQueueFolder();
  std::vector<std::string> names;
  for (const char* pattern : {"*.TR1.??????", "*.TE1.??????"})
    brenlo::file::FileList(queue, pattern, [&](const std::string& name, uint32_t) { names.push_back(name); });
  int removed = 0;
  for (const std::string& name : names) {
    if (brenlo::file::FileRemove(queue + "/" + name) != 0) continue;
    LogPrintf("CConsol: copy left over by a pass cut short removed: %s", name.c_str());
    ++removed;
  }
  return removed;
}

int ConsolPassWaiting() {
  const std::string waiting = WaitingFolder();
  // One listing per call, oldest first (by time, then name); a file parked meanwhile waits for the next.
  std::vector<std::pair<uint32_t, std::string>> files;
  brenlo::file::FileList(waiting, "*", [&](const std::string& name, uint32_t mtime) { files.emplace_back(mtime, name); });
  std::sort(files.begin(), files.end());
  int passed = 0;
  bool all = true;
  for (const auto& [mtime, name] : files) {
    const std::string path = waiting + "/" + name;
    const bool ok = g_IsMaster ? FileToDataMaster(path, QueueTarget(name)) : FileToMaster(path, QueueTarget(name));
    if (!ok) {
      all = false;
      break;
    }
    brenlo::base::StepReached("pass:passed");
    ConsolDeleteFile(path, 20);
    ++passed;
  }
  if (all) g_Parked = 0;
  if (passed > 0) LogPrintf("CConsol: %d parked files passed on to the master%s", passed, all ? "" : ", others wait");
  return passed;
}

}  // namespace brenlo::consolidation
