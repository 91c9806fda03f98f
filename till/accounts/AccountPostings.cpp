// Customer and room accounts are not part of this till yet: a posting says so once in the log and is
// not made.
#include "till/accounts/AccountPostings.h"

#include "till/base/Log.h"

namespace {

bool NotAvailable(const char* who) {
  if (LogOnce("accounts: postings")) LogPrintf("%s: customer and room accounts not available", who);
  return false;
}

}  // namespace

bool CustomerPostCharge(uint32_t, int32_t, uint32_t) { return NotAvailable("CustomerPostCharge"); }
bool RoomPostCharge(uint32_t, int32_t, uint32_t) { return NotAvailable("RoomPostCharge"); }
