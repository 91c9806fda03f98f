// The 10 ms timer of the user-interface work thread and its periodic jobs.
#include "till/shell/WorkTimer.h"

#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/ShellHooks.h"

void WorkTimerProc(WorkTimerState& w, int64_t now, const std::function<bool()>& stopping) {
  ShellHooks& h = Hooks();
  // the timer runs on its own loop and never pumps messages inside a tick, so it cannot re-enter
  w.busy = true;
  int64_t elapsed = now - w.previous;
  if (elapsed > 20000 || elapsed < 0) {   // the clock was changed
    w.previous = now;
    w.busy = false;
    return;
  }
  int ms = static_cast<int>(elapsed);
  if (h.messageControlTick) h.messageControlTick(ms);
  int canteenMode = (g_TillMode >> 1) & 3;
  if (canteenMode == 1 && h.canteenTick) h.canteenTick(ms);
  if (canteenMode == 2 && g_IsDataMaster && h.canteenNewTick) h.canteenNewTick(ms);
  w.acc1s += ms;
  bool stop = false;
  if (w.acc1s >= 1000) {
    if (h.tillStatusTick) h.tillStatusTick(w.acc1s);
    if (g_IsMaster && h.globalStatusSave) h.globalStatusSave();
    if (h.eftPeriodic) h.eftPeriodic();
    w.acc5s += w.acc1s;
    w.acc1s = 0;
    stop = stopping();
    if (!stop) {
      if (h.xmlFlush) h.xmlFlush();
      if (h.indicatorsPoll) h.indicatorsPoll();
    }
  }
  if (!stop) {
    if (w.accountsEnabled < 0) {
      w.accountsEnabled = 0;
      CfgSysGetInt("AccountsEnable", &w.accountsEnabled);
    }
    if (w.acc5s >= 5000) {
      if (g_IsMaster) {
        if (h.messageControlPollInbox) h.messageControlPollInbox();
        if (h.noticeBoardAppend) h.noticeBoardAppend();   // takes what the inbox poll brought
        if (h.stockLimitMasterJob) h.stockLimitMasterJob();
        if (h.registryVerify) h.registryVerify();
      }
      if (w.accountsEnabled && g_IsDataMaster && h.accountsMasterJob) h.accountsMasterJob();
      w.acc30s += w.acc5s;
      w.acc60s += w.acc5s;
      w.acc5s = 0;
    }
    if (w.acc30s >= 30000) {
      // the user messages expire on the master; other tills learn of messages by the status exchange
      if (g_IsMaster && h.messageControlExpire) h.messageControlExpire();
      if (h.depositUsesRetry) h.depositUsesRetry();
      w.acc30s = 0;
    }
    if (w.acc60s >= 60000) {
      if (h.tableStatesPollTimeOuts) h.tableStatesPollTimeOuts();
      w.acc60s = 0;
    }
    WorkHousekeeping(ms);
  }
  w.previous = now;
  w.busy = false;
}

