#include "till/trading/TillStatusSteps.h"

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/exchange/NetMapCopy.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/trading/TradingOptions.h"
#include "till/transaction/GlobalStatus.h"

void TillStatusOpen() {
  CGlobalStatus::LoadPostingFlag();
  CGlobalStatus::Init();
  CGlobalStatus::TillStart(g_TillNo);
}

void TillStatusRunning() { CGlobalStatus::SetProgramStatus(10); }

void TillStatusClose() {
  // A stopping till tells its master in two tries at most, not the six of a working request: a master
  // that is down (killed, or gone first) is waited for about five seconds, not fifteen.
  if (!g_IsMaster && brenlo::network::TheYQNet().Running()) brenlo::network::TheYQNet().SetRetries(1);
  CGlobalStatus::SetProgramStatus(11);
  if (g_IsMaster) {
    for (int till = TillLow; till >= 1 && till <= TillHigh; ++till) CGlobalStatus::SetConnected(till, 0);
  } else {
    CGlobalStatus::SetConnected(g_TillNo, 0);
  }
  CGlobalStatus::Save(0);
}

void StartupNetMapCheck() {
  const int dataMaster = GetDataMasterTill();
  if (!TradingOptionsGet().netMapCheck || !dataMaster || dataMaster == g_TillNo) return;
  if (brenlo::exchange::NetMapCheck() != 0) return;
  const char* who = dataMaster == brenlo::network::MasterTill() ? "Master" : "Datamaster";
  // Without a screen nobody reads the box: the check's log line says it.
  if (TouchApi().Bound())
    GlobalMsgBox().MessageOk("${N} System", "Local netmap is different to that on %s (%d)", who, dataMaster);
}
