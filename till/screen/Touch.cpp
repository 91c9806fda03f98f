#include "till/screen/Touch.h"

ScreenTouch::ScreenTouch() {
#define BRENLO_TOUCH_NOOP(name) name = &brenlo::screen::TouchNoOp<decltype(name)>::Call;
  KWTOUCHPLUS_FUNCTIONS(BRENLO_TOUCH_NOOP)
  BRENLO_TOUCH_NOOP(KWTFloorTable)
#undef BRENLO_TOUCH_NOOP
}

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

bool TouchApiBind(const brenlo::touch::KWTouchPlusApi& binding) {
  if (!binding.KWTouchOpen) return false;
  ScreenTouch& api = TouchApi();
#define BRENLO_TOUCH_TAKE(name) \
  if (binding.name) api.name = binding.name;
  KWTOUCHPLUS_FUNCTIONS(BRENLO_TOUCH_TAKE)
  BRENLO_TOUCH_TAKE(KWTFloorTable)
#undef BRENLO_TOUCH_TAKE
  api.bound = true;
  return true;
}

void TouchApiReset() { TouchApi() = ScreenTouch{}; }

bool TouchApiBindEngine() {
  const brenlo::touch::KWTouchPlusApi& binding = brenlo::touch::KWTouchPlusBind();
  if (!binding.KWTScreenHandle || !binding.KWTScreenHandle()) return false;
  return TouchApiBind(binding);
}
