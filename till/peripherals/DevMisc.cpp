#include "till/peripherals/DevMisc.h"

#include <atomic>

namespace {
std::atomic<bool> g_PcMode{false};
}  // namespace

int DevNotPcMode() { return g_PcMode ? 0 : 1; }
void DevSetPcMode(bool pc) { g_PcMode = pc; }

void DevNoOp() {}
void DevNumDispOpen(int) {}
void DevNumDispClose() {}
void DevNumDispClear() {}
void DevNumDispAmount(long long) {}
void DevNumDispText(const char*) {}
