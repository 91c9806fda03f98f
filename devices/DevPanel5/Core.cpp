// The library's process state: the driver opened once on demand, the request lock, the port table,
// the device type and the last error; DevicesInit, CloseAllDevices, DevError.
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "devices/DevPanel5/Devices.h"
#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/posio/Posio.h"

namespace brenlo::devpanel5 {

namespace {

struct DriverState {
  std::unique_ptr<posio::IPosioDevice> handle;
  bool open = false;
  bool tried = false;
  int savedError = 0;
};

constexpr int kPorts = 9;

std::atomic<int> g_OsPlatform{2};
std::atomic<int> g_OsMajor{10};
std::atomic<int> g_LastError{0};
std::atomic<int> g_Type{0};
std::atomic<bool> g_Initialised{false};
std::atomic<void (*)(const char*)> g_LogSink{nullptr};
DriverState g_Driver;
std::unique_ptr<CSio> g_Ports[kPorts + 1];

// Opens the driver when not tried before; the caller holds the request lock.
bool EnsureDriverLocked() {
  g_LastError = 0;
  if (g_Driver.open) return true;
  if (g_Driver.tried) {
    g_LastError = g_Driver.savedError;
    return false;
  }
  g_Driver.tried = true;
  const std::string name = DriverName();
  if (name.empty()) return false;
  int error = 0;
  g_Driver.handle = posio::Open(name, &error);
  if (!g_Driver.handle) {
    g_Driver.savedError = error;
    g_LastError = error;
    Log("DevPanel5: driver %s not available (%d)", name.c_str(), error);
    return false;
  }
  g_Driver.open = true;
  return true;
}

}  // namespace

uint32_t ControlCode(DriverDevice device, int osPlatform) {
  const bool nt = osPlatform != 1;
  switch (device) {
    case DriverDevice::Card: return nt ? 0x222000 : 0x8000;
    case DriverDevice::PrinterChannel: return nt ? 0x222004 : 0x8001;
    case DriverDevice::Drawer: return nt ? 0x22200C : 0x8003;
    case DriverDevice::Matrix: return nt ? 0x222010 : 0x8004;
    case DriverDevice::SerialChannel: return nt ? 0x222018 : 0x8007;
    case DriverDevice::Keylock: return nt ? 0x22201C : 0x8008;
    case DriverDevice::Buzzer: return nt ? 0x222020 : 0x8009;
    case DriverDevice::Backlight: return nt ? 0x222024 : 0;
  }
  return 0;
}

void SetOsIdentity(int platform, int major) {
  g_OsPlatform = platform;
  g_OsMajor = major;
}

int OsPlatform() { return g_OsPlatform; }

std::string DriverName() {
  if (g_OsPlatform == 1) return "\\\\.\\POSIO_98";
  if (g_OsPlatform == 2) return g_OsMajor == 4 ? "\\\\.\\POSIO_NT" : "\\\\.\\POSIO_2K";
  return "";
}

void SetLogSink(void (*sink)(const char* line)) { g_LogSink = sink; }

void Log(const char* fmt, ...) {
  void (*sink)(const char*) = g_LogSink.load();
  if (!sink) return;
  char line[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  sink(line);
}

std::mutex& RequestLock() {
  static std::mutex lock;
  return lock;
}

bool DriverAvailable() {
  std::lock_guard<std::mutex> hold(RequestLock());
  return EnsureDriverLocked();
}

bool DriverRequest(DriverDevice device, uint8_t* buffer, size_t length) {
  std::lock_guard<std::mutex> hold(RequestLock());
  if (!EnsureDriverLocked()) return false;
  const uint32_t code = ControlCode(device, g_OsPlatform);
  int error = 0;
  if (code == 0) error = 1;   // ERROR_INVALID_FUNCTION: no such request on this system
  else if (g_Driver.handle->Request(code, buffer, length, &error)) return true;
  g_LastError = error;
  Log("DevPanel5: request %x failed (%d)", code, error);
  return false;
}

void SetLastError(int error) { g_LastError = error; }
int LastError() { return g_LastError; }
int DeviceType() { return g_Type; }
bool DevicesInitialised() { return g_Initialised; }

CSio* PortObject(int port) { return port >= 1 && port <= kPorts ? g_Ports[port].get() : nullptr; }

void RetryDriver() {
  std::lock_guard<std::mutex> hold(RequestLock());
  if (!g_Driver.open) g_Driver = DriverState{};
}

void ResetLibrary() {
  CloseAllDevices();
  std::lock_guard<std::mutex> hold(RequestLock());
  g_Driver = DriverState{};
  g_Type = 0;
  g_LastError = 0;
  g_Initialised = false;
  Matrix().Reset();
}

}  // namespace brenlo::devpanel5

using namespace brenlo::devpanel5;

namespace {
// A slot keeps a port object of the wanted kind (an open port stays open across a second call);
// an object of another kind is closed and replaced.
template <class T>
void PortOfKind(std::unique_ptr<CSio>& slot) {
  if (dynamic_cast<T*>(slot.get())) return;
  if (slot) slot->Close();
  slot = std::make_unique<T>();
}
void PortNone(std::unique_ptr<CSio>& slot) {
  if (slot) slot->Close();
  slot.reset();
}
}  // namespace

extern "C" int DevicesInit(int type) {
  for (int port = 1; port <= 6; ++port) PortOfKind<CSioStd>(g_Ports[port]);
  if (type == 0 || type == 1) {
    PortOfKind<CSio59>(g_Ports[7]);
    PortOfKind<CSioPT8>(g_Ports[8]);
    PortNone(g_Ports[9]);
  } else if (type == 2 || (type >= 5 && type <= 10)) {
    for (int port = 7; port <= 9; ++port) PortOfKind<CSioStd>(g_Ports[port]);
  } else {
    for (int port = 7; port <= 9; ++port) PortNone(g_Ports[port]);
  }
  g_Initialised = true;
  ClerkKeyReaderInit(type);
  g_Type = type;
  return 1;
}

extern "C" void CloseAllDevices() {
  for (auto& port : g_Ports)
    if (port) port->Close();
  {
    std::lock_guard<std::mutex> hold(RequestLock());
    g_Driver.handle.reset();
    g_Driver.open = false;
  }
  ClerkKeyReaderClose();
  for (auto& port : g_Ports) port.reset();
}

extern "C" int DevError() { return g_LastError; }
