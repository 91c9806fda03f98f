// The special deals of a booking on the panel "BOOKINGDEALS": the booking's eight deals, and lists of
// products, mix-and-match offers, promotions and promotion packages of the configuration database to
// pick them from a page at a time (a product page repeated while its scroll button is held).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "till/accounts/Bookings.h"

namespace brenlo::dialogs {

// The lists to pick from (the kind of each button) and what ends the dialog.
enum : int { kDealsNone = 0, kDealsProducts = 2, kDealsMixMatch = 3, kDealsPromotions = 4, kDealsPackages = 5,
             kDealsClose = 6 };
constexpr int kDealsMaxRows = 20;

struct DealsEntry {
  int64_t id = 0;
  std::string text;
};

// A page of a list: its entries in ascending order, and whether no row lies before the first (atStart) or
// after the last (atEnd).
struct DealsList {
  int kind = kDealsNone;
  DealsEntry entries[kDealsMaxRows];
  int count = 0;
  bool atStart = false, atEnd = false;
};

// The page of the list: direction 0 the first page, above 0 the next one, below 0 the one before.
void DealsListRead(DealsList& list, int direction, int pageSize);
// The deal type a list adds (0 for none).
int DealsKindDealType(int kind);
// A deal as the booking's list shows it: the type's short name and " ID description" (or the type's
// "unrecognised" text when its record is missing).
void DealsDescribe(int32_t type, int64_t id, std::string& name, std::string& text);

}  // namespace brenlo::dialogs

// The dialog over a booking's deals.
class CBookingDeals {
 public:
  CBookingDeals(CBookingBase& booking, bool viewOnly);
  ~CBookingDeals();
  CBookingDeals(const CBookingDeals&) = delete;
  CBookingDeals& operator=(const CBookingDeals&) = delete;

  // Runs until CLOSE or the end key.
  void Run();
  // Fills and shows the list's page (direction as DealsListRead), under the list lock.
  void DealsListPage(int direction);
  // The deal of the list's row into the booking's first free slot: true when it is in the booking after.
  bool BookingDealAdd(int row);
  // Asks and removes the deal of a slot, the later ones moving up.
  void BookingDealRemove(int slot);
  // Shows one deal slot (0 to 7).
  void BookingDealShow(int slot);
  // Repeats the product page in the scroll direction while scrolling is on.
  static void DealsScrollThread(CBookingDeals* dialog);

  const brenlo::dialogs::DealsList& List() const { return list_; }

 private:
  void ShowKind();
  void StopScrolling();

  CBookingBase& booking_;
  bool viewOnly_;
  int pageSize_ = 0;
  std::mutex listLock_;
  brenlo::dialogs::DealsList list_;
  std::atomic<bool> scrolling_{false};
  std::atomic<int> direction_{0};
  std::thread scroller_;
};

// The booking's special deals dialog; view only when the bookings dialog only shows the booking.
void BookingDealsDialog(CBookingBase& booking, bool viewOnly);
