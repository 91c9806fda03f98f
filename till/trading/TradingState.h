// The trading screen's state that follows the live transaction when it is loaded.
#pragma once
#include <cstdint>

struct TradingLiveState {
  bool tillWideFlag = false;     // ModeFlags bit 5
  uint16_t preOrderFloor = 0;
  bool tillWideMode3 = false;    // ExtraFlags bit 2
};

void TradingStateFromLiveTran(uint16_t modeFlags, uint16_t preOrderFloor, uint16_t extraFlags);
TradingLiveState TradingStateGet();
