#include "till/trading/sale/SubtotalServices.h"

#include "till/base/Log.h"

int EmailEntry(CTransaction&) {
  if (LogOnce("EmailEntry")) LogPrintf("EmailEntry: e-mail address entry not available");
  return 0;
}

int PrintBill(CTransaction&) {
  if (LogOnce("PrintBill")) LogPrintf("PrintBill: bill printing not available");
  return 0;
}
