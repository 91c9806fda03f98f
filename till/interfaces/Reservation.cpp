#include "till/interfaces/Reservation.h"

#include <atomic>

#include "till/base/Log.h"

namespace {
std::atomic<bool> g_BookingLogged{false}, g_SportsLogged{false};
}  // namespace

bool CRD_Control::Active() { return false; }

int CRD_Control::BookingAccess(int, int) {
  if (!g_BookingLogged.exchange(true)) LogPrintf("CRD_Control: reservation service link not available");
  return 0;
}

int CSportsBooker::OrderToTran() {
  if (!g_SportsLogged.exchange(true)) LogPrintf("CSportsBooker: sports booking program not available");
  return 0;
}
