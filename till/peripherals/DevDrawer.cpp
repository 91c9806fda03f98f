// The cash drawers: the printer kick or the simulator, and the sensor state of each drawer.
#include "till/peripherals/DevDrawer.h"

#include <atomic>
#include <string>

#include "till/base/Log.h"
#include "till/base/Settings.h"

namespace {
constexpr int kDrawers = 2;
std::atomic<bool> g_Open[kDrawers]{};
std::atomic<int> g_Opened[kDrawers]{};
std::atomic<void (*)(int)> g_PrinterKick{nullptr};

bool Valid(int drawer) { return drawer >= 0 && drawer < kDrawers; }
}  // namespace

int DevDrawerNoSensor() {
  int value = 0;
  IniGetInt(nullptr, "DRAWERNOSENSOR", &value);
  return value;
}

bool DevDrawerOnPrinter() {
  std::string value;
  return IniGetString(nullptr, "DRAWER", value) == 0 && !value.empty();
}

void DevDrawerSetPrinterKick(void (*kick)(int drawer)) { g_PrinterKick = kick; }

void DevDrawerOpen(int drawer) {
  if (!Valid(drawer)) return;
  if (DevDrawerOnPrinter()) {
    if (void (*kick)(int) = g_PrinterKick.load()) {
      kick(drawer);
    } else if (LogOnce("DevDrawer: kick")) {
      LogPrintf("Drawer %d on printer: printer drawer kick not available", drawer + 1);
    }
    return;
  }
  g_Open[drawer] = true;
  ++g_Opened[drawer];
  LogPrintf("Drawer %d opened", drawer + 1);
}

int DevDrawerIsOpen(int drawer) {
  if (!Valid(drawer)) return 0;
  if (DevDrawerNoSensor()) return 1;
  return g_Open[drawer] ? 1 : 0;
}

void DevDrawerSimSetOpen(int drawer, bool open) {
  if (Valid(drawer)) g_Open[drawer] = open;
}

int DevDrawerSimOpenCount(int drawer) { return Valid(drawer) ? g_Opened[drawer].load() : 0; }

void DevDrawerSimReset() {
  for (int d = 0; d < kDrawers; ++d) {
    g_Open[d] = false;
    g_Opened[d] = 0;
  }
}
