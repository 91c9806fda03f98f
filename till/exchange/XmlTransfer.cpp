#include "till/exchange/XmlTransfer.h"

#include <atomic>

#include "till/base/Log.h"

// The record writer comes with the back-office transfer; until then no record is written.
bool XmlTransfer(const CTransaction&, const CTransaction&, bool, bool) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("XmlTransfer: back-office transfer not available");
  return false;
}
