/*
 * Passes booking questions to the link's callbacks, and answers false while no link is set or
 * active.
 */
#include "till/interfaces/Reservation.h"

#include "till/base/Log.h"

namespace {
// Only the pointer is kept, so the link must outlive its use here.
const ReservationLink* g_Link = nullptr;
}  // namespace

void CRD_Control::LinkSet(const ReservationLink* link) { g_Link = link; }

bool CRD_Control::Active() { return g_Link && g_Link->active && g_Link->active(); }

bool CRD_Control::TranBooking(uint32_t trnNo, ReservationBooking* booking) {
  if (!Active() || !g_Link->booking || !booking) return false;
  return g_Link->booking(trnNo, booking);
}

int CRD_Control::BookingAccess(int, int) {
  if (LogOnce("CRD_Control")) LogPrintf("CRD_Control: reservation service link not available");
  return 0;
}

