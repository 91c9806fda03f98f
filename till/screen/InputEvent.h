// The coded input event that the input multiplexer hands out: the event class in the high byte of
// the code, the value within the class in the low byte, and three signed 32-bit parameters. It holds
// no address: a class-50 event carries the index of its text in the remote-command table.
#pragma once
#include <cstdint>

struct InputEvent {
  uint16_t code = 0;
  int32_t value = 0;
  int32_t data = 0;
  int32_t extra = 0;
};

inline int EventClass(uint16_t code) { return code >> 8; }
inline int EventLow(uint16_t code) { return code & 0xFF; }
inline uint16_t EventCode(int eventClass, int low) {
  return static_cast<uint16_t>(((eventClass & 0xFF) << 8) | (low & 0xFF));
}
// A 64-bit number carried in value (low half) and data (high half).
inline int64_t EventNumber(const InputEvent& e) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(e.data)) << 32) |
                              static_cast<uint32_t>(e.value));
}
inline void EventSetNumber(InputEvent& e, int64_t n) {
  e.value = static_cast<int32_t>(static_cast<uint32_t>(n));
  e.data = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n) >> 32));
}

// Event classes.
enum : int {
  kClassChar = 0,
  kClassFunction = 1,
  kClassPayment = 2,
  kClassModifier = 3,
  kClassNavigation = 4,
  kClassControl = 6,
  kClassCard = 9,
  kClassPreset = 10,
  kClassList = 12,
  kClassPresetServer = 13,
  kClassMacro = 20,
  kClassProduct = 21,
  kClassItemList = 22,
  kClassKeyLock = 30,
  kClassTimeout = 31,
  kClassIndicator = 32,
  kClassInterrupt = 50,
  kClassFinger = 60,
  kClassSmartCard = 61,
  kClassOposKey = 62,
  kClassCellPress = 70,
  kClassSportsOrder = 71,
};

// Codes with a fixed meaning.
enum : uint16_t {
  kCodeServerNo = 257,         // function 1
  kCodePresetServer = 273,     // function 17
  kCodeScanned = 308,          // function 52
  kCodeFloorView = 345,
  kCodeMsgView = 349,          // the message viewer
  kCodeMsgEntry = 350,         // the message entry panel
  kCodeTableGrouping = 362,
  kCodeSeatStep = 382,
  kCodePagePrev = 1536,
  kCodePageNext = 1537,
  kCodePagePrev2 = 1538,
  kCodePageNext2 = 1539,
  kCodeListChosen = 1540,
  kCodeListClosed = 1541,
  kCodePageFirst = 1542,
  kCodePageTyped = 1543,
  kCodeCancel = 1546,
  kCodeHome = 1556,
  kCodeBut1 = 1566,
  kCodeBut2 = 1567,
  kCodeBut3 = 1568,
  kCodeFuncBot = 1576,         // + cell of "FUNCBOT.K"
  kCodeBuzzerOff = 1586,
  kCodeBuzzerOn = 1587,
  kCodeBeep = 1588,
  kCodeLastCellOff = 1596,
  kCodeLastCellOn = 1597,
  kCodeMacroTextPad = 1606,
  kCodeMacroTextTyped = 1607,
  kCodeMixMatch = 1616,
  kCodeCanteenPanel = 1626,    // a cell of the canteen user panel; its tag says which
  kCodeCardSwipe = 2400,
  kCodeKeyLock = 7680,
  kCodeTimeout = 7936,
  kCodeFingerState = 15360,
  kCodeFingerScan = 15361,
  kCodeSmartCardUnknown = 15616,
  kCodeCellPress = 17920,
  kCodeSportsOrder = 18176,
};
