#include "till/trading/Drawer.h"

#include <atomic>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/DevDrawer.h"

namespace brenlo::trading {

namespace {
constexpr int kDrawers = 2;
std::atomic<int> g_LastState[kDrawers]{};

bool Valid(int drawer) { return drawer >= 0 && drawer < kDrawers; }
}  // namespace

int DrawerTwoForOne(int drawer) {
  int twoForOne = 0;
  IniGetInt(nullptr, "DRAWER2FOR1", &twoForOne);
  return drawer == 0 && twoForOne ? 1 : drawer;
}

void OpenDrawer(int drawer) {
  drawer = DrawerTwoForOne(drawer);
  if (Valid(drawer)) DevDrawerOpen(drawer);
}

int DrawerPoll(int drawer) {
  if (!Valid(drawer)) return 0;
  const int open = DevDrawerIsOpen(drawer);
  g_LastState[drawer] = open;
  return open;
}

int DrawerLastState(int drawer) { return Valid(drawer) ? g_LastState[drawer].load() : 0; }

void OpenDrawerAndWait(int drawer) {
  int warn = 10, close = 20;
  const bool row = CfgTillGetInt("DrawerWarnTime", &warn) && CfgTillGetInt("DrawerWaitCloseTime", &close);
  if (row && warn == 0 && close == 0) return;
  drawer = DrawerTwoForOne(drawer);
  if (!Valid(drawer) || DevDrawerOnPrinter()) return;
  if (LogOnce("Drawer close wait")) LogPrintf("Drawer close wait not available");
}

}  // namespace brenlo::trading
