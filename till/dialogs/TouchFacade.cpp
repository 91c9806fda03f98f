/*
 * Passes the older calls on to the touch engine, adapting argument order, byte sizes and result
 * form on the way. What the older code reads back lies in one process-wide state, which TouchPoll,
 * TouchCellGet and TouchCellParamsToLegacy overwrite, so a caller has to use a result before the
 * next such call. TouchPoll serves a pending key first, then a change on the key matrix, and asks
 * the engine only when neither is there.
 */
#include "till/dialogs/TouchFacade.h"

#include <cstring>

#include "devices/DevPanel5/DevPanel5.h"
#include "till/screen/Touch.h"

namespace {
int Cell(int cell) { return cell == -1 ? TouchState().currentCell : cell; }
int Byte(int v) { return v & 0xFF; }
}  // namespace

LegacyTouchState& TouchState() {
  // Being local, the state is built on first use, which lets the pointer table below take its
  // addresses during static initialisation.
  static LegacyTouchState state;
  return state;
}

void* const g_TouchStatePointers[8] = {
    TouchState().panelName,     &TouchState().cellNumber, &TouchState().flags,   &TouchState().stillTouched,
    &TouchState().code,         &TouchState().value,      &TouchState().recordA, &TouchState().recordB,
};

void TouchShowPanel(const char* name, int mode) { TouchApi().KWTShowPanel(name, Byte(mode)); }
void TouchRemovePanel(const char* name, int mode) { TouchApi().KWTRemovePanel(name, Byte(mode)); }

void TouchCellWrt(const char* name, int cell, int zone, const char* text, int a, int b, int c) {
  TouchApi().KWTCellWrt(name, Cell(cell), zone, text, Byte(a), Byte(b), Byte(c));
}

void TouchSetCellColor(const char* name, int cell, int, int back, int fore, int flag, int) {
  // The engine wants the foreground before the background, the reverse of this wrapper's order.
  // The cell goes through unchanged, so -1 is not translated here.
  TouchApi().KWTSetCellColor(name, cell, Byte(fore), Byte(back), Byte(flag));
}

void TouchCellPrim(const char* name, int cell, int zone, int, int, int value, int) {
  // The engine takes the zone and two values; the wrapper passes its value and -1.
  (void)zone;
  TouchApi().KWTCellPrim(name, Cell(cell), Byte(value), -1);
}

void TouchMoveToXY(const char* name, int x, int y, int flag) { TouchApi().KWTMoveToXY(name, x, y, Byte(flag)); }
int TouchIsVisible(const char* name) { return TouchApi().KWTIsVisible(name); }

int TouchCellGetCPams(const char* name, int cell) {
  int values[3] = {};
  if (!TouchApi().KWTCellGetCPams(name, Cell(cell), values)) return 0;
  return Byte(values[0]);
}

int TouchCellGetTPams(const char* name, int cell) {
  int value = 0;
  if (!TouchApi().KWTCellGetTPams(name, Cell(cell), &value)) return 0;
  return Byte(value);
}

const char* TouchCellGet(const char* name, int cell) {
  LegacyTouchState& s = TouchState();
  std::memset(s.cellText, 0, sizeof s.cellText);
  TouchApi().KWTCellGetN(name, cell, 0, s.cellText, sizeof s.cellText);
  return s.cellText;
}

int TouchCellParamsToLegacy(const char* name, int cell) {
  int touch = 0;
  int values[3] = {};
  // Both reads come before the first store, so a failure leaves the records as they were.
  if (!TouchApi().KWTCellGetTPams(name, cell, &touch) || !TouchApi().KWTCellGetCPams(name, cell, values)) return 0;
  LegacyTouchState& s = TouchState();
  // The engine gives the touch parameter as one int: its two low bytes, second byte first.
  s.recordA.param[0] = static_cast<uint8_t>(touch >> 8);
  s.recordA.param[1] = static_cast<uint8_t>(touch);
  s.recordB.param[0] = static_cast<uint8_t>(values[0]);
  s.recordB.param[1] = static_cast<uint8_t>(values[1]);
  s.recordB.value = values[2];
  return 1;
}

void TouchZonePlace(const char* name, int cell, int zone, double x, double y, double width, double height) {
  // x 10 with width 30 becomes the edges 10 and 40.
  TouchApi().KWTZoneSize2(name, cell, zone, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                          static_cast<float>(y + height));
}

int TouchPoll(int wait) {
  LegacyTouchState& s = TouchState();
  s.code = 0;
  s.cellNumber = 0;
  s.value = 0;
  s.stillTouched = 0;
  s.flags = 0;
  // A key change takes two polls. Pressing 0x41 first gives code 255 and returns 0x41, and the
  // next poll gives code 0x41 from pendingKey. A release gives code 255 in both polls, returning 0
  // and then 255.
  if (s.pendingKey) {
    s.code = s.pendingKey;
    s.flags = 3;
    int key = s.pendingKey;
    s.pendingKey = 0;
    return key;
  }
  uint16_t k = KeyCode();
  // A key still held equals lastKeyCode, so it is reported once and later polls go on to the touch
  // queue.
  if (k != 0 && k != 0xFFFF && k != s.lastKeyCode) {
    s.code = 255;
    s.pendingKey = static_cast<uint8_t>(k & 0x7F);
    s.lastKeyCode = k;
    s.flags = 3;
    return k;
  }
  if (k == 0 && s.lastKeyCode) {
    s.code = 255;
    s.pendingKey = 255;
    s.lastKeyCode = 0;
    s.flags = 3;
    return 0;
  }
  int parameter = 0;
  TouchApi().KWTPollTouch(wait, s.panelName, &s.cellNumber, &s.flags, &parameter);
  // The engine packs two values in one int: 0x00050102 gives code 0x0102 and value 5.
  s.code = static_cast<uint16_t>(parameter & 0xFFFF);
  s.stillTouched = (s.flags >> 2) & 1;
  s.value = (parameter >> 16) & 0xFF;
  return s.value;
}
