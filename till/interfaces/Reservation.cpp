#include "till/interfaces/Reservation.h"

#include "till/base/Log.h"

bool CRD_Control::Active() { return false; }

int CRD_Control::BookingAccess(int, int) {
  if (LogOnce("CRD_Control")) LogPrintf("CRD_Control: reservation service link not available");
  return 0;
}

int CSportsBooker::OrderToTran() {
  if (LogOnce("CSportsBooker")) LogPrintf("CSportsBooker: sports booking program not available");
  return 0;
}
