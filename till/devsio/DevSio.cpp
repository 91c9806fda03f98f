// Serial ports of the till by number over the terminal library, with the results that the callers
// of the device layer test.
#include "till/devsio/DevSio.h"

#include <string>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/serial/SerialPort.h"
#include "platform/text/Text.h"
#include "till/base/Settings.h"

namespace {

constexpr int kMaxPort = 9;
bool g_FromSettings[kMaxPort + 1] = {};   // the COM map's entry came from "COMPORT<n>"

// The port's device from the settings file, and the port table for a plain PC when the till's start-up
// has not built it yet (tools and tests that drive a port alone).
void SioPrepare(int port) {
  if (!brenlo::devpanel5::DevicesInitialised()) DevicesInit(0);
  if (port < 1 || port > kMaxPort) return;
  std::string path;
  std::string key = brenlo::text::Format("COMPORT%d", port);
  if (IniGetString(nullptr, key.c_str(), path) == 0 && !path.empty()) {
    brenlo::serial::SetComPath(port, path);
    g_FromSettings[port] = true;
  } else if (g_FromSettings[port]) {   // the key is gone: the platform's own map again
    brenlo::serial::SetComPath(port, "");
    g_FromSettings[port] = false;
  }
}

int NonNegative(int n) { return n < 0 ? 0 : n; }

}  // namespace

int DevSioOpenInit(int port, int baud, int mode, int lineControl) {
  SioPrepare(port);
  if (!SioOpen(port)) return 1;
  SioInitEx(port, baud, mode, lineControl);
  return 0;
}

int DevSioOpenMode(int port, int baud, int mode) { return DevSioOpenInit(port, baud, mode, 0); }

int DevSioClose(int port) { return SioClose(port); }

int DevSioCloseError(int port) {
  SioClose(port);
  return DevError();
}

int DevSioReopen(int port) {
  SioPrepare(port);
  return SioReopen(port);
}

int DevSioReadw(int port, char* buffer, int length, int timeout) {
  if (!buffer || length <= 0) return 0;
  return NonNegative(SioReadw(port, buffer, length, timeout * 50));
}

int DevSioReadx(int port, char* buffer, int length) {
  if (!buffer || length <= 0) return 0;
  return NonNegative(SioReadx(port, buffer, length));
}

int DevSioWrite(int port, const char* data, int length, int timeout) {
  if (!data || length <= 0) return 0;
  return NonNegative(SioWrite(port, data, length, timeout * 50));
}

int DevSioClear(int port) { return SioClear(port); }
int DevSioModout(int port, int bits) { return SioModout(port, bits); }
int DevSioModin(int port) { return SioModin(port); }
int DevSioSetBreak(int port, int on) { return SioSetBreak(port, on); }
void DevSioNoOp(int) {}
int DevSioLastError() { return DevError(); }

void DevSioCloseAll() {
  for (int port = 1; port <= kMaxPort; ++port) SioClose(port);
}
