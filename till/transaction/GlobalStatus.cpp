#include "till/transaction/GlobalStatus.h"

#include <atomic>

namespace {
std::atomic<bool> g_usePexonBOS{false};
}

bool CGlobalStatus::UsePexonBOS() { return g_usePexonBOS; }
void CGlobalStatus::SetUsePexonBOS(bool on) { g_usePexonBOS = on; }
