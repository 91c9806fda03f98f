/*
 * Puts both ways of reading an event through the same closing test, and answers what was touched
 * from the shared KWTouch state.
 */
#include "till/dialogs/DialogInput.h"

#include "till/screen/KWTouch.h"

namespace {
// Only an event with code 0 is replaced; a real key still gets through while closing.
InputEvent CancelWhenClosing(InputEvent e) {
  if (KWTouch().closing && e.code == 0) {
    e = InputEvent{};
    e.code = kCodeCancel;
  }
  return e;
}
}  // namespace

InputEvent DialogWaitEvent() { return CancelWhenClosing(WaitInputEvent()); }
InputEvent DialogGetEvent() { return CancelWhenClosing(GetInputEvent()); }
bool DialogIsTouch() { return KWTouch().source == kSrcCell && !KWTouch().closing; }
std::string DialogTouchedPanel() { return KWTouch().GetTouchedPanel(); }
std::string DialogTouchedCell() { return KWTouch().GetTouchedCell(); }
int DialogTouchedNumber() { return KWTouch().TouchedCellNo(); }
