#include "till/exchange/OutReach.h"

#include <atomic>
#include <mutex>

#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/network/NetworkHooks.h"
#include "till/screen/MsgBox.h"

namespace {

struct Api {
  KWOUTREACH_TILL_FUNCTIONS(KWOUTREACH_MEMBER)
};

std::mutex g_loadLock;
Api g_api;
void* g_handle = nullptr;
std::atomic<bool> g_loaded{false};
std::atomic<bool> g_tested{false};
std::atomic<int32_t> g_status{KWOUTREACH_SERVER_OK};
std::atomic<bool> g_shownGood{true};

constexpr const char* kLibrary = "libKWOutReach.so";

// Binds the twelve names in their order; false at the first one missing.
bool Bind(void* lib, Api& api) {
#define KWOUTREACH_BIND(name)                                                          \
  api.name = reinterpret_cast<decltype(api.name)>(brenlo::dynlib::Symbol(lib, #name)); \
  if (!api.name) return false;
  KWOUTREACH_TILL_FUNCTIONS(KWOUTREACH_BIND)
#undef KWOUTREACH_BIND
  return true;
}

}  // namespace

int OutReachLoad() {
  std::lock_guard<std::mutex> lock(g_loadLock);
  if (g_loaded) return 1;
  std::string installed = brenlo::paths::Map(std::string("Exe\\") + kLibrary);
  void* lib = brenlo::paths::FileExists(installed) ? brenlo::dynlib::LoadPath(installed) : nullptr;
  if (!lib) lib = brenlo::dynlib::LoadPath(brenlo::dynlib::ProgramFolder() + "/" + kLibrary);
  if (!lib) return 0;
  Api api;
  if (!Bind(lib, api)) {
    brenlo::dynlib::Unload(lib);
    return 0;
  }
  g_api = api;
  g_handle = lib;
  g_loaded = true;
  return 1;
}

bool OutReachLoaded() { return g_loaded; }

int OutReachInit(const char* root, const char* server, const char* user, const char* password, int port) {
  if (!OutReachLoad()) return 0;
  return g_api.KWOutReach_Init(root, server, user, password, port);
}

int OutReachSetXferTo(const char* localFolder, const char* pattern, const char* remoteFolder, int jobId, int mode) {
  return g_loaded ? g_api.KWOutReach_SetXferTo(localFolder, pattern, remoteFolder, jobId, mode) : 0;
}

int OutReachSetXferFrom(const char* remoteFolder, const char* pattern, const char* localFolder, int jobId, int mode) {
  return g_loaded ? g_api.KWOutReach_SetXferFrom(remoteFolder, pattern, localFolder, jobId, mode) : 0;
}

int OutReachSetLog(KWOutReachLogFn log) {
  if (!g_loaded) return 0;
  g_api.KWOutReach_SetLog(log);
  return 1;
}

int OutReachHold(int jobId, int hold) { return g_loaded ? g_api.KWOutReach_Hold(jobId, hold) : 0; }

int OutReachKick() {
  if (!g_loaded) return 0;
  g_api.KWOutReach_Kick();
  return 1;
}

int OutReachTestConnection() {
  if (!g_loaded) return 0;
  int result = g_api.KWOutReach_TestConnection();
  g_tested = true;
  return result;
}

int OutReachProbeXferTo(int jobId, int32_t* state) { return g_loaded ? g_api.KWOutReach_ProbeXferTo(jobId, state) : 0; }

int OutReachSetOnStatusChange(KWOutReachStatusFn onChange) {
  if (!g_loaded) return 0;
  g_api.KWOutReach_SetOnStatusChange(onChange);
  return 1;
}

int OutReachCloseDown() {
  if (!g_loaded) return 0;
  g_api.KWOutReach_CloseDown();
  return 1;
}

int OutReachSetParams(const int32_t* periods) {
  if (!g_loaded) return 0;
  g_api.KWOutReach_SetParams(periods);
  return 1;
}

int IsRemoteProtocol() {
  int protocol = 0;
  CfgSysGetInt("RemoteProtocol", &protocol);
  return protocol == 1 || protocol == 2 ? 1 : 0;
}

bool OutReachLoyaltyTransferAdd(int jobId, const std::string& local, const std::string& remote, const char* pattern,
                                bool upload) {
  constexpr int kLoyaltyMode = 5;
  if (!OutReachLoad()) return false;
  // The library answers 0 only for a job that is queued already: the same folders and pattern.
  if (upload) OutReachSetXferTo(local.c_str(), pattern, remote.c_str(), jobId, kLoyaltyMode);
  else OutReachSetXferFrom(remote.c_str(), pattern, local.c_str(), jobId, kLoyaltyMode);
  return true;
}

void OutReachLoyaltyTransferRun() { OutReachKick(); }

void OutReachStatusSet(int32_t status) { g_status = status; }

int32_t OutReachStatusGet() { return g_status; }

void OutReachShowConnection() {
  int32_t status = g_status;
  bool good = status & KWOUTREACH_SERVER_OK;
  if (good == g_shownGood || !(status & KWOUTREACH_CHANGED) || !g_tested) return;
  auto show = brenlo::network::NetHooks().statusMessage;
  if (show) show(4, good ? nullptr : "Ftp failed");
  LogPrintf(good ? "Connection OK" : "Connection failed");
  g_shownGood = good;
}

void OutReachCheck() { OutReachShowConnection(); }

int OutReachWaitTransfers() {
  if (!g_loaded) return 0;
  int32_t state = 0;
  OutReachProbeXferTo(0, &state);
  int done = OutReachProbeXferTo(0, &state);
  if (state == 2 && done) return 1;
  CMsgBox& box = GlobalMsgBox();
  int seconds = 0;
  for (;;) {
    box.Set("${N} Remote Transfer", nullptr, "Continue", nullptr,
            "Waiting for remote data transfer...%d\nPress continue and transfer continues (in background)", seconds);
    // Each second's time-out ends the box's wait with 0; "Continue" (code 1567) with 1.
    TickSetWait(1000);
    int answer = box.Wait(true);
    TickSetWait(0);
    if (answer != 0) break;
    ++seconds;
    done = OutReachProbeXferTo(0, &state);
    if (state == 2 && done) break;
    if (state == 2) {
      state = 0;
      OutReachProbeXferTo(0, &state);
    }
  }
  box.Close();
  return 1;
}

void OutReachResetForTest() {
  std::lock_guard<std::mutex> lock(g_loadLock);
  if (g_loaded && g_api.KWOutReach_CloseDown) g_api.KWOutReach_CloseDown();
  if (auto reset = reinterpret_cast<decltype(&KWOutReach_ResetXfer)>(brenlo::dynlib::Symbol(g_handle, "KWOutReach_ResetXfer")))
    reset();
  g_loaded = false;
  g_api = Api{};
  g_handle = nullptr;   // kept loaded: a library's worker may still be ending
  g_tested = false;
  g_status = KWOUTREACH_SERVER_OK;
  g_shownGood = true;
}
