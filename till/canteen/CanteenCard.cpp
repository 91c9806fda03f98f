/*
 * Turns a smart card's UID into the card number the canteen uses, as the CANTEEN settings read by
 * CardOptions direct.
 */
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenTradingNew.h"

bool CCanteenTradingNew::CardNumber(const uint8_t* uid, size_t length, const CanteenCardOptions& options,
                                    uint32_t& number) {
  number = 0;
  if (!uid || length < 4) {
    LogPrintf("CCanteenTradingNew::ReadCardNumber: a UID of %zu bytes has no card number", uid ? length : 0);
    return false;
  }
  // UID bytes 04 A1 B2 C3 give 0xC3B2A104, or 0x04A1B2C3 when reversed; bytes past the fourth are
  // not used.
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t byte = options.reversed ? uid[i] : uid[3 - i];
    n = (n << 8) | byte;
  }
  if (options.interrange) n &= 0x00FFFFFFu;
  // After the 24-bit mask the value is at most 16777215, so this remainder then changes nothing.
  if (options.net2Access) n %= 100000000u;
  number = n;
  return true;
}

CanteenCardOptions CCanteenTradingNew::CardOptions() {
  int reversed = 0, interrange = 0, net2 = 0;
  IniGetInt("CANTEEN", "SC_UIDMODE", &reversed);
  IniGetInt("CANTEEN", "SC_IR", &interrange);
  IniGetInt("CANTEEN", "NET2ACCESS", &net2);
  return {reversed != 0, interrange != 0, net2 != 0};
}
