/*
 * Keeps one atomic flag; the setter turns any non-zero value into 1.
 */
#include "till/base/EftSwitches.h"

#include <atomic>

namespace {
std::atomic<int> g_ForceOnline{0};
}  // namespace

int EftForceOnline() { return g_ForceOnline.load(); }
void EftForceOnlineSet(int on) { g_ForceOnline = on ? 1 : 0; }
