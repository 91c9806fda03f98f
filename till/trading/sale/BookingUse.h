// A booking used at a table: the booking tied to the table's sale with its deals and deposits, and
// given back again. The caller (the bookings manager) stores the booking record afterwards.
#pragma once
#include <string>

#include "till/accounts/Bookings.h"

// The booking in use at the open table sale, or at a table asked for when none is open: its deals rung
// in, its confirmed deposits added as prepayments, status 20 and TrnnoUse set. False when refused.
bool UseBooking(CBookingBase& booking);
// Everything the booking brought into the current sale taken out again (the sale cancelled when nothing
// else is left), status 10 and TrnnoUse 0. False when refused.
bool ReleaseBooking(CBookingBase& booking);
// The booking's deals rung into the current sale, each line marked as the booking's; the sale saved and
// handed to the registry.
void ApplyBookingDeals(const CBookingBase& booking);
// The Booking Manager key: the manager, with the menu choice typed before the key (1 to 7); during a sale
// the sale's booking shown instead. Refused off-line on a till that is not the master.
void BookingManagerKey(const std::string& typed);
// The payment screen's end while the bookings manager waits for a deposit sold from it: unless `paid`
// the deposit (the sale's last line) goes again, and a sale left empty is closed and its table opened
// anew with its covers; then the Booking Manager key is queued, which resumes the manager.
void BookingsPaymentReturn(bool paid);
// The bookings manager's names of the use and its release.
inline bool BookingUse(CBookingBase& booking) { return UseBooking(booking); }
inline bool BookingUnuse(CBookingBase& booking) { return ReleaseBooking(booking); }
