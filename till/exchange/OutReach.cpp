#include "till/exchange/OutReach.h"

#include "till/exchange/ExchangeHooks.h"

int OutReachSetXferTo(const char*, const char*, const char*, int, int) {
  brenlo::exchange::NotAvailable("OutReachSetXferTo: the FTP upload");
  return 0;
}

int OutReachHold(int, int) {
  brenlo::exchange::NotAvailable("OutReachHold: the FTP upload");
  return 0;
}
