#include "till/exchange/SoldOut.h"

#include <atomic>

#include "till/base/Log.h"
#include "till/screen/MsgBox.h"

int SoldOutExec(uint64_t plu, int soldOut) {
  if (!GlobalMsgBox().AskYesNo("Sold Out Check", "%s",
                               soldOut ? "Mark product as sold out?" : "Mark product as NOT sold out?"))
    return 0;
  // No data monitor runs on this till: no change script would be run, so none is written.
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("SoldOutExec: no data monitor running (%llu %d)", static_cast<unsigned long long>(plu), soldOut);
  return 1;
}
