// The reservation service link as trading reaches it. It is not built on this till yet: the link is
// active only while a driver has given one (the tests' simulator), and each operation says once in the
// log that it is not available and answers as the switched-off feature does.
#pragma once
#include <cstdint>
#include <string>

// A booking of the reservation service that a sale is seated for: its guest's name, whether the booking
// is seated only in part, and whether the guest is a VIP.
struct ReservationBooking {
  std::string name;
  bool partial = false;
  bool vip = false;
};

// The reservation service's link as a driver gives it (a simulator in the tests); without one the link
// is down.
struct ReservationLink {
  bool (*active)() = nullptr;
  bool (*booking)(uint32_t trnNo, ReservationBooking* booking) = nullptr;
};

class CRD_Control {
 public:
  // The link in use (null: none).
  static void LinkSet(const ReservationLink* link);
  // True while the link to the reservation service's local user interface is up.
  static bool Active();
  // The booking the sale of that transaction number is seated for; false when it has none or the
  // link is down.
  static bool TranBooking(uint32_t trnNo, ReservationBooking* booking);
  // The outside booking access of the trading screen (first and second number of the entry); nonzero
  // when a booking was seated.
  static int BookingAccess(int first, int second);
};
