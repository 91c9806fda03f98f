#include "till/accounts/Bookings.h"

#include "till/base/Log.h"

int BookingManagerActive() {
  if (LogOnce("BookingManager")) LogPrintf("BookingManager: booking manager not available");
  return 0;
}

int BookingManagerAfterPay(int) { return BookingManagerActive(); }
