// Serial ports of the till by number over platform/serial, with the results and errors that the
// callers of the device layer test.
#include "till/devsio/DevSio.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "platform/serial/SerialPort.h"
#include "platform/text/Text.h"
#include "till/base/Settings.h"

namespace {

constexpr int kMaxPort = 9;

struct SioSlot {
  brenlo::serial::SerialPort port;
  int baud = 0;
  int mode = 0;
  int lineControl = 0;
  bool configured = false;
};

std::mutex g_SioLock;
std::unique_ptr<SioSlot> g_SioSlots[kMaxPort + 1];
int g_SioError = 0;

std::string SioDevicePath(int port) {
  std::string path;
  std::string key = brenlo::text::Format("COMPORT%d", port);
  if (IniGetString(nullptr, key.c_str(), path) == 0 && !path.empty()) return path;
  return brenlo::text::Format("/dev/ttyS%d", port - 1);
}

// The slot of an open port, or null with error 101 (100 for a number outside 1..9).
SioSlot* SioOpenSlot(int port) {
  if (port < 1 || port > kMaxPort) {
    g_SioError = 100;
    return nullptr;
  }
  SioSlot* slot = g_SioSlots[port].get();
  if (!slot || !slot->port.IsOpen()) {
    g_SioError = 101;
    return nullptr;
  }
  g_SioError = 0;
  return slot;
}

bool SioApply(SioSlot& slot) {
  int parityBits = slot.mode & 7;
  int parity = parityBits == 1 ? 1 : parityBits == 3 ? 2 : 0;
  int dataBits = (slot.mode == 0 || (slot.mode & 0x80)) ? 8 : 7;
  return slot.port.Configure(slot.baud, parity, dataBits, slot.lineControl & 1);
}

}  // namespace

int DevSioOpenInit(int port, int baud, int mode, int lineControl) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  if (port < 1 || port > kMaxPort) {
    g_SioError = 100;
    return 1;
  }
  if (!g_SioSlots[port]) g_SioSlots[port] = std::make_unique<SioSlot>();
  SioSlot& slot = *g_SioSlots[port];
  if (!slot.port.IsOpen() && !slot.port.Open(SioDevicePath(port))) {
    g_SioError = errno;
    return 1;
  }
  slot.baud = baud;
  slot.mode = mode;
  slot.lineControl = lineControl;
  slot.configured = SioApply(slot);   // the speed's result is not the open's result
  g_SioError = 0;
  return 0;
}

int DevSioOpenMode(int port, int baud, int mode) { return DevSioOpenInit(port, baud, mode, 0); }

int DevSioClose(int port) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  SioSlot* slot = SioOpenSlot(port);
  if (!slot) return 0;
  slot->port.Close();
  return 1;
}

int DevSioReopen(int port) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  if (port < 1 || port > kMaxPort || !g_SioSlots[port]) return 0;
  SioSlot& slot = *g_SioSlots[port];
  if (slot.port.IsOpen()) return 0;
  if (!slot.port.Open(SioDevicePath(port))) {
    g_SioError = errno;
    return 0;
  }
  return slot.configured ? (SioApply(slot) ? 1 : 0) : 1;
}

int DevSioReadw(int port, char* buffer, int length, int timeout) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  SioSlot* slot = SioOpenSlot(port);
  if (!slot || !buffer) return 0;
  int n = slot->port.ReadWait(buffer, length, timeout * 50);
  if (n < 0) g_SioError = errno;
  return n < 0 ? 0 : n;
}

int DevSioReadx(int port, char* buffer, int length) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  SioSlot* slot = SioOpenSlot(port);
  if (!slot || !buffer) return 0;
  int n = slot->port.ReadAvailable(buffer, length);
  if (n < 0) g_SioError = errno;
  return n < 0 ? 0 : n;
}

int DevSioWrite(int port, const char* data, int length, int timeout) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  SioSlot* slot = SioOpenSlot(port);
  if (!slot || !data || length <= 0) return 0;
  int n = slot->port.Write(data, length, timeout * 50);
  if (n < 0) g_SioError = errno;
  return n < 0 ? 0 : n;
}

int DevSioClear(int port) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  SioSlot* slot = SioOpenSlot(port);
  return slot && slot->port.ClearInput() ? 1 : 0;
}

int DevSioModout(int port, int bits) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  if (SioSlot* slot = SioOpenSlot(port)) slot->port.SetModemLines(bits);
  return 1;
}

int DevSioModin(int port) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  SioSlot* slot = SioOpenSlot(port);
  return slot ? (slot->port.ModemLines() & 0xF0) : 0;
}

int DevSioSetBreak(int port, int on) {
  std::lock_guard<std::mutex> hold(g_SioLock);
  if (SioSlot* slot = SioOpenSlot(port)) slot->port.SetBreak(on != 0);
  return 1;
}

void DevSioNoOp(int) {}

int DevSioLastError() {
  std::lock_guard<std::mutex> hold(g_SioLock);
  return g_SioError;
}

void DevSioCloseAll() {
  std::lock_guard<std::mutex> hold(g_SioLock);
  for (auto& slot : g_SioSlots)
    if (slot) slot->port.Close();
}
