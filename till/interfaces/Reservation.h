// The reservation service link and the sports booking program as trading reaches them. Neither is
// built on this till yet: the reservation link is never active, and each operation says once in the
// log that it is not available and answers as the switched-off feature does.
#pragma once

class CRD_Control {
 public:
  // True while the link to the reservation service's local user interface is up.
  static bool Active();
  // The outside booking access of the trading screen (first and second number of the entry); nonzero
  // when a booking was seated.
  static int BookingAccess(int first, int second);
};

class CSportsBooker {
 public:
  // Takes the program's waiting order into the open transaction; nonzero when one was taken.
  static int OrderToTran();
};
