#include "till/peripherals/SmartCard.h"

#include <cstdint>

#include "till/base/Config.h"
#include "till/base/TillLookups.h"
#include "till/peripherals/SCControl.h"

bool SmartCardPoll(int* server) {
  if (!CDevSCControl::TakeNewCard()) return false;
  int found = 0;
  uint16_t presented = 0;
  if (!CDevSCControl::CardEvent(presented) && CfgTillInt("SmartCardLogon")) {
    uint8_t uid[10];
    int length = sizeof uid;
    CDevSCControl::GetUID(uid, length, 0);
    if (length > 0 && length <= static_cast<int>(sizeof uid)) found = CLCKeyGetServer(uid, length);
  }
  if (server) *server = found;
  return true;
}
