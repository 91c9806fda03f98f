#include "till/eft/Install.h"

#include "till/base/ShellHooks.h"
#include "till/eft/EftHooks.h"
#include "till/eft/YQEft.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/printing/PrintingHooks.h"

EftHooks& EftHooksGet() {
  static EftHooks h;
  return h;
}

namespace brenlo::eft {

void Install() {
  ShellHooks& h = Hooks();
  h.eftTimer = [](int ms) {
    if (Eft().driver) Eft().driver->Tick(ms);
  };
  h.eftTickDue = [] { return Eft().driver && Eft().driver->TickDue(); };
  h.eftTickWaits = [](std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs) {
    if (Eft().driver) Eft().driver->TickWaits(fds, dueInMs);
  };
  h.eftPeriodic = [] {
    if (Eft().driver) Eft().driver->SecondTick();
  };
  h.eftMessage = [](long wParam, long lParam) {
    if (Eft().driver) Eft().driver->OnAppMessage(wParam, lParam);
  };
  printing::PrintingHooksGet().eftBillReference = [](CTransaction& tran) {
    return Eft().driver ? Eft().driver->BillReference(tran) : 0;
  };
  // The data monitor runs the terminal's end of day once it sees the master's day closed.
  exchange::ExchHooks().eftEndOfDay = &YQEft::EndOfDay;
  h.eftShutdown = [] {
    if (Eft().driver) YQEft::EnsureStopMonitor();
  };
}

}  // namespace brenlo::eft
