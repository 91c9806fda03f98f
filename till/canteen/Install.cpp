#include "till/canteen/Install.h"

#include <string>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ShellHooks.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenUser.h"
#include "till/trading/TradingHooks.h"

namespace brenlo::canteen {

void Start() {
  CanteenModesLoad();
  std::string folder;
  if (CfgSysGetString("LoyReq", folder) && !brenlo::text::TrimBlanks(folder).empty()) {
    int timeout = 10;
    if (!CfgSysGetInt("LoyTMO", &timeout)) timeout = 10;
    CCanteenUser::Setup(std::string(brenlo::text::TrimBlanks(folder)).c_str(), timeout);
  }
  if (CanteenModes().kind == 1) CCanteenControl::Startup();
}

void Stop() { CCanteenUser::Reset(); }

void Install() {
  Hooks().canteenRequestTick = &CanteenSimulatorPoll;
  TradingHooksGet().canteenStart = &Start;
  TradingHooksGet().canteenStop = &Stop;
}

}  // namespace brenlo::canteen
