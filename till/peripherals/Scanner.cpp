// Assembly of serial scanner codes from the port's bytes: a terminator ends a code, a code that does
// not start with a digit is dropped, digits beyond 19 are not kept.
#include "till/peripherals/Scanner.h"

#include <mutex>
#include <string>

#include "till/devsio/DevSio.h"

namespace {
std::mutex g_ScanLock;
std::string g_ScanPartial;
std::string g_ScanCode;
}  // namespace

bool ScannerPoll(int port) {
  char buffer[64];
  int n = DevSioReadx(port, buffer, sizeof buffer);
  std::lock_guard<std::mutex> hold(g_ScanLock);
  bool complete = false;
  for (int i = 0; i < n; ++i) {
    char c = buffer[i];
    if (c == '\r' || c == '\n') {
      if (!g_ScanPartial.empty() && g_ScanPartial[0] >= '0' && g_ScanPartial[0] <= '9') {
        g_ScanCode = g_ScanPartial.substr(0, 19);
        complete = true;
      }
      g_ScanPartial.clear();
    } else if (g_ScanPartial.size() < 99) {
      g_ScanPartial += c;
    }
  }
  return complete;
}

const char* ScannedCode() {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  static thread_local std::string copy;
  copy = g_ScanCode;
  return copy.c_str();
}

void ScannerReset() {
  std::lock_guard<std::mutex> hold(g_ScanLock);
  g_ScanPartial.clear();
  g_ScanCode.clear();
}
