// The deposit and attendance events as the back-office export files write them: plain values, so that
// the deposit and attendance code (till/accounts/) and the export writer (till/exchange/), which do not
// link each other, meet through TransactionHooks.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// One attendance event: a clocking, or a manager's change of one.
struct CashRspAttendance {
  int id = 0, managedCount = 0, server = 0, opType = 0, till = 0, managedBy = 0;
  std::time_t eventTime = 0, managedWhen = 0, eventTimeOriginal = 0;
};

// One customer deposit.
struct CashRspDeposit {
  int id = 0, server = 0, status = 0, vatBand = -1, bookId = 0;
  int32_t value = 0;
  double vatRate = 0;
  std::time_t created = 0, bookingTime = 0;   // bookingTime 0: the booking could not be read
  std::string customerName, description;
};
