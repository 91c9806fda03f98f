// The older till code's layer over the touch engine: wrappers that cut byte-sized arguments, let cell
// -1 stand for the current cell, and a legacy touch state that TouchPoll fills from the terminal's key
// matrix and the engine's touch queue. Newer code calls the engine directly; both reach one screen.
#pragma once
#include <cstdint>

#include "touch/KWTouchPlus.h"

// The legacy touch state (one per process; used by the screen's thread only).
struct LegacyTouchState {
  char panelName[KWT_NAME_MAX] = {};
  int cellNumber = 0;
  int flags = 0;
  uint8_t stillTouched = 0;
  uint16_t code = 0;
  int value = 0;
  uint8_t pendingKey = 0;
  uint16_t lastKeyCode = 0;
  int currentCell = 0;          // what cell -1 stands for; nothing sets it
  struct {
    uint8_t param[2];           // touch parameter bytes, second byte first
  } recordA = {};
  struct {
    uint8_t param[2];
    int32_t value;
  } recordB = {};
  char cellText[KWT_TEXT_MAX] = {};
};
LegacyTouchState& TouchState();
// The older code's table of pointers into the state: panel name, cell number, flags, still touched,
// code, value, record A, record B.
extern void* const g_TouchStatePointers[8];

void TouchShowPanel(const char* name, int mode);
void TouchRemovePanel(const char* name, int mode);
void TouchCellWrt(const char* name, int cell, int zone, const char* text, int a, int b, int c);
void TouchSetCellColor(const char* name, int cell, int ignored1, int back, int fore, int flag, int ignored2);
void TouchCellPrim(const char* name, int cell, int zone, int ignored1, int ignored2, int value, int ignored3);
void TouchMoveToXY(const char* name, int x, int y, int flag);
int TouchIsVisible(const char* name);
// The first parameter byte of the cell, 0 when the cell does not exist.
int TouchCellGetCPams(const char* name, int cell);
int TouchCellGetTPams(const char* name, int cell);
// Zone 0's text in the process-wide cell text buffer.
const char* TouchCellGet(const char* name, int cell);
// 1 with records A and B filled from the cell's parameters, 0 (nothing stored) when either is missing.
int TouchCellParamsToLegacy(const char* name, int cell);
// Places a zone at (x, y) with a width and height, in per cent of the cell (the engine takes the
// zone's four edges).
void TouchZonePlace(const char* name, int cell, int zone, double x, double y, double width, double height);
// One poll of the terminal keys, then of the engine's touch queue (see the state above).
int TouchPoll(int wait);
