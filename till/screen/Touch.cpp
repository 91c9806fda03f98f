/*
 * Owns the one table of touch functions through which the screen code calls the engine. The
 * constructor fills it with no-ops, TouchApiBind overlays what a binding offers, and
 * TouchApiLogWrites turns cell writes into log lines instead.
 */
#include "till/screen/Touch.h"

#include <map>
#include <mutex>
#include <utility>

#include "till/base/Log.h"

ScreenTouch::ScreenTouch() {
#define BRENLO_TOUCH_NOOP(name) name = &brenlo::screen::TouchNoOp<decltype(name)>::Call;
  KWTOUCHPLUS_FUNCTIONS(BRENLO_TOUCH_NOOP)
  BRENLO_TOUCH_NOOP(KWTFloorTable)
#undef BRENLO_TOUCH_NOOP
}

ScreenTouch& TouchApi() {
  // Never deleted, so the reference holds until the process ends, even in destructors of static
  // objects.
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
  // The handle function is tested before it is called, since a binding may lack it.
  if (!binding.KWTScreenHandle || !binding.KWTScreenHandle()) return false;
  return TouchApiBind(binding);
}

namespace {

std::mutex g_ShownLock;
std::map<std::pair<std::string, int>, std::string> g_Shown;   // the last text logged for each cell

void LoggedCellWrite(const char* address, int cell, int, const char* text, int, int, int) {
  if (!address || !text) return;
  {
    std::lock_guard<std::mutex> hold(g_ShownLock);
    // A cell seen for the first time gets an empty entry, so a first empty write counts as a
    // repeat.
    std::string& last = g_Shown[{address, cell}];
    if (last == text) return;
    // Stored before the test for empty text: "Total", then "", then "Total" logs the text twice.
    last = text;
  }
  if (!*text) return;
  std::string line;   // one log line: the text's line breaks become blanks
  for (const char* c = text; *c; ++c)
    if (*c != '\r') line += *c == '\n' ? ' ' : *c;
  LogPrintf("Screen %s[%d] %s", address, cell, line.c_str());
}

}  // namespace

void TouchApiLogWrites() {
  {
    std::lock_guard<std::mutex> hold(g_ShownLock);
    // Forgets the earlier texts, so each cell's next text is logged even if it is unchanged.
    g_Shown.clear();
  }
  TouchApi().KWTCellWrt = &LoggedCellWrite;
}
