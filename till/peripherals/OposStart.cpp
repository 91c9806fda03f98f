/*
 * Picks a terminal's OPOS devices by platform number, opens them and gives the till one device
 * object through OposSetDevice. Start, display report, wait and shutdown share one process-wide
 * record. Platform 4 opens the bridge's object directly. The host platforms register the router
 * first, then attach the reader and drawer host, while a display on its own thread is attached
 * later through OposDisplayReady. Shutdown deletes the device object but leaves the hosts
 * standing.
 */
#include "till/peripherals/OposStart.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "devices/OposBridge/DeviceTECOPOS.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/OposDialog.h"
#include "till/peripherals/PoleDisplay.h"

namespace {

// What the start-up made; the hosts live until the process ends (their threads serve them).
struct Started {
  std::mutex lock;
  std::condition_variable ready;
  bool readyExpected = false, readyCame = false;
  int platform = 0;
  std::unique_ptr<CDeviceOPOS> device;   // the router, or the bridge's object
  // Points into device without owning it; null on platform 4 and again after shutdown.
  COPOSQ9Helper* router = nullptr;
  std::unique_ptr<COPOSDialog> dialog;
  COPOSThread thread;
};
Started& S() {
  static Started* s = new Started;   // the hosts' threads may still run at exit
  return *s;
}

int g_MainWindow = 0;   // the hidden main window the hosts hang under

std::string Setting(const char* key) {
  std::string value;
  IniGetString(nullptr, key, value);
  return value;
}

bool IsOposDialogPlatform(int p) { return (p >= 5 && p <= 11) || p == 13; }

}  // namespace

// Platforms 5 and 10 give both drawers one name, and OposStartPlatform opens only the first there.
OposNames OposNamesFor(int platform) {
  switch (platform) {
    case 5: return {"DefaultMsr", "DefaultCashDrawer", "DefaultCashDrawer", "DefaultLineDisplay"};
    case 6: return {"DefaultMsr", "PexonDrawer1", "PexonDrawer2", "DefaultLineDisplay"};
    case 7: return {"DefaultMsr", "OspreyDraw1", "OspreyDraw2", "DefaultLineDisplay"};
    case 8: return {"DefaultMsr", "HeronDrawer1", "HeronDrawer2", "DefaultLineDisplay"};
    case 9: return {"DefaultMsr", "CashDrawer1", "CashDrawer2", "DefaultLineDisplay"};
    case 10: return {"MSR210D", "JENCD", "JENCD", "itronGU7LineDisplay"};
    case 11: return {Setting("Dunlin_MSR_NAME"), "JENCD", "JENCD2", "EnnoVFD-OPOS"};
    case 13: return {Setting("Godwit_MSR_NAME"), "CD01", "CD02", "VFD01"};
    default: return {};
  }
}

// Each device is tried even when another fails. A display and both drawers without reader or
// keylock give 1 + 0x10 + 0x20 = 0x31; 0 can also mean that no device object is set.
int OposOpenAll(void* parent) {
  CDeviceOPOS* d = OposDevice();
  if (!d) return 0;
  int bits = 0;
  if (d->DispOpen(parent)) bits |= 1;
  if (d->McrOpen(parent)) bits |= 2;
  if (d->KeyLockOpen(parent)) bits |= 4;
  if (d->DrawerOpen(parent, 1)) bits |= 0x10;
  if (d->DrawerOpen(parent, 2)) bits |= 0x20;
  LogPrintf("OposOpenAll %x", bits);
  return bits;
}

int OposStartPlatform(int platform, int scrType, std::function<void(int enabled)> displayReady) {
  Started& s = S();
  s.platform = platform;
  if (platform == 4) {
    OposBridgeSetHost(&brenlo::opos::CreateControl, [](const char* text) { LogPrintf("%s", text); });
    s.device = std::make_unique<CDeviceTECOPOS>();
    OposSetDevice(s.device.get());
    OposOpenAll(&g_MainWindow);
    return 1;
  }
  if (!IsOposDialogPlatform(platform)) return 1;
  const OposNames names = OposNamesFor(platform);
  int ibutton = 0;
  if (platform == 11) IniGetInt(nullptr, "Dunlin_IBUT_OPOS", &ibutton);
  s.dialog = std::make_unique<COPOSDialog>(platform, ibutton != 0);
  auto router = std::make_unique<COPOSQ9Helper>();
  s.router = router.get();
  s.device = std::move(router);
  // Registered before the host's window exists: if Create fails, the router stays registered
  // without targets from here and start-up still goes on to the display.
  OposSetDevice(s.device.get());
  if (s.dialog->Create()) {
    const int msr = s.dialog->MsrStartup(names.msr);
    int test = 0;
    if (IniGetInt(nullptr, "OPOSMSR_TEST", &test) == 0 && test)
      LogPrintf("OPOSMSR_Test: MsrStartup device %s ret=%d", names.msr.c_str(), msr);
    if (platform != 9 && !s.dialog->DrawerStartup(1, names.drawer1)) LogPrintf("DrawerStartup %d failed", 1);
    if (platform == 6 || platform == 7 || platform == 8 || platform == 11 || platform == 13)
      s.dialog->DrawerStartup(2, names.drawer2);
    s.router->SetTargets(s.dialog.get(), nullptr);
  }
  if (scrType != 2) return 1;
  if (platform == 5 || platform == 7 || platform == 8 || platform == 10 || platform == 11 || platform == 13) {
    {
      // Set before the thread starts, because its report may come at once; clearing readyCame
      // afterwards would wipe that report and leave OposDisplayReadyWait to time out.
      std::lock_guard<std::mutex> hold(s.lock);
      s.readyExpected = true;
      s.readyCame = false;
    }
    // A caller that passes displayReady must see that OposDisplayReady gets called, since only
    // that call attaches the display and releases the wait.
    auto report = [displayReady](int enabled) {
      if (displayReady) displayReady(enabled);
      else OposDisplayReady(enabled);
    };
    const bool named = platform == 10 || platform == 11 || platform == 13;
    s.thread.Start(named ? names.display : "DefaultLineDisplay", report);
    return 0;
  }
  if (platform == 9) {
    int ocd100 = 0, port = 3;
    IniGetInt(nullptr, "LINEDISPLAYOCD100", &ocd100);
    IniGetInt(nullptr, "LINEDISPLAYPORT", &port);
    if (!ocd100) CLineDisplayQarnSeries::Instance().Start(port);
  }
  return 1;
}

void OposDisplayReady(int enabled) {
  Started& s = S();
  // The router gets its display before the flag goes up, so whoever OposDisplayReadyWait releases
  // finds it attached. A report of 0 detaches the display but still ends the wait.
  if (s.router && IsOposDialogPlatform(s.platform)) s.router->SetDisplay(enabled ? s.thread.Dialog() : nullptr);
  std::lock_guard<std::mutex> hold(s.lock);
  s.readyCame = true;
  s.ready.notify_all();
}

bool OposDisplayReadyWait(int timeoutMs) {
  Started& s = S();
  std::unique_lock<std::mutex> hold(s.lock);
  return s.ready.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return !s.readyExpected || s.readyCame; });
}

void OposShutdown() {
  Started& s = S();
  if (CDeviceOPOS* d = OposDevice()) {
    // Finish comes first because Settle can only wait for closes already posted. The object is
    // unregistered before it is deleted, so OposDevice no longer hands it out; a second shutdown
    // finds no device and skips this block.
    d->Finish();
    OposSettle();   // the hosts' closes are carried out before the till goes on to end
    OposSetDevice(nullptr);
    s.router = nullptr;
    s.device.reset();
  }
  if (s.platform == 9) CLineDisplayQarnSeries::Instance().Stop();
}

void OposSettle() {
  Started& s = S();
  // Each host gets up to 5 seconds, so with both present this can block for 10; a time-out is not
  // reported.
  if (s.dialog) s.dialog->Window().Settle(5000);
  if (COPOSDialog2* d = s.thread.Dialog()) d->Window().Settle(5000);
}

COPOSDialog* OposReaderHost() { return S().dialog.get(); }
COPOSDialog2* OposDisplayHost() { return S().thread.Dialog(); }
