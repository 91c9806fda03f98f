// The cash drawers: the printer route, the direct drawer library, the OPOS device, the terminal library.
#include "till/peripherals/DevDrawer.h"

#include <atomic>
#include <cstdlib>
#include <vector>
#include <mutex>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/TerminalSim.h"

namespace {

std::atomic<DevDrawerPrinterCommand> g_PrinterCommand{nullptr};

int IniInt(const char* key, int fallback) {
  int value = fallback;
  IniGetInt(nullptr, key, &value);
  return value;
}

// The direct drawer library: tried once, its two entry points kept.
struct DirectDrawer {
  std::mutex lock;
  bool tried = false;
  int loaded = 0;
  short (*open)(int) = nullptr;
  short (*opened)(int) = nullptr;
};
DirectDrawer g_Direct;

}  // namespace

// Read on every use: a settings file reloaded while the till runs takes effect at once.
int DevDrawerNoSensor() { return IniInt("DRAWERNOSENSOR", 0); }

bool DevDrawerOnPrinter() {
  std::string value;
  return IniGetString(nullptr, "DRAWER", value) == 0 && !value.empty();
}

bool DevDrawerSetting(std::string& printer, int& onMs, int& offMs) {
  onMs = 100;
  offMs = 200;
  std::string value;
  if (IniGetString(nullptr, "DRAWER", value) != 0 || value.empty()) return false;
  const char* separators = ", \t\n";
  std::vector<std::string> tokens;
  for (size_t at = 0; at < value.size();) {
    size_t start = value.find_first_not_of(separators, at);
    if (start == std::string::npos) break;
    size_t end = value.find_first_of(separators, start);
    tokens.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    at = end == std::string::npos ? value.size() : end;
  }
  printer = tokens.empty() ? "" : tokens[0];
  if (tokens.size() > 1) onMs = std::atoi(tokens[1].c_str());
  if (tokens.size() > 2) offMs = std::atoi(tokens[2].c_str());
  return true;
}

void DevDrawerSetPrinterCommand(DevDrawerPrinterCommand command) { g_PrinterCommand = command; }

int CDrawerDirect::Load() {
  std::lock_guard<std::mutex> hold(g_Direct.lock);
  if (g_Direct.tried) return g_Direct.loaded;
  g_Direct.tried = true;
  [] {
    if (g_Platform != 9) return;
    // "%s\EXE\%s.Dll" of the installation root: loaded by its full path below the root only.
    const std::string path = brenlo::paths::Map(brenlo::text::Format("EXE\\%s.so", "DrawerQarnSeries"));
    void* library = brenlo::dynlib::LoadPath(path);
    if (!library) {
      LogPrintf("CDrawerDirect load fail %d", 1);
      return;
    }
    g_Direct.open = reinterpret_cast<short (*)(int)>(brenlo::dynlib::Symbol(library, "OpenDrawer"));
    g_Direct.opened = reinterpret_cast<short (*)(int)>(brenlo::dynlib::Symbol(library, "DrawerOpened"));
    if (!g_Direct.open || !g_Direct.opened) {
      LogPrintf("CDrawerDirect load fail %d", 2);
      return;
    }
    g_Direct.loaded = 1;
  }();
  return g_Direct.loaded;
}

void CDrawerDirect::Reset() {
  std::lock_guard<std::mutex> hold(g_Direct.lock);
  g_Direct.tried = false;
  g_Direct.loaded = 0;
}

int CDrawerDirect::Open(int drawer) { return Load() && g_Direct.open(drawer) != 0 ? 1 : 0; }
int CDrawerDirect::IsOpen(int drawer) { return Load() && g_Direct.opened(drawer) != 0 ? 1 : 0; }

int DevDrawerOpen(int drawer) {
  std::string printer;
  int onMs = 100, offMs = 200;
  if (DevDrawerSetting(printer, onMs, offMs)) {
    if (DevDrawerPrinterCommand command = g_PrinterCommand.load()) {
      command(printer.c_str(), drawer, onMs, offMs);
    } else if (LogOnce("DevDrawer: kick")) {
      LogPrintf("Drawer %d on printer: printer drawer kick not available", drawer + 1);
    }
    return 0;
  }
  if (drawer == 0 && IniInt("DRAWER2FOR1", 0)) drawer = 1;
  if (g_Platform == 9) return CDrawerDirect::Open(drawer + 1) ? 0 : 1;
  if (CDeviceOPOS* opos = OposDevice()) {
    opos->DrawerOpenDrawer(drawer + 1);
    return 0;
  }
  if (!brenlo::devpanel5::DriverAvailable()) {
    if (LogOnce("DevDrawer: no driver"))
      LogPrintf("Drawer %d: no drawer on this terminal (driver error %d)", drawer + 1, DevError());
    return 0;
  }
  DrawerOpen(drawer);
  if (DevError() == 0) LogPrintf("Drawer %d opened", drawer + 1);
  else LogPrintf("Drawer %d: open failed (%d)", drawer + 1, DevError());
  return 0;
}

int DevDrawerIsOpen(int drawer) {
  if (DevDrawerNoSensor()) return 1;
  if (g_Platform == 9) return CDrawerDirect::IsOpen(drawer + 1);
  if (CDeviceOPOS* opos = OposDevice()) return opos->DrawerIsOpen(drawer + 1);
  return DrawerIsOpen(drawer);
}

void DevDrawerSimSetOpen(int drawer, bool open) { TerminalSim().SetDrawerOpen(drawer, open); }
int DevDrawerSimOpenCount(int drawer) { return TerminalSim().DrawerOpenCount(drawer); }
int DevDrawerSimIsOpen(int drawer) { return TerminalSim().DrawerOpen(drawer) ? 1 : 0; }

void DevDrawerSimReset() { TerminalSim().Reset(); }
