#include "oldload/Relicload.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "oldload/LoaderBase.h"
#include "platform/paths/Paths.h"

namespace brenlo::oldload {
namespace {

std::atomic<RelicloadLogFn> g_LoaderLog{nullptr};

RecBase& Base() {
  static RecBase base{kDefaultOldBase};
  return base;
}

// A loader that is not built: said at every call (the host's log says it once); it answers as for a
// file it cannot read.
int Missing(int answer) {
  RelicloadLogFn log = g_LoaderLog.load();
  if (log) log("Relicload: old-format data loader not available");
  return answer;
}

}  // namespace

const RecBase* LoaderRecBase() { return &Base(); }

std::string LoaderJoin(const char* name) {
  std::string path = Base().folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + (name ? name : "");
}

std::string LoaderMap(const std::string& systemPath) { return paths::Map(systemPath); }

extern "C" {

void RelicloadSetLog(RelicloadLogFn log) { g_LoaderLog.store(log); }

void RelicloadBaseDir(const char* folder) { Base().folder = folder ? folder : kDefaultOldBase; }

const char* RelicloadBase() { return Base().folder.c_str(); }

void RelicloadMapDrive(char drive, const char* folder) { paths::SetDriveRoot(drive, folder ? folder : ""); }

FILE* fopen1(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  const std::string path = LoaderMap(LoaderJoin(name));
  return path.empty() ? nullptr : std::fopen(path.c_str(), mode);
}

intptr_t DLPtrToLong(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

int DLcfgsys_load() { return Missing(-1); }
cfgsys_def* GetOrv3cfgsys() { return nullptr; }
int DLcfgtill_load1(int, int) { return Missing(-1); }
cfgtill_def* GetOrv3cfgtill() { return nullptr; }
int DLcfgprt_load1(int) { return Missing(-77); }
int GetOrv3prt_cnt() { return 0; }
cfgprt_def* GetOrv3cfgprt(int) { return nullptr; }
void DLcfgprt_close() {}

int DLplumod_load() { return Missing(-1); }
plumod2_def* GetOrv3plumod(int) { return nullptr; }
int DLsched_init0(int) { return Missing(-1); }
int GetOrv3nsched() { return 0; }
schedule_def* GetOrv3psched(int) { return nullptr; }
void DLschedCloseDown() {}
int DLpaymeth_load() { return Missing(-1); }
paymeth_def* GetOrv3paymeth(int) { return nullptr; }
int DLpreset_load(int) { return Missing(-1); }
preset2_def* GetOrv3preset(int) { return nullptr; }
int DLfuncctrl_load() { return Missing(-1); }
funcctrl2_def* GetOrv3funcctrl(int) { return nullptr; }
int DLkmac_get(int, int, char*, int) { return Missing(-1); }
int DLexch_load() { return Missing(0); }
forex_def* GetOrv3forex(int) { return nullptr; }
int DLprom_load(int) { return Missing(-1); }
promdet_def* GetOrv3proms(int) { return nullptr; }

}  // extern "C"

}  // namespace brenlo::oldload
