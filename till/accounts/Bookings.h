// The booking manager as trading reaches it: a booking taken to a table, its bill paid, and back to the
// booking manager. The booking manager is not built on this till yet: it is never active, and its
// operations say once in the log that it is not available.
#pragma once

// Nonzero while the booking manager's mode is on (never yet).
int BookingManagerActive();
// After the payment screen, only while the mode is on: unless `paid`, the transaction's last item goes
// and an emptied transaction is registered again for its table; then the Booking Manager key is
// queued. 1 when the mode was on.
int BookingManagerAfterPay(int paid);
