// Table bookings: rows of Bookings in the data master's operational database (CBooking), their loading,
// saving, checking and finishing, and the booking manager as trading reaches it: a booking taken to a
// table, its bill paid, and back to the booking manager while it waits for a booking's deposit to be
// paid.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/opdb/TotTable.h"

class CTransaction;

// Booking statuses.
enum : int32_t { kBookingBooked = 10, kBookingInUse = 20, kBookingUsed = 30, kBookingCancelled = 99 };

// Deal types of a booking and the number of its slots.
enum : int32_t { kDealPromotion = 1, kDealMixMatch = 2, kDealProduct = 3, kDealPackage = 4 };
constexpr int kBookingDeals = 8;

// The record part of a booking: up to eight deals packed from the first slot (a deal type and its number,
// a PLU for type 3; a type of 0 ends them).
struct CBookingBase {
  int32_t BookID = 0;
  int32_t CustomerID = 0;
  int32_t DepositID = 0;
  std::time_t TimePoint = 0;   // local time
  int32_t Duration = 0;        // minutes
  int32_t Covers = 0;
  std::string Location;
  std::string Info;
  int32_t DepositRequired = 0; // whole currency units
  std::time_t TimeMade = 0;
  int32_t MadeBy = 0;
  int32_t Status = kBookingBooked;   // a stored 0 reads as booked
  uint32_t TrnnoUse = 0;
  int32_t ExternRef = 0;
  int32_t DealType[8] = {};
  int64_t DealID[8] = {};
};

class CBooking : public CKWTotTable, public CBookingBase {
 public:
  CBooking();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override;   // the data master
  // Reads booking `number`; true when found.
  bool SelectByBookID(int32_t number);
  CBookingBase& Record() { return *this; }
};

// The number of deals before the first of type 0.
int BookingDealCount(const CBookingBase& booking);

// Stores a booking on the data master: with `isNew` it is inserted with TimeMade now and status 10,
// its new number written into the record; else the row of its number is rewritten. Nonzero on success,
// else 0 with the reason in `error` ("Booking Update error @N": 1 the insert, 3 the row not opened,
// 4 the update; or "Could not connect to master database!").
int BookingSave(CBookingBase& booking, bool isNew, std::string& error);
// Booking `number` from the data master's database into `booking`; false when not found, or, with a
// box, when the database cannot be reached.
bool BookingLoad(int32_t number, CBookingBase& booking);
// The first thing wrong with a booking about to be saved (customer, date, duration, a time before
// `now`), as the bookings dialog says it; null when it may be saved.
const char* BookingValidate(const CBookingBase& booking, std::time_t now);

// The close of a booked table's sale: the booking becomes used, or pending again with `backToPending`
// (the sale was voided). True when the booking was updated.
class CBookingControl3 {
 public:
  static bool Finish(int32_t number, bool backToPending);
};

// The number and total value (pence) of a booking's confirmed deposits (0 and 0 for booking 0); false,
// with a box, when the data master's database cannot be reached.
bool BookingDepositTotals(int32_t booking, int& count, int32_t& total);
// The bookings manager's name of the same.
inline bool BookingDepositsPaid(int32_t booking, int& count, int32_t& total) { return BookingDepositTotals(booking, count, total); }
// The booking's confirmed deposits taken into the transaction as linked prepayments, each line they add
// marked as the booking's; the number added.
int AddBookingDeposits(const CBookingBase& booking, CTransaction& tran);

// Nonzero while the bookings manager waits for a booking's deposit to be paid (its dialog kept).
int BookingManagerActive();
// A deposit sale was started from the bookings manager: the manager waits for its payment.
void BookingManagerClose();
// The wait ends (the manager resumed or gone).
void BookingManagerWaitEnd();
