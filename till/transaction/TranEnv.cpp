/*
 * Holds the shift, trading date, offline and server-tab values in atomics, so that threads can set
 * and read each one without a lock, and passes the VAT rates through to the configuration.
 */
#include "till/transaction/TranEnv.h"

#include <atomic>
#include <ctime>

#include "till/base/Config.h"
#include "till/base/Globals.h"

namespace tranenv {
namespace {
std::atomic<int> g_shift{1};
std::atomic<uint32_t> g_tradingDate{0};
std::atomic<bool> g_offLine{false};
std::atomic<bool> g_serverTabs{false};
}  // namespace

int ThisTill() { return g_TillNo; }
std::string ProgramVersion() { return g_VersionText; }

int CurrentShift() { return g_shift; }
void SetCurrentShift(int shift) { g_shift = shift; }

uint32_t TradingDate() {
  // Read once into a local, so the value tested is the value returned even if another thread sets
  // the date to 0 in between.
  uint32_t d = g_tradingDate;
  return d ? d : Now();
}
void SetTradingDate(uint32_t date) { g_tradingDate = date; }

bool OffLine() { return g_offLine; }
void SetOffLine(bool offLine) { g_offLine = offLine; }

float ConfiguredVatRate(int index) { return CfgSysVatRate(index); }
void SetConfiguredVatRates(const float rates[6]) { CfgSysSetVatRates(rates); }

bool ServerTabsInUse() { return g_serverTabs; }
void SetServerTabsInUse(bool on) { g_serverTabs = on; }

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

std::vector<AuthEvent_def>& PendingAuthEvents() {
  static std::vector<AuthEvent_def> events;
  return events;
}

}  // namespace tranenv
