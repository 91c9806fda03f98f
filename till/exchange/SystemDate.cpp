#include <ctime>

#include "till/base/Log.h"
#include "till/exchange/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/screen/MsgBox.h"

int CYQUtil::CheckSystemDate() {
  namespace net = brenlo::network;
  if (!net::IsMasterTill() && !net::g_OfflineFromMaster) {
    if (const int error = net::TheYQNet().TakeDateTime(net::MasterTill()))
      LogPrintf("CheckSystemDate: the master's date and time not taken (%d)", error);
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_year + 1900 >= 2013) return 1;
  char when[64];
  std::strftime(when, sizeof when, "%c", &local);
  GlobalMsgBox().MessageOk("${N} Check", "System has wrong date\n%s", when);
  return 0;
}
