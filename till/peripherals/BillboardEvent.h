// The billboard customer screen's share of the customer-display events (server, item, subtotal,
// payment, free text). Its window is not built yet: the event is passed on to nothing, said once in
// the log.
#pragma once

#include "till/base/Log.h"

inline void BillboardCustomerEvent(int type, int argument) {
  (void)type;
  (void)argument;
  if (LogOnce("BillboardCustomerEvent")) LogPrintf("CBB13: the billboard customer screen is not available");
}
