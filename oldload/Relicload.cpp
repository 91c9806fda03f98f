#include "oldload/Relicload.h"

#include <atomic>

namespace brenlo::oldload {
namespace {

std::atomic<RelicloadLogFn> g_LoaderLog{nullptr};

// The loader is not built: said once; every reader answers as for a file it cannot read.
int Missing(int answer) {
  static std::atomic<bool> logged{false};
  RelicloadLogFn log = g_LoaderLog.load();
  if (log && !logged.exchange(true)) log("Relicload: old-format data loader not available");
  return answer;
}

}  // namespace

void RelicloadSetLog(RelicloadLogFn log) { g_LoaderLog.store(log); }
void RelicloadBaseDir(const char*) {}

int DLcfgsys_load() { return Missing(-1); }
cfgsys_def* GetOrv3cfgsys() { return nullptr; }
int DLcfgtill_load1(int, int) { return Missing(-1); }
cfgtill_def* GetOrv3cfgtill() { return nullptr; }
int DLcfgprt_load1(int) { return Missing(-77); }
int GetOrv3prt_cnt() { return 0; }
cfgprt_def* GetOrv3cfgprt(int) { return nullptr; }
void DLcfgprt_close() {}

int DLsrvr_open() { return Missing(-1); }
int DLsrvr_first(void*) { return 2; }
int DLsrvr_next(void*) { return 2; }
void DLsrvr_close() {}
int DLtabl_open() { return Missing(-1); }
int DLtabl_first(void*) { return 2; }
int DLtabl_next(void*) { return 2; }
void DLtabl_close() {}
int DLgrp_open() { return Missing(-1); }
int DLgrp_first(void*) { return 2; }
int DLgrp_next(void*) { return 2; }
void DLgrp_close() {}
int DLdept_open() { return Missing(-1); }
int DLdept_first(void*) { return 2; }
int DLdept_next(void*) { return 2; }
void DLdept_close() {}
dept_def* GetOrv3Dept(const void*) { return nullptr; }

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

}  // namespace brenlo::oldload
