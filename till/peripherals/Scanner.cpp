// The serial scanner's poll: set-up of its port, then a code assembled byte by byte.
#include "till/peripherals/Scanner.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "till/devsio/DevSio.h"

namespace {

constexpr int kKept = 18;   // characters kept from the start of a long code; the last one follows

struct ScanState {
  int port = 0;
  int state = 0;   // 0 not set up, 1 waiting for the first digit, 2 collecting
  char code[20] = {};
  int fill = 0;
  std::string done;
  double value = 0;
};

std::mutex g_ScanLock;
ScanState g_Scan;

bool Terminator(char c) { return c == 0x03 || c == 0x04 || c == '\n' || c == '\r' || c == 0; }

}  // namespace

bool ScannerPoll(int port) {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  if (port < 1 || port > 9) return false;
  if (g_Scan.state == 0 || g_Scan.port != port) {
    g_Scan.port = port;
    if (DevSioOpenMode(port, 9600, 0) != 0) {
      g_Scan.state = 0;
      return false;
    }
    DevSioNoOp(port);
    DevSioClear(port);
    DevSioModout(port, 3);
    g_Scan.state = 1;
    g_Scan.fill = 0;
  }
  char c;
  while (DevSioReadx(port, &c, 1) == 1) {
    if (g_Scan.state == 1) {
      if (c >= '0' && c <= '9') {
        g_Scan.code[0] = c;
        g_Scan.fill = 1;
        g_Scan.state = 2;
      }
      continue;
    }
    if (Terminator(c)) {
      g_Scan.done.assign(g_Scan.code, static_cast<size_t>(g_Scan.fill));
      g_Scan.value = std::strtod(g_Scan.done.c_str(), nullptr);
      g_Scan.state = 1;
      g_Scan.fill = 0;
      return true;
    }
    if (g_Scan.fill < kKept) {
      g_Scan.code[g_Scan.fill++] = c;
    } else {
      g_Scan.code[kKept] = c;   // the last character before the terminator
      g_Scan.fill = kKept + 1;
    }
  }
  return false;
}

const char* ScannedCode() {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  static thread_local std::string copy;
  copy = g_Scan.done;
  return copy.c_str();
}

double ScannedValue() {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  return g_Scan.value;
}

void ScannerClose() {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  if (g_Scan.port > 0) DevSioClose(g_Scan.port);
}

void ScannerReset() {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  g_Scan = ScanState{};
}
