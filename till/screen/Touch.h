// The touch engine's C functions as the screen objects call them: one table of function pointers,
// each typed from its declaration in touch/KWTouchPlus.h, bound by name to the loaded engine. Until
// it is bound (no engine, no display) every entry is a no-op that returns 0, so the till runs
// headless; tests put an engine of their own in its place.
#pragma once
#include <string>

#include "touch/KWTouchPlus.h"

namespace brenlo::screen {

template <typename F>
struct TouchNoOp;
template <typename R, typename... A>
struct TouchNoOp<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

}  // namespace brenlo::screen

#define BRENLO_TOUCH_FUNCTIONS(X)                                                                          \
  X(KWTGetSize) X(KWTouchAllowInvisibleButs) X(KWTSetKBInputMode) X(KWTShowPanel) X(KWTRemovePanel)      \
  X(KWTMoveToXY) X(KWTResToExtents) X(KWTIsVisible) X(KWTGetRect) X(KWTGetTrueRect) X(KWTGetPanAtN)       \
  X(KWTGetCells) X(KWTPanFlip) X(KWTPanDuplicate) X(KWTCellWrt) X(KWTCellGetN) X(KWTCellPrim)              \
  X(KWTCellMode) X(KWTSetCellVisible) X(KWTCellEnable) X(KWTSetTag) X(KWTGetTagN) X(KWTCellSizeBig)       \
  X(KWTCellSizeNormal) X(KWTCellGetTPams) X(KWTCellGetCPams) X(KWTZoneBackColor) X(KWTZoneForeColor)      \
  X(KWTZoneColor) X(KWTCellBackColor) X(KWTCellForeColor) X(KWTZoneAlignTextH) X(KWTZoneAlignTextV)       \
  X(KWTSetZones) X(KWTZoneSize) X(KWTZoneBorder) X(KWTSetFont) X(KWTSetImage) X(KWTSetImageStyle)         \
  X(KWTPollTouchN) X(KWTFlushAll) X(KWTScreenHandle)

struct ScreenTouch {
#define BRENLO_TOUCH_MEMBER(name) \
  decltype(&::name) name = &brenlo::screen::TouchNoOp<decltype(&::name)>::Call;
  BRENLO_TOUCH_FUNCTIONS(BRENLO_TOUCH_MEMBER)
#undef BRENLO_TOUCH_MEMBER

  // As KWTPollTouch, into a name buffer of KWT_NAME_MAX bytes.
  int KWTPollTouch(int flags, char* name, int* cell, int* kind, int* value) {
    return KWTPollTouchN(flags, name, KWT_NAME_MAX, cell, kind, value);
  }
  std::string CellGetText(const char* address, int cell, int zone);
  std::string TagGet(const char* address, int cell);
  bool IsVisible(const char* panel) { return (KWTIsVisible(panel) & 0xFF) != 0; }
  bool Bound() const { return bound; }
  bool bound = false;
};

ScreenTouch& TouchApi();
// Binds every function through lookup (a function's address by its name, null when missing); the
// entries not found stay no-ops. True when the engine was found.
bool TouchApiBind(void* (*lookup)(const char* name));
// Binds the engine's functions when the application has opened the touch screen (its screen window
// exists); true when bound. Without a screen the table stays the no-op one.
bool TouchApiBindEngine();
// Back to the no-op table (tests).
void TouchApiReset();
