// The deposits of a booking ("BOOKINGDEPMAN"): the booking, its deposits newest first in pages of 8 with
// the confirmed ones' count and total, and a new deposit sale for the booker or for somebody else.
#pragma once
#include <cstdint>
#include <vector>

#include "till/accounts/Bookings.h"
#include "till/accounts/DepositDef.h"

namespace brenlo::dialogs {

constexpr int kBookingDepositRows = 8;

// A booking's deposits (status 0 left out) a page at a time, newest first.
class BookingDepositPage {
 public:
  explicit BookingDepositPage(int32_t booking) : booking_(booking) {}
  // The newest page; false when the data master's database cannot be read.
  bool First();
  // The next older page (nothing when the page is not full or nothing is older).
  void Older();
  // The newer rows put on top (nothing when nothing is newer); none newer reloads the first page.
  void Newer();
  const std::vector<deposit_def>& Rows() const { return rows_; }
  bool NothingNewer() const { return nothingNewer_; }
  bool NothingOlder() const { return nothingOlder_; }

 private:
  bool Load(const char* condition, int32_t from, bool ascending, std::vector<deposit_def>& out, int most);
  void Flags();
  int32_t booking_;
  std::vector<deposit_def> rows_;
  bool nothingNewer_ = true, nothingOlder_ = true;
};

// The dialog for a booking; false when refused (no customer, or one that cannot be loaded).
bool BookingDepositsDialog(const CBookingBase& booking);

}  // namespace brenlo::dialogs

// The bookings manager's name of the dialog.
inline bool BookingDepositsManage(const CBookingBase& booking) { return brenlo::dialogs::BookingDepositsDialog(booking); }
