#include "till/transaction/TranEnv.h"

#include <atomic>
#include <ctime>
#include <mutex>

#include "till/base/Globals.h"

namespace tranenv {
namespace {
std::atomic<int> g_shift{1};
std::atomic<uint32_t> g_tradingDate{0};
std::atomic<bool> g_offLine{false};
std::atomic<bool> g_serverTabs{false};
std::mutex g_vatMutex;
float g_vatRates[6] = {0, 0, 0, 0, 0, 0};
}  // namespace

int ThisTill() { return g_TillNo; }
std::string ProgramVersion() { return g_VersionText; }

int CurrentShift() { return g_shift; }
void SetCurrentShift(int shift) { g_shift = shift; }

uint32_t TradingDate() {
  uint32_t d = g_tradingDate;
  return d ? d : Now();
}
void SetTradingDate(uint32_t date) { g_tradingDate = date; }

bool OffLine() { return g_offLine; }
void SetOffLine(bool offLine) { g_offLine = offLine; }

float ConfiguredVatRate(int index) {
  if (index < 0 || index > 5) return 0;
  std::lock_guard<std::mutex> lock(g_vatMutex);
  return g_vatRates[index];
}
void SetConfiguredVatRates(const float rates[6]) {
  std::lock_guard<std::mutex> lock(g_vatMutex);
  for (int i = 0; i < 6; ++i) g_vatRates[i] = rates[i];
}

bool ServerTabsInUse() { return g_serverTabs; }
void SetServerTabsInUse(bool on) { g_serverTabs = on; }

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

std::vector<AuthEvent_def>& PendingAuthEvents() {
  static std::vector<AuthEvent_def> events;
  return events;
}

}  // namespace tranenv
