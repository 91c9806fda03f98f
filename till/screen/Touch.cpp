#include "till/screen/Touch.h"

#include "platform/dynlib/DynLib.h"

ScreenTouch& TouchApi() {
  static ScreenTouch* api = new ScreenTouch;
  return *api;
}

std::string ScreenTouch::CellGetText(const char* address, int cell, int zone) {
  char text[KWT_TEXT_MAX] = {};
  KWTCellGetN(address, cell, zone, text, sizeof text);
  return text;
}

std::string ScreenTouch::TagGet(const char* address, int cell) {
  char text[KWT_TEXT_MAX] = {};
  KWTGetTagN(address, cell, text, sizeof text);
  return text;
}

bool TouchApiBind(void* (*lookup)(const char* name)) {
  ScreenTouch& api = TouchApi();
  if (!lookup || !lookup("KWTouchOpen")) return false;
#define BRENLO_TOUCH_BIND(name)                                            \
  if (void* address = lookup(#name)) api.name = reinterpret_cast<decltype(&::name)>(address);
  BRENLO_TOUCH_FUNCTIONS(BRENLO_TOUCH_BIND)
#undef BRENLO_TOUCH_BIND
  api.bound = true;
  return true;
}

void TouchApiReset() { TouchApi() = ScreenTouch{}; }

bool TouchApiBindEngine() {
  auto lookup = [](const char* name) { return brenlo::dynlib::Bind(name, "KWTouchPlus"); };
  auto handle = reinterpret_cast<decltype(&::KWTScreenHandle)>(lookup("KWTScreenHandle"));
  if (!handle || !handle()) return false;
  return TouchApiBind(lookup);
}
