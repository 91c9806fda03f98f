// The day fields of the status exchange (command 11): the master writes its day state, day number and
// start-of-day text; a slave keeps them as the master's day.
#include <cstring>

#include "till/base/Log.h"
#include "till/payments/Payments.h"
#include "till/transaction/LeBytes.h"

void FillStatusReply(uint8_t* reply, int length) {
  if (!reply || length < kStatusReplyDayEnd) return;
  const MasterDay day = MasterDayRead();
  MasterDayKnown() = day;
  brenlo::le::Put<int32_t>(reply + kStatusReplyDayOffset, day.started ? 1 : 0);
  brenlo::le::Put<uint16_t>(reply + kStatusReplyDayNoOffset, static_cast<uint16_t>(day.dayNo));
  std::memset(reply + kStatusReplyDateOffset, 0, 64);
  std::memcpy(reply + kStatusReplyDateOffset, day.date.data(), day.date.size() < 63 ? day.date.size() : 63);
}

bool TakeStatusReply(const uint8_t* reply, int length) {
  if (!reply || length < kStatusReplyDayEnd) {
    LogPrintf("TakeStatusReply: reply too short (%d)", length);
    return false;
  }
  MasterDay day;
  day.started = brenlo::le::Get<int32_t>(reply + kStatusReplyDayOffset) != 0 ? 1 : 0;
  day.dayNo = brenlo::le::Get<uint16_t>(reply + kStatusReplyDayNoOffset);
  const char* text = reinterpret_cast<const char*>(reply + kStatusReplyDateOffset);
  day.date.assign(text, strnlen(text, 64));
  MasterDayKnown() = day;
  return true;
}
