// The touch engine's C functions as the screen objects call them: the engine's binding
// (touch/KWTouchPlusBind.h), copied into one table that the screen owns. Every entry starts as a
// no-op that returns 0, so the till runs headless until the engine is bound (no engine, no display);
// an entry the engine lacks stays a no-op. Tests put an engine of their own into the same table.
#pragma once
#include <string>

#include "touch/KWTouchPlusBind.h"

namespace brenlo::screen {

template <typename F>
struct TouchNoOp;
template <typename R, typename... A>
struct TouchNoOp<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

}  // namespace brenlo::screen

struct ScreenTouch : brenlo::touch::KWTouchPlusApi {
  ScreenTouch();

  std::string CellGetText(const char* address, int cell, int zone);
  std::string TagGet(const char* address, int cell);
  bool IsVisible(const char* panel) { return (KWTIsVisible(panel) & 0xFF) != 0; }
  bool Bound() const { return bound; }
  bool bound = false;
};

ScreenTouch& TouchApi();
// Takes the engine's functions from its binding when the application has opened the touch screen (its
// screen window exists); true when bound. Without a screen the table stays the no-op one.
bool TouchApiBindEngine();
// Copies every function the binding has into the table; false when the engine is not there.
bool TouchApiBind(const brenlo::touch::KWTouchPlusApi& binding);
// Back to the no-op table (tests).
void TouchApiReset();
// Without a screen: every text written into a cell goes to the log as "Screen PANEL.CELL[n] text"
// (an empty text, or the text the cell was last given, is not written again).
void TouchApiLogWrites();
